/*
 * Checks the skeleton builder by loading its output with the runtime's own reader. The fixture
 * parses one lamp description, then draws, packs and exports it in memory, and its tests look at
 * the resulting rig, at a played animation and at the packed page. A separate test goes through
 * real files with buildSkeleton, to cover sizes that come from a picture. The last one feeds wrong
 * descriptions to the parser and compares the messages.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Description.h"
#include "GxTempDir.h"
#include "Export.h"
#include "Page.h"
#include "skeletal/Atlas.h"
#include "skeletal/Pose.h"
#include "skeletal/RigReader.h"

namespace {

// The tests address items by position: bones root, pole, top and slots pole, glow, hit are 0, 1, 2
// in that order. Moving a line here shifts those indexes.
const char* const kDescription = R"(skeleton lamp
size 40 80
image pole box 4 60 color #808080 shade
image glow ellipse 20 20 color #ffff0080
image glow_2 ellipse 24 24 color #ffff00

bone root
bone pole parent root at 0 2 rotate 90 length 60
bone top parent pole at 60 0 scale 2 1
slot pole bone pole part pole color #ff000080
slot glow bone top part glow blend additive
slot hit bone root part hit
part pole slot pole at 30 0 rotate -90   # a comment, and colours are not comments
part glow slot glow
part glow_2 slot glow size 30 30
box hit slot hit points -5 0 5 0 5 70 -5 70
skin lit
part glow slot glow image glow_2
event flicker int 2 string "a b"

animation sway
  rotate pole: 0 0 ease, 1 10 stepped, 2 0
  translate top: 0.5 1 2
  scale top: 0 1 1, 1 2 2 bezier 0.25 0 0.75 1
  color glow: 0 #ffffffff, 1 #00000000
  frames glow: 0.5 0.25 glow_2 glow none
  order 1: glow -1
  order 1.5
  event 0.75 flicker float 0.5
)";

class SkelbuildTest : public testing::Test {
 protected:
  // The order matters: the atlas needs the placements, and the reader needs the atlas to resolve
  // part pictures to regions. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(skelbuild::parseDescription(kDescription, "lamp.skel", &description, &error)) << error;
    std::vector<std::pair<std::string, skelbuild::Picture>> pictures;
    // Every image in the description is a shape, so drawShape can take them all without reading a
    // file.
    for (const skelbuild::Image& image : description.images)
      pictures.emplace_back(image.name, skelbuild::drawShape(image));
    ASSERT_TRUE(skelbuild::packPage(pictures, &page, &placements));
    atlas = skeletal::Atlas::parse(skelbuild::atlasText("lamp.png", page, placements), "", &error);
    ASSERT_TRUE(atlas) << error;
    skeletal::RigReader reader(atlas.get());
    rig = reader.read(skelbuild::skeletonJson(description));
    ASSERT_TRUE(rig) << reader.error();
  }

  skelbuild::Description description;
  skelbuild::Picture page;
  std::vector<skelbuild::Placement> placements;
  // Declared before rig so that it is destroyed after it, as the rig's parts point to regions of
  // the atlas.
  std::unique_ptr<skeletal::Atlas> atlas;
  std::unique_ptr<skeletal::Rig> rig;
};

TEST_F(SkelbuildTest, TheRuntimeReadsWhatTheToolWrites) {
  ASSERT_EQ(rig->bones().size(), 3u);
  EXPECT_FLOAT_EQ(rig->bones()[2].scaleX, 2);
  EXPECT_FLOAT_EQ(rig->bones()[1].rotation, 90);
  ASSERT_EQ(rig->slots().size(), 3u);
  // The slot colour #ff000080 ends in 0x80, which is 128.
  EXPECT_FLOAT_EQ(rig->slots()[0].color.a, 128 / 255.0f);
  EXPECT_EQ(rig->slots()[1].blend, skeletal::BlendMode::Additive);
  const skeletal::Part* glow2 = rig->defaultSkin()->find(1, rig->findName("glow_2"));
  ASSERT_NE(glow2, nullptr);
  EXPECT_FLOAT_EQ(glow2->corners[4], 15);  // given size 30 × 30
  // In skin lit the part glow shows image glow_2, so this fails if the export drops the picture's
  // name.
  EXPECT_EQ(rig->findSkin("lit")->find(1, rig->findName("glow"))->region, atlas->findRegion("glow_2"));
  const skeletal::Part* hit = rig->defaultSkin()->find(2, rig->findName("hit"));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->kind, skeletal::PartKind::BoundingBox);
  EXPECT_EQ(rig->eventTypes()[0].stringValue, "a b");
  EXPECT_EQ(rig->eventTypes()[0].intValue, 2);
}

TEST_F(SkelbuildTest, KeysCurvesFramesAndEventsSurviveTheTrip) {
  const skeletal::Clip* sway = rig->findClip("sway");
  ASSERT_NE(sway, nullptr);
  // The latest key of the animation is the rotate key at 2.
  EXPECT_FLOAT_EQ(sway->duration(), 2);
  skeletal::Pose pose(*rig);
  sway->apply(pose, 0.5f, 1);
  // The bone's own 90 degrees plus half of the way from 0 to 10.
  EXPECT_NEAR(pose.bones()[1].rotation, 95, 1e-3);  // the ease's middle
  // Translation adds to the setup position: 60 + 1.
  EXPECT_FLOAT_EQ(pose.bones()[2].x, 61);
  // The frames start at 0.5 and follow every 0.25, so glow_2 shows at 0.5, glow at 0.75 and none
  // from 1.
  EXPECT_EQ(pose.slots()[1].attachment->name, "glow_2");
  sway->apply(pose, 1.5f, 1);
  // The stepped key at 1 holds its 10 until the next key at 2, giving 90 + 10.
  EXPECT_FLOAT_EQ(pose.bones()[1].rotation, 100);  // stepped
  // Scale multiplies: the bone's 2 times the 2 of the last key, which holds after time 1.
  EXPECT_NEAR(pose.bones()[2].scaleX, 2 * 2, 1e-4);
  EXPECT_EQ(pose.slots()[1].attachment, nullptr);  // the frames end with none
  // The order key at 1.5 has no offsets and so restores the setup order.
  EXPECT_EQ(pose.drawOrder(), (std::vector<int>{0, 1, 2}));
  // Goes back to before that key, where "glow -1" from time 1 moves slot 1 ahead of slot 0.
  sway->apply(pose, 1.2f, 1);
  EXPECT_EQ(pose.drawOrder(), (std::vector<int>{1, 0, 2}));
  ASSERT_EQ(sway->eventKeys().size(), 1u);
  EXPECT_FLOAT_EQ(sway->eventKeys()[0].floatValue, 0.5f);
  EXPECT_EQ(sway->eventKeys()[0].stringValue, "a b");  // the event's own string
}

TEST_F(SkelbuildTest, PicturesArePackedApartInsideThePage) {
  for (const skelbuild::Placement& a : placements) {
    EXPECT_LE(a.x + a.width, page.width);
    EXPECT_LE(a.y + a.height, page.height);
    for (const skelbuild::Placement& b : placements) {
      if (&a == &b) continue;
      // The comparisons are strict, so pictures that merely touch fail too; a gap of at least one
      // pixel is needed on some side.
      const bool apart = a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y;
      EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
    }
  }
  const skelbuild::Picture glow = skelbuild::drawShape(*description.findImage("glow"));
  EXPECT_EQ(glow.pixels[3], 0);                          // the corner lies outside the ellipse
  // All 16 samples of this pixel are covered, so the alpha is not reduced. It also lies clear of
  // the rim and the image has no shade, which leaves red at full 0xff below.
  EXPECT_EQ(glow.pixels[(10 * 20 + 10) * 4 + 3], 0x80);  // the centre has the colour's alpha
  EXPECT_EQ(glow.pixels[(10 * 20 + 10) * 4 + 0], 0xff);
}

TEST(SkelbuildFileTest, PartsOfFilePicturesTakeThePicturesSize) {
  gxtest::TempDir folder;
  skelbuild::Image shape;
  shape.shape = "box";
  shape.width = 30;
  shape.height = 12;
  // The picture has to exist on disk first, because buildSkeleton reads it through the
  // description's "file" image.
  ASSERT_TRUE(skelbuild::writePicture(folder.file("plank.png"), skelbuild::drawShape(shape)));
  skelbuild::Description description;
  std::string error;
  ASSERT_TRUE(skelbuild::parseDescription(
      "image plank file plank.png\nbone root\nslot s bone root part a\npart a slot s image plank\n"
      "part b slot s image plank size 10 4\n",
      "file.skel", &description, &error))
      << error;
  // The parsed text names only plank.png; buildSkeleton puts this directory in front of it.
  description.directory = folder.path();
  ASSERT_TRUE(skelbuild::buildSkeleton(description, folder.file("out"), &error)) << error;
  // buildSkeleton has closed its streams by now, so the files are complete when read back.
  std::ifstream json(folder.file("out.json"));
  std::ifstream atlasFile(folder.file("out.atlas"));
  std::stringstream jsonText, atlasText;
  jsonText << json.rdbuf();
  atlasText << atlasFile.rdbuf();
  std::unique_ptr<skeletal::Atlas> atlas = skeletal::Atlas::parse(atlasText.str(), "", &error);
  ASSERT_TRUE(atlas) << error;
  skeletal::RigReader reader(atlas.get());
  std::unique_ptr<skeletal::Rig> rig = reader.read(jsonText.str());
  ASSERT_TRUE(rig) << reader.error();
  const skeletal::Part* a = rig->defaultSkin()->find(0, rig->findName("a"));
  const skeletal::Part* b = rig->defaultSkin()->find(0, rig->findName("b"));
  ASSERT_TRUE(a && b);
  // Entries 0, 1 and 4, 5 are the x, y of opposite corners, so their differences are the part's
  // width and height.
  EXPECT_FLOAT_EQ(a->corners[4] - a->corners[0], 30);  // the file's size
  EXPECT_FLOAT_EQ(a->corners[5] - a->corners[1], 12);
  EXPECT_FLOAT_EQ(b->corners[4] - b->corners[0], 10);  // a size of its own wins
}

TEST(SkelbuildErrorTest, MistakesNameTheirLine) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Each text holds one mistake. Reasons are matched as part of the message, so some include the
  // "x.skel:2:" prefix to check the line number and others only the wording.
  const Case cases[] = {
      {"bone root\nbones x\n", "x.skel:2: unknown keyword 'bones'"},
      {"bone root\nbone a parent b\n", "x.skel:2: no bone 'b' before this one"},
      {"  rotate a: 0 0\n", "x.skel:1: indented line outside an animation"},
      {"image a box 4 4 color red\n", "'red' is not a colour"},
      {"image a star 4 4\n", "unknown shape 'star'"},
      {"bone root\nanimation a\n  rotate root: 1 0, 0.5 0\n", "x.skel:3: keys must go forward in time"},
      {"bone root\nanimation a\n  rotate root: 0 0 wobble\n", "unknown curve 'wobble'"},
      {"bone root\nanimation a\n  translate root: 0 1\n", "is not a number"},
      {"bone root\nslot s bone root part p\n", "slot 's' shows 'p', which no part on it is called"},
      {"bone root\nslot s bone root\nbox b slot s points 0 0 1 1\n", "a box needs three or more x y pairs"},
      {"", "no bones"},
  };
  for (const Case& c : cases) {
    // Adds the description's text to a failure message, as all cases share the same two
    // expectations.
    SCOPED_TRACE(c.text);
    // A new description for each case, so bones from an earlier text cannot hide a mistake.
    skelbuild::Description description;
    std::string error;
    EXPECT_FALSE(skelbuild::parseDescription(c.text, "x.skel", &description, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
