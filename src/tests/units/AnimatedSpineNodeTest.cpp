/*
 * Checks which clip an AnimatedSpineNode plays for a requested name and variant, and how it
 * scales, bounds and hit-tests its skeleton. A test writes small skeleton files, builds nodes
 * through make, which puts them into the scene, and reads the result from track 0 of the inner
 * skeleton node. Where time matters, step moves the clock past a clip's end or its events. The
 * play and queue calls report 0 when nothing was started, so the tests check that result along
 * with the clip showing.
 */
#include "units/AnimatedSpineNode.h"

#include <gtest/gtest.h>

#include "UnitVisualTestSupport.h"
#include "battle/GameMessages.h"
#include "core/MessageTypes.h"
#include "data/LevelDatabase.h"
#include "gxextensions/GxSpineSkeletonData.h"
#include "gxextensions/GxSpineSkeletonNode.h"

namespace vorrak::test {
namespace {

// Both helpers work on the node under test: make hands back null when the node cannot be created,
// and current turns an empty track 0 into "(none)", so a test can compare names without checking
// for an entry first.
class AnimatedSpineNodeTest : public UnitVisualTest {
 protected:
  AnimatedSpineNode* make(const std::string& file, MapObject* owner = nullptr) {
    AnimatedSpineNode* node = AnimatedSpineNode::create(owner, file, "default");
    if (node) scene->addChild(node);
    return node;
  }
  static std::string current(AnimatedSpineNode* node) {
    const skeletal::Animator::Entry* entry = node->getSkeletonNode()->getCurrent(0);
    return entry ? entry->clip().name() : "(none)";
  }
};

// The expected x scale carries the mirroring: the devourer starts at -0.5 and, after
// setSkeletonScale(2), stands at -0.5 * 2 = -1, while y goes from 0.5 to 1. The getter reports the
// factor that was set, 2, not the drawn scale.
TEST_F(AnimatedSpineNodeTest, SkeletonsAreDrawnAtHalfSizeAndOneMirrored) {
  writeSkeleton("units/dark/devourer/devourer.json", {{"idle", 1}});
  writeSkeleton("units/greymarch/knight/knight.json", {{"idle", 1}});
  struct Case {
    const char* file;
    float x;
  };
  for (const Case& c : {Case{"units/dark/devourer/devourer.json", -0.5f}, Case{"units/greymarch/knight/knight.json", 0.5f}}) {
    SCOPED_TRACE(c.file);
    AnimatedSpineNode* node = make(c.file);
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->getSkeletonNode()->getScaleX(), c.x);
    EXPECT_FLOAT_EQ(node->getSkeletonNode()->getScaleY(), 0.5f);
    node->setSkeletonScale(2);
    EXPECT_FLOAT_EQ(node->getSkeletonNode()->getScaleX(), c.x * 2);
    EXPECT_FLOAT_EQ(node->getSkeletonNode()->getScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(node->getSkeletonScale(), 2.0f);
  }
  // A file that was never written gives no node at all, which is why make checks for null before
  // adding to the scene.
  EXPECT_EQ(make("units/nobody.json"), nullptr);
}

// The variant is passed by pointer so that null can differ from -1. A variant of 2 asks for
// "attack_02" and falls back to "attack"; -1 finds "attack_00" in a file that has no plain clip;
// null accepts the plain name alone.
TEST_F(AnimatedSpineNodeTest, VariantsFallBackToThePlainNameAndMinusOneToTheFirstNumbered) {
  writeSkeleton("both.json", {{"attack", 1}, {"attack_02", 0.5f}});
  writeSkeleton("plain.json", {{"attack", 1}});
  writeSkeleton("numbered.json", {{"attack_00", 0.25f}});
  const int two = 2, none = -1;
  struct Case {
    const char* file;
    const int* variant;
    const char* plays;
  };
  const Case cases[] = {{"both.json", &two, "attack_02"}, {"plain.json", &two, "attack"},
                        {"numbered.json", &none, "attack_00"}, {"both.json", &none, "attack"},
                        {"both.json", nullptr, "attack"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.plays);
    AnimatedSpineNode* node = make(c.file);
    // Starts at a value no clip has, so the comparison below proves that the call wrote the
    // duration of the clip it really chose, such as 0.5 for "attack_02".
    float duration = -1;
    EXPECT_EQ(node->playAnimation("attack", c.variant, &duration, true), 2);
    EXPECT_EQ(current(node), c.plays);
    EXPECT_FLOAT_EQ(duration, node->findAnimation(c.plays)->duration());
  }
  // With only "attack_00" in the file, variant 2 finds neither "attack_02" nor "attack" and does
  // not go on to the first numbered clip.
  AnimatedSpineNode* node = make("numbered.json");
  EXPECT_EQ(node->playAnimation("attack", nullptr, nullptr, false), 0);  // null: the plain name only
  EXPECT_EQ(node->playAnimationOnce("attack", &two, nullptr), 0);
}

TEST_F(AnimatedSpineNodeTest, AMissingAnimationStartsNothingAndLeavesTheDurationAlone) {
  writeSkeleton("plain.json", {{"idle", 1}, {"attack", 0.5f}});
  AnimatedSpineNode* node = make("plain.json");
  EXPECT_EQ(node->playAnimationOnce("idle", nullptr, nullptr), 1);
  // The 7 must survive the failed call: a caller's duration is written only when a clip was found.
  float duration = 7;
  EXPECT_EQ(node->playAnimation("jump", nullptr, &duration, true), 0);
  EXPECT_EQ(duration, 7);
  EXPECT_EQ(node->queueAnimation("jump", nullptr, true, 0), 0);
  EXPECT_EQ(node->getAnimationDuration("jump", nullptr), 0);
  EXPECT_EQ(current(node), "idle");

  EXPECT_EQ(node->queueAnimationOnce("attack", nullptr, 0), 1);
  // The queued clip waits for the end of idle: 1.1 s is 0.1 s past idle's one second and well
  // inside attack's half second.
  step(1.1);
  EXPECT_EQ(current(node), "attack");
  node->clearAnimations();
  EXPECT_EQ(current(node), "(none)");
}

// Of the three events in the clip only the first may be heard: the second has an empty name and
// the third is of another kind. The node without an owner plays the same clip and adds nothing to
// the log.
TEST_F(AnimatedSpineNodeTest, PlaysoundEventsWithANameBecomeSoundsOfTheOwner) {
  writeSkeleton("noisy.json", {{"walk", 0.5f, {{0.1f, "playsound", "units/footsteps/sfx_step"}, {0.2f, "playsound", ""},
                                             {0.3f, "start_animation", "x,y"}}}});
  Unit* unit = makeShownUnit(0);
  UnitMapRepresentation* owner = unit->getMapRepresentation();
  Log heard;
  RecordingReceiver receiver(&heard, "bus");
  receiver.onEvent = [&](const Message& message) {
    const MapObjectSoundMessage* sound = messageAs(message, kMsgMapObjectSound);
    ASSERT_NE(sound, nullptr);
    heard.push_back(sound->getSoundPool() + " " + sound->getSoundName() +
                    (sound->getMapObject() == owner ? " at owner" : ""));
  };
  bus->addReceiver(&receiver, kMsgMapObjectSound, 0);
  AnimatedSpineNode* owned = make("noisy.json", owner);
  AnimatedSpineNode* ownerless = make("noisy.json");
  owned->playAnimationOnce("walk", nullptr, nullptr);
  ownerless->playAnimationOnce("walk", nullptr, nullptr);
  step(0.6);
  // The receiver and its log are locals while the bus belongs to the fixture, so the receiver is
  // taken off before they go out of scope.
  bus->removeReceiver(&receiver);
  // One sound makes two entries: the receiver's own record of the message, then the text pushed by
  // onEvent.
  EXPECT_EQ(heard, (Log{"bus:184", "objectfx units/footsteps/sfx_step at owner"}));
}

// At scale 0.5 the stored 40 x 60 rectangle becomes 20 x 30, yet its origin stays at (-10, 4):
// only the size is multiplied, and the built-in half size does not enter the bounds.
TEST_F(AnimatedSpineNodeTest, BoundsScaleTheirSizeButKeepTheirOrigin) {
  writeSkeleton("plain.json", {{"idle", 1}});
  levelStores().skeletonBounds["plain.json"] = LevelRect{-10, 4, 40, 60};
  AnimatedSpineNode* node = make("plain.json");
  node->setSkeletonScale(0.5f);
  const gx::GxRect bounds = node->getBounds();
  EXPECT_FLOAT_EQ(bounds.origin.x, -10);
  EXPECT_FLOAT_EQ(bounds.origin.y, 4);
  EXPECT_FLOAT_EQ(bounds.size.width, 20);
  EXPECT_FLOAT_EQ(bounds.size.height, 30);
  levelStores().skeletonBounds.erase("plain.json");
  // The hit box is 40 x 60 on the foot, drawn at a quarter.
  EXPECT_TRUE(node->containsPoint(gx::GxPoint(4, 14)));
  // A quarter of 40 x 60 is 10 x 15, reaching 5 to either side of the foot. At height 14, x = 4 is
  // therefore inside and x = 6 outside.
  EXPECT_FALSE(node->containsPoint(gx::GxPoint(6, 14)));
}

TEST_F(AnimatedSpineNodeTest, TheSkeletonNodeSetsSkinsAndMixTimes) {
  writeSkeleton("plain.json", {{"idle", 1}, {"walk", 1}});
  spine::GxSpineSkeletonNode* skeleton = make("plain.json")->getSkeletonNode();
  EXPECT_TRUE(skeleton->setSkin("default"));
  EXPECT_FALSE(skeleton->setSkin("gold"));
  skeleton->setMix("idle", "walk", 0.25f);
  // The rig has no "jump", so this call must pass without effect or failure.
  skeleton->setMix("idle", "jump", 0.5f);
  const skeletal::Rig& rig = skeleton->rig();
  EXPECT_FLOAT_EQ(skeleton->animator().mix(*rig.findClip("idle"), *rig.findClip("walk")), 0.25f);
  // A mix time holds for one direction only; the way back from walk to idle keeps 0.
  EXPECT_FLOAT_EQ(skeleton->animator().mix(*rig.findClip("walk"), *rig.findClip("idle")), 0.0f);
}

}  // namespace
}  // namespace vorrak::test
