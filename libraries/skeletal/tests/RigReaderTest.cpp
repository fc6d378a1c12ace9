/*
 * Checks that rig JSON becomes bones, slots, skins, events and clips, and that damaged input is
 * refused with a reason. Most tests hand text to a reader and inspect the rig it returns; a failed
 * read gives null and leaves the message in the reader's error. Parts are looked up by slot index
 * and name index, so findName comes before a skin's find. The reader works with an atlas, which
 * ties parts to regions, or with none, which leaves the regions null.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestRigs.h"
#include "skeletal/Pose.h"
#include "skeletal/RigReader.h"

namespace {

using skeletal::PartKind;
using skeletal::Rig;
using skeletal::RigReader;

TEST(RigReaderTest, ReadsBonesSlotsSkinsAndEvents) {
  std::unique_ptr<skeletal::Atlas> atlas = skeletaltest::testAtlas();
  std::unique_ptr<Rig> rig = skeletaltest::figureRig(*atlas, R"("idle": {})");
  ASSERT_TRUE(rig);
  ASSERT_EQ(rig->bones().size(), 3u);
  EXPECT_EQ(rig->bones()[2].parent, 1);
  EXPECT_FLOAT_EQ(rig->bones()[2].x, 10);
  EXPECT_FLOAT_EQ(rig->bones()[2].scaleX, 1);
  ASSERT_EQ(rig->slots().size(), 3u);
  // Slots store the attachment as an index into the rig's names, so nameOf is needed to compare it
  // with text.
  EXPECT_EQ(rig->nameOf(rig->slots()[1].attachment), "arm");
  ASSERT_NE(rig->defaultSkin(), nullptr);
  // The attachment "fist" has the path "hand": parts are found by name but draw the region that
  // the path names.
  const skeletal::Part* fist = rig->defaultSkin()->find(1, rig->findName("fist"));
  ASSERT_NE(fist, nullptr);
  EXPECT_EQ(fist->path, "hand");
  EXPECT_EQ(fist->region, atlas->findRegion("hand"));
  const skeletal::Part* box = rig->defaultSkin()->find(2, rig->findName("hitbox"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->kind, PartKind::BoundingBox);
  EXPECT_EQ(box->vertexCount, 4);
  ASSERT_EQ(rig->eventTypes().size(), 2u);
  const skeletal::EventType& strike = rig->eventTypes()[static_cast<size_t>(rig->findEventType("strike"))];
  EXPECT_TRUE(strike.hasString);
  EXPECT_EQ(strike.stringValue, "whoosh");
  // An event type without a string is told apart by the flag, not by an empty text.
  EXPECT_FALSE(rig->eventTypes()[static_cast<size_t>(rig->findEventType("step"))].hasString);
  ASSERT_NE(rig->findClip("idle"), nullptr);
  // A clip without keys is kept and has length 0.
  EXPECT_FLOAT_EQ(rig->findClip("idle")->duration(), 0);
}

TEST(RigReaderTest, RegionCornersSitAroundTheAttachmentOffset) {
  std::unique_ptr<skeletal::Atlas> atlas = skeletaltest::testAtlas();
  std::unique_ptr<Rig> rig = skeletaltest::figureRig(*atlas);
  ASSERT_TRUE(rig);
  const skeletal::Part* body = rig->defaultSkin()->find(0, rig->findName("body"));
  // 32 × 32 centred on (0, 16): bottom left, bottom right, top right, top left.
  const float corners[8] = {-16, 0, 16, 0, 16, 32, -16, 32};
  // Page rows count from the top while the corners start at the bottom, so the first pair has 32 /
  // 64 = 0.5 as its second value and the upper corners have 0.
  const float uvs[8] = {0, 0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    EXPECT_FLOAT_EQ(body->corners[i], corners[i]) << i;
    EXPECT_FLOAT_EQ(body->cornerUVs[i], uvs[i]) << i;
  }
}

// Three uv pairs make three vertices, and plain vertices would need 6 numbers. The 19 given make
// the mesh weighted: each vertex lists its bone count, then bone index, x, y and weight for each
// bone. The linked mesh names only its parent and a path of its own.
TEST(RigReaderTest, ReadsSkinsAsAnArrayAndWeightedAndLinkedMeshes) {
  const std::string json = R"({
    "skeleton": {"spine": "4.1.0"},
    "bones": [{"name": "root"}, {"name": "tip", "parent": "root", "x": 10}],
    "slots": [{"name": "cloth", "bone": "root", "attachment": "cloth"}],
    "skins": [
      {"name": "default", "attachments": {"cloth": {"cloth": {"type": "mesh", "path": "body", "uvs": [0, 0, 1, 0, 1, 1],
        "triangles": [0, 1, 2], "vertices": [1, 0, 0, 0, 1, 2, 0, 5, 5, 0.5, 1, 5, 5, 0.5, 1, 1, 2, 2, 1]}}}},
      {"name": "red", "attachments": {"cloth": {"cloth": {"type": "linkedmesh", "parent": "cloth", "path": "arm"}}}}
    ]})";
  std::unique_ptr<skeletal::Atlas> atlas = skeletaltest::testAtlas();
  RigReader reader(atlas.get());
  std::unique_ptr<Rig> rig = reader.read(json);
  ASSERT_TRUE(rig) << reader.error();
  const skeletal::Part* mesh = rig->defaultSkin()->find(0, rig->findName("cloth"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mesh->weighted());
  // The reader splits the vertex list and keeps counts and bone indices here: one bone (0), two
  // bones (0 and 1), one bone (1).
  EXPECT_EQ(mesh->bones, (std::vector<int>{1, 0, 2, 0, 1, 1, 1}));
  EXPECT_EQ(mesh->path, "body");
  const skeletal::Part* linked = rig->findSkin("red")->find(0, rig->findName("cloth"));
  ASSERT_NE(linked, nullptr);
  // The linked mesh gives no vertices itself, so the 3 come from its parent "cloth".
  EXPECT_EQ(linked->vertexCount, 3);
  EXPECT_EQ(linked->region, atlas->findRegion("arm"));
  // The linked mesh maps the parent's coordinates into its own region: (1, 1) is the arm's
  // bottom right.
  EXPECT_FLOAT_EQ(linked->uvs[4], 1.0f);
  EXPECT_FLOAT_EQ(linked->uvs[5], 0.25f);

  // Weighted vertex 1 lies halfway between (5, 5) on the root and (5, 5) on the tip at x 10.
  skeletal::Pose pose(*rig);
  float world[6];
  // The pose is new and has not been updated by hand, so its world transforms must already hold
  // the setup pose.
  pose.computeWorldVertices(*mesh, 0, world);
  // On the tip the vertex is at 10 + 5 = 15 and on the root at 5, so half of each makes 10.
  EXPECT_FLOAT_EQ(world[2], 10);
  EXPECT_FLOAT_EQ(world[3], 5);
}

// Without an atlas a region part is kept, and its missing picture is no error. Point and clipping
// attachments, constraints and timelines that are not played are passed over without failing the
// read.
TEST(RigReaderTest, ReadsWithoutAnAtlasAndIgnoresWhatItDoesNotPlay) {
  RigReader reader(nullptr);
  std::unique_ptr<Rig> rig = reader.read(R"({"bones": [{"name": "root"}], "ik": [{"name": "x"}],
    "slots": [{"name": "s", "bone": "root"}],
    "skins": {"default": {"s": {"p": {"type": "point"}, "c": {"type": "clipping"}, "r": {}}}},
    "animations": {"a": {"bones": {"root": {"inherit": [{}]}}, "deform": {}}}})");
  ASSERT_TRUE(rig) << reader.error();
  // Of the three attachments only "r" becomes an entry.
  EXPECT_EQ(rig->defaultSkin()->entries.size(), 1u);
  EXPECT_EQ(rig->defaultSkin()->entries[0].part->region, nullptr);
}

// The rig has just a root bone, so the slots, meshes and constraints named in the rows do not
// exist. Such timelines are still measured and do not fail the read. Where several timelines
// occur, the latest key counts: 0.5 and 1.75 give 1.75.
TEST(RigReaderTest, AnAnimationLastsUntilTheLastKeyOfAnyTimeline) {
  // Timelines that are read but not played still make the length: a loop must not wrap early.
  const struct {
    const char* what;
    const char* animation;
    float duration;
  } cases[] = {
      {"bones and a later deform", R"({"bones": {"root": {"rotate": [{"time": 0.5}]}},
        "attachments": {"default": {"s": {"m": {"deform": [{"time": 0}, {"time": 1.75}]}}}}})", 1.75f},
      {"an older deform section", R"({"deform": {"default": {"s": {"m": [{"time": 2.5}]}}}})", 2.5f},
      {"ik", R"({"ik": {"x": [{"time": 0.25}, {"time": 1.25}]}})", 1.25f},
      {"transform and path constraints", R"({"transform": {"t": [{"time": 3}]},
        "path": {"p": {"position": [{"time": 0.5}, {"time": 3.5}]}}})", 3.5f},
      {"physics", R"({"physics": {"": {"reset": [{"time": 4}]}}})", 4.0f},
      {"a key time beyond any real animation is not a length", R"({"ik": {"x": [{"time": 1e9}]}})", 0.0f},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.what);
    // The time 1e9 is ignored in an unplayed timeline, whereas the table of damaged files below
    // expects an error for it in a rotate timeline.
    RigReader reader(nullptr);
    std::unique_ptr<Rig> rig = reader.read(std::string(R"({"bones": [{"name": "root"}], "animations": {"a": )") +
                                           row.animation + "}}");
    ASSERT_TRUE(rig) << reader.error();
    EXPECT_FLOAT_EQ(rig->findClip("a")->duration(), row.duration);
  }
}

TEST(RigReaderTest, DamagedFilesGiveAReason) {
  struct Case {
    // An owning string, because many rows are put together at run time by the helper below.
    std::string json;
    const char* reason;
  };
  // The shared start of many rows: two bones and one slot, so a bone index of 7 or a second place
  // in the draw order does not exist.
  const std::string bones = R"("bones": [{"name": "root"}, {"name": "arm", "parent": "root"}])";
  const std::string slots = R"("slots": [{"name": "s", "bone": "arm"}])";
  // Puts the rest after the valid bones and slots, so the fault under test is the one in the rest.
  // A rest that adds a section begins with its own comma.
  const auto file = [&](const std::string& rest) { return "{" + bones + ", " + slots + rest + "}"; };
  const Case cases[] = {
      {"{\"bones\": [", "parse error"},
      {"[1, 2]", "the top level is not an object"},
      {"{}", "no bones"},
      {std::string(100, '[') + std::string(100, ']'), "nested more than"},
      {R"({"bones": [{"name": "a", "parent": "b"}]})", "bone 'a': parent 'b' not found"},
      {R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})", "bone 'a': defined twice"},
      {R"({"bones": [{"name": "a", "rotation": "x"}]})", "bone 'a': 'rotation' is not a number"},
      {R"({"bones": [{"name": "a", "x": 1e30}]})", "bone 'a': 'x' is out of range"},
      {R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "hand"}]})", "slot 's': bone 'hand' not found"},
      {file(R"(, "skins": {"default": {"nope": {}}})"), "skin 'default': slot 'nope' not found"},
      {file(R"(, "skins": {"default": {"s": {"a": {"path": "missing"}}}})"),
       "attachment 'a' of slot 's': region 'missing' not found in the atlas"},
      {file(R"(, "skins": {"default": {"s": {"a": {"name": "body", "width": 1e9}}}})"), "'width' is out of range"},
      {file(R"(, "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0, 0, 1, 0, 1, 1],
        "triangles": [0, 1, 3], "vertices": [0, 0, 1, 0, 1, 1]}}}})"),
       "a triangle refers to a missing vertex"},
      {file(R"(, "skins": {"default": {"s": {"m": {"type": "mesh", "path": "body", "uvs": [0, 0, 1, 0, 1, 1],
        "triangles": [0, 1, 2], "vertices": [1, 7, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0]}}}})"),
       "weighted vertex refers to a missing bone"},
      {file(R"(, "skins": {"default": {"s": {"b": {"type": "boundingbox", "vertexCount": 1e8, "vertices": []}}}})"),
       "'vertexCount' is out of range"},
      {file(R"(, "skins": {"default": {"s": {"x": {"type": "sprite"}}}})"), "unknown type 'sprite'"},
      {file(R"(, "skins": [{"name": "default", "attachments": {"s": {"run": {"path": "body",
        "sequence": {"count": 8, "start": 1, "digits": 2}}}}}])"),
       "attachment 'run' of slot 's': sequence attachments (frame-by-frame images) are not read"},
      {R"({"skeleton": {"spine": "5.0.1"}, "bones": [{"name": "root"}]})",
       "format version '5.0.1' is not read (versions 2 to 4 are)"},
      {R"({"skeleton": {"spine": "1.9"}, "bones": [{"name": "root"}]})", "format version '1.9' is not read"},
      {file(R"(, "animations": {"a": {"bones": {"leg": {}}}})"), "animation 'a': bone 'leg' not found"},
      {file(R"(, "animations": {"a": {"slots": {"t": {}}}})"), "animation 'a': slot 't' not found"},
      {file(R"(, "animations": {"a": {"events": [{"name": "boom"}]}})"), "event 'boom' not found"},
      {file(R"(, "animations": {"a": {"bones": {"arm": {"rotate": [{"time": 1}, {"time": 0.5}]}}}})"),
       "rotate of bone 'arm': keys out of order"},
      {file(R"(, "animations": {"a": {"bones": {"arm": {"rotate": [{"time": 1e9}]}}}})"), "'time' is out of range"},
      {file(R"(, "animations": {"a": {"bones": {"arm": {"rotate": [{"curve": "wobbly"}, {"time": 1}]}}}})"),
       "unknown curve 'wobbly'"},
      {file(R"(, "animations": {"a": {"drawOrder": [{"offsets": [{"slot": "s", "offset": 1}]}]}})"),
       "offset of slot 's' does not fit"},
      {file(R"(, "animations": {"a": {"slots": {"s": {"color": [{"color": "zz00ff00"}]}}}})"), "bad colour 'zz00ff00'"},
  };
  std::unique_ptr<skeletal::Atlas> atlas = skeletaltest::testAtlas();
  // The reasons are parts of the message, and many also name the bone, slot or animation
  // concerned. Two limits worked out: three vertices allow triangle indices 0 to 2, so 3 is
  // refused, and a single slot cannot move one place later in the draw order.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A new reader for each row keeps the message of an earlier row from satisfying this one.
    RigReader reader(atlas.get());
    EXPECT_EQ(reader.read(c.json), nullptr);
    EXPECT_NE(reader.error().find(c.reason), std::string::npos) << reader.error();
  }
}

// The message repeats the path as it was given, so a log shows which file was asked for.
TEST(RigReaderTest, AMissingFileIsAnError) {
  RigReader reader(nullptr);
  EXPECT_EQ(reader.readFile("/nonexistent/figure.json"), nullptr);
  EXPECT_EQ(reader.error(), "cannot read '/nonexistent/figure.json'");
}

}  // namespace
