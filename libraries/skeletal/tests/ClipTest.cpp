/*
 * Checks how clips change a pose: first the curve function alone with worked numbers, then whole
 * clips read from JSON. The fixture builds an atlas, a rig with the given animations and a pose on
 * that rig, and the tests apply a clip at chosen times and read bones, slots and draw order.
 * Repeated calls to apply work on the same pose, so later checks in a test build on what earlier
 * calls left behind. Expected values combine the rig's setup pose with the keys.
 */
#include <gtest/gtest.h>

#include "TestRigs.h"
#include "skeletal/Clip.h"
#include "skeletal/Pose.h"
#include "skeletal/RigReader.h"

namespace {

using skeletal::Curve;

// The control points are absolute times and values, not fractions of the segment. For a segment
// from 1 s to 3 s, a control a third of the way along therefore has x1 = 1 + 2/3.
Curve bezier(float x1, float y1, float x2, float y2) {
  Curve curve;
  curve.type = Curve::Bezier;
  curve.x1 = x1;
  curve.y1 = y1;
  curve.x2 = x2;
  curve.y2 = y2;
  return curve;
}

// The last row is the hard one for finding the curve's parameter from the time: with x controls
// 0.9 and 0.1 the time hardly changes around the middle while the value climbs steeply. Symmetry
// still puts the middle at exactly 0.5.
TEST(ClipTest, CurvesGiveWorkedValues) {
  struct Case {
    const char* name;
    Curve curve;
    float time;
    float expected;
  };
  Curve stepped;
  stepped.type = Curve::Stepped;
  // Segments from (0, 0) to (1, 1) unless said otherwise. With x controls at 1/3 and 2/3 the
  // curve's x is the time itself, so y = 3t² − 2t³ for y controls 0 and 1.
  const Case cases[] = {
      {"linear", Curve(), 0.25f, 0.25f},
      {"stepped before the next key", stepped, 0.99f, 0},
      {"straight Bezier", bezier(1 / 3.0f, 1 / 3.0f, 2 / 3.0f, 2 / 3.0f), 0.3f, 0.3f},
      {"ease in and out at a quarter", bezier(1 / 3.0f, 0, 2 / 3.0f, 1), 0.25f, 0.15625f},
      {"ease in and out at three quarters", bezier(1 / 3.0f, 0, 2 / 3.0f, 1), 0.75f, 0.84375f},
      {"symmetric curve at its middle", bezier(0.25f, 0.1f, 0.75f, 0.9f), 0.5f, 0.5f},
      {"sharp ease at its middle", bezier(0.9f, 0, 0.1f, 1), 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(skeletal::evaluateCurve(c.curve, 0, 0, 1, 1, c.time), c.expected, 1e-4);
  }
  // The same ease over 2 s from 10 to 30: a quarter of the way in time is 15.625 % of the value.
  EXPECT_NEAR(skeletal::evaluateCurve(bezier(1 + 2 / 3.0f, 10, 1 + 4 / 3.0f, 30), 1, 10, 3, 30, 1.5f), 13.125f, 1e-3);
  // A stepped segment holds its first value up to the next key and takes the new value at the
  // key's own time, so 1.0 gives 8 and not 4.
  EXPECT_FLOAT_EQ(skeletal::evaluateCurve(stepped, 0, 4, 1, 8, 1.0f), 8);
}

// Holds the atlas, rig and pose for one test. A test calls load first, since the helpers below use
// the rig and pose without checking them.
class ClipPoseTest : public testing::Test {
 protected:
  void load(const std::string& animations) {
    atlas = skeletaltest::testAtlas();
    rig = skeletaltest::figureRig(*atlas, animations);
    ASSERT_TRUE(rig);
    pose = std::make_unique<skeletal::Pose>(*rig);
  }
  // The name must exist in the rig, as the index found is used directly.
  const skeletal::Pose::Bone& bone(const char* name) {
    return pose->bones()[static_cast<size_t>(pose->findBone(name))];
  }
  void apply(const char* clip, float time, float alpha = 1) { rig->findClip(clip)->apply(*pose, time, alpha); }

  // Members are destroyed in reverse order, so the pose goes before the rig it was built on, and
  // the rig before the atlas whose regions its parts point to.
  std::unique_ptr<skeletal::Atlas> atlas;
  std::unique_ptr<skeletal::Rig> rig;
  std::unique_ptr<skeletal::Pose> pose;
};

// Translate and rotate keys add to the setup values while scale keys multiply them. The first
// scale key has no y and counts as 1, so halfway to 0.5 the factor is 0.75. The stepped hip keeps
// angle 0 until the key at 1 s.
TEST_F(ClipPoseTest, BoneKeysOffsetAndScaleTheSetupPose) {
  load(R"("move": {"bones": {
      "arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 4, "y": -2}],
              "scale": [{"time": 0, "x": 2}, {"time": 1, "x": 4, "y": 0.5}],
              "shear": [{"time": 1, "x": 10}]},
      "hip": {"rotate": [{"time": 0, "angle": 0, "curve": "stepped"}, {"time": 1, "angle": 30}]}}})");
  apply("move", 0.5f);
  EXPECT_FLOAT_EQ(bone("arm").x, 10 + 2);  // setup 10, key offset halfway to 4
  EXPECT_FLOAT_EQ(bone("arm").y, 30 - 1);
  EXPECT_FLOAT_EQ(bone("arm").scaleX, 3);  // factors of the setup scale 1
  EXPECT_FLOAT_EQ(bone("arm").scaleY, 0.75f);
  EXPECT_FLOAT_EQ(bone("arm").shearX, 10);  // one key holds for all time
  EXPECT_FLOAT_EQ(bone("hip").rotation, 0);
  apply("move", 1.0f);
  EXPECT_FLOAT_EQ(bone("hip").rotation, 30);
  EXPECT_FLOAT_EQ(rig->findClip("move")->duration(), 1);
}

// From 170 to −170 the short way is +20 degrees, which gives 180 in the middle. Plain
// interpolation between the two numbers would give 0.
TEST_F(ClipPoseTest, OlderFilesTurnTheShortWayBetweenKeys) {
  load(R"("turn": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}]}}})");
  apply("turn", 0.5f);
  EXPECT_NEAR(bone("arm").rotation, 180, 1e-3);
}

TEST_F(ClipPoseTest, AlphaMovesPartOfTheWay) {
  load(R"("lift": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 90}]}}})");
  // Alpha 0.25 moves the arm a quarter of the way from its setup angle 0 to the keyed 90, hence
  // 22.5.
  apply("lift", 0, 0.25f);
  EXPECT_FLOAT_EQ(bone("arm").rotation, 22.5f);
}

TEST_F(ClipPoseTest, SlotKeysChangeColourAttachmentAndDrawOrder) {
  load(R"("flash": {
      "slots": {"arm": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}],
                        "attachment": [{"time": 0.5, "name": "fist"}, {"time": 0.75, "name": null}]}},
      "drawOrder": [{"time": 0.5, "offsets": [{"slot": "body", "offset": 1}]}, {"time": 0.9}]})");
  // This reference is held across all the apply calls below, so apply has to change the slots in
  // place.
  const skeletal::Pose::Slot& arm = pose->slots()[1];
  apply("flash", 0.25f);
  EXPECT_FLOAT_EQ(arm.color.r, 0.75f);
  EXPECT_FLOAT_EQ(arm.color.a, 0.75f);
  EXPECT_EQ(arm.attachment->name, "arm");  // before the first key nothing changes
  EXPECT_EQ(pose->drawOrder(), (std::vector<int>{0, 1, 2}));
  apply("flash", 0.6f);
  EXPECT_EQ(arm.attachment->name, "fist");
  // The key moves the body one place later, from {0, 1, 2} to {1, 0, 2}. The key at 0.9 lists no
  // offsets and brings the setup order back.
  EXPECT_EQ(pose->drawOrder(), (std::vector<int>{1, 0, 2}));
  apply("flash", 0.8f);
  EXPECT_EQ(arm.attachment, nullptr);
  apply("flash", 0.95f);
  EXPECT_EQ(pose->drawOrder(), (std::vector<int>{0, 1, 2}));
}

// Clip "b" keys the hip but not the arm. Fading "a" by half therefore takes the arm from 40 to 20
// and leaves the hip at 40 for "b" to take over. Keys without a time count as time 0.
TEST_F(ClipPoseTest, FadingToSetupSparesWhatTheSuccessorKeys) {
  load(R"("a": {"bones": {"arm": {"rotate": [{"angle": 40}]}, "hip": {"rotate": [{"angle": 40}]}},
               "slots": {"arm": {"attachment": [{"name": "fist"}]}}},
          "b": {"bones": {"hip": {"rotate": [{"angle": 10}]}}})");
  apply("a", 0);
  rig->findClip("a")->fadeToSetup(*pose, 0.5f, *rig->findClip("b"));
  EXPECT_FLOAT_EQ(bone("arm").rotation, 20);
  EXPECT_FLOAT_EQ(bone("hip").rotation, 40);
  EXPECT_EQ(pose->slots()[1].attachment->name, "fist");  // attachments go back only at the end
  rig->findClip("a")->fadeToSetup(*pose, 1, *rig->findClip("b"));
  EXPECT_EQ(pose->slots()[1].attachment->name, "arm");
}

TEST_F(ClipPoseTest, NewerFilesKeyValuesAndAbsoluteCurves) {
  atlas = skeletaltest::testAtlas();
  std::string json = skeletaltest::figureJson(
      R"("ease": {"bones": {"arm": {"rotate": [{"value": 10, "curve": [0.6667, 10, 1.3333, 30]}, {"time": 2, "value": 30}],
                                   "translatex": [{"value": 5}]}}})");
  // The reader picks the key format by the version in the file. Both version strings have six
  // characters, and the replaced one must be present, since std::string::replace throws when find
  // returns npos.
  json.replace(json.find("3.7.94"), 6, "4.1.11");
  skeletal::RigReader reader(atlas.get());
  rig = reader.read(json);
  ASSERT_TRUE(rig) << reader.error();
  pose = std::make_unique<skeletal::Pose>(*rig);
  apply("ease", 0.5f);
  // The tolerance is wider than in the curve test because the control times in the JSON are
  // rounded to four decimals.
  EXPECT_NEAR(bone("arm").rotation, 13.125f, 1e-2);
  EXPECT_FLOAT_EQ(bone("arm").x, 15);
}

}  // namespace
