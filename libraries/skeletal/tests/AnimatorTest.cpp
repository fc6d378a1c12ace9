#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestRigs.h"
#include "skeletal/Animator.h"
#include "skeletal/Pose.h"

namespace {

using skeletal::Animator;

// Clips of the figure: "raise" turns the arm to 90 over one second and fires "strike" at
// 0.25 s; "lower" holds the arm at −90 and the hip at 30; "still" holds the hip at 0 and fires
// "step" at its start; "drop" is a one-second clip that moves the hip.
const char* const kClips = R"(
  "raise": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
            "events": [{"time": 0.25, "name": "strike"}]},
  "lower": {"bones": {"arm": {"rotate": [{"time": 0, "angle": -90}]}, "hip": {"rotate": [{"time": 0, "angle": 30}]}}},
  "still": {"bones": {"hip": {"rotate": [{"time": 0, "angle": 0}]}}, "events": [{"time": 0, "name": "step"}]},
  "drop": {"bones": {"hip": {"translate": [{"time": 0, "y": 0}, {"time": 1, "y": -10}]}}})";

class AnimatorTest : public testing::Test {
 protected:
  void SetUp() override {
    atlas = skeletaltest::testAtlas();
    rig = skeletaltest::figureRig(*atlas, kClips);
    ASSERT_TRUE(rig);
    pose = std::make_unique<skeletal::Pose>(*rig);
    animator = std::make_unique<Animator>(*rig);
  }
  const skeletal::Clip& clip(const char* name) { return *rig->findClip(name); }
  /// One frame as a skeleton node runs it.
  void step(float seconds) {
    animator->update(seconds);
    animator->apply(*pose);
    pose->updateWorldTransforms();
    animator->dispatch();
  }
  float arm() const { return pose->bones()[2].rotation; }
  float hip() const { return pose->bones()[1].rotation; }
  /// Records the entry's end and event notices in `log`.
  void listen(Animator::Entry* entry, const std::string& name) {
    entry->setEndListener([this, name](int track) { log.push_back(name + " end " + std::to_string(track)); });
    entry->setEventListener([this, name](int, const skeletal::Event& event) {
      const char* text = event.stringValue();
      log.push_back(name + " " + event.name() + " " + (text ? text : "-") + " " + std::to_string(event.intValue()));
    });
  }

  std::unique_ptr<skeletal::Atlas> atlas;
  std::unique_ptr<skeletal::Rig> rig;
  std::unique_ptr<skeletal::Pose> pose;
  std::unique_ptr<Animator> animator;
  std::vector<std::string> log;
};

TEST_F(AnimatorTest, EndListenerRunsWhenReplacedDuringTheSetCall) {
  Animator::Entry* raise = animator->setAnimation(0, clip("raise"), true);
  listen(raise, "raise");
  step(0.1f);
  animator->setAnimation(0, clip("still"), true);
  EXPECT_EQ(log, std::vector<std::string>{"raise end 0"});
  EXPECT_EQ(&animator->current(0)->clip(), &clip("still"));
}

TEST_F(AnimatorTest, EndListenerRunsOnceWhenAClipEndsWithNothingQueued) {
  listen(animator->setAnimation(0, clip("raise"), false), "raise");
  step(0.5f);
  step(0.49f);
  EXPECT_EQ(log, std::vector<std::string>{"raise strike whoosh 0"});
  step(0.02f);
  EXPECT_EQ(log.back(), "raise end 0");
  EXPECT_EQ(animator->current(0), nullptr);
  EXPECT_FLOAT_EQ(arm(), 90);  // the last pose stays
  step(0.5f);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_FLOAT_EQ(arm(), 90);
}

TEST_F(AnimatorTest, LoopingClipsDoNotEndAndFireTheirEventsEachPass) {
  listen(animator->setAnimation(0, clip("raise"), true), "raise");
  for (int i = 0; i < 10; ++i) step(0.25f);  // 2.5 passes
  EXPECT_EQ(log, std::vector<std::string>(3, "raise strike whoosh 0"));
  EXPECT_NEAR(arm(), 45, 1e-3);
}

TEST_F(AnimatorTest, EventsAtTheStartFireOnTheFirstFrameWithTheirValues) {
  Animator::Entry* still = animator->setAnimation(0, clip("still"), true);
  listen(still, "still");
  step(0);
  EXPECT_EQ(log, std::vector<std::string>{"still step - 3"});
}

TEST_F(AnimatorTest, QueuedClipsStartAfterTheirDelay) {
  listen(animator->setAnimation(0, clip("raise"), false), "raise");
  Animator::Entry* drop = animator->addAnimation(0, clip("drop"), false, 0);
  listen(drop, "drop");
  step(0.9f);
  EXPECT_EQ(animator->current(0)->trackTime(), 0.9f);
  step(0.2f);  // raise ends at 1.0 s: drop takes over with 0.1 s already played
  EXPECT_EQ(animator->current(0), drop);
  EXPECT_NEAR(drop->trackTime(), 0.1f, 1e-5);
  EXPECT_NEAR(pose->bones()[1].y, 20 - 1, 1e-4);
  EXPECT_EQ(log, (std::vector<std::string>{"raise strike whoosh 0", "raise end 0"}));
  // A positive delay counts from the start of the entry before.
  animator->addAnimation(0, clip("still"), true, 0.3f);
  step(0.25f);
  EXPECT_EQ(&animator->current(0)->clip(), &clip("still"));
  EXPECT_EQ(log.back(), "drop end 0");
}

TEST_F(AnimatorTest, MixingCrossFadesOverTheMixTime) {
  animator->setMix(clip("lower"), clip("still"), 0.5f);
  animator->setAnimation(0, clip("lower"), true);
  step(0);
  EXPECT_FLOAT_EQ(arm(), -90);
  EXPECT_FLOAT_EQ(hip(), 30);
  Animator::Entry* still = animator->setAnimation(0, clip("still"), true);
  EXPECT_FLOAT_EQ(still->mixDuration(), 0.5f);
  step(0.125f);
  // A quarter of the way: the hip (keyed by both) from 30 towards 0, the arm (keyed only by
  // the old clip) from −90 back towards its setup 0.
  EXPECT_NEAR(hip(), 22.5f, 1e-4);
  EXPECT_NEAR(arm(), -67.5f, 1e-4);
  step(0.25f);
  EXPECT_NEAR(hip(), 7.5f, 1e-4);
  EXPECT_NEAR(arm(), -22.5f, 1e-4);
  step(0.25f);
  EXPECT_FLOAT_EQ(hip(), 0);
  EXPECT_FLOAT_EQ(arm(), 0);
  // Without a mix time the change is immediate, and what only the old clip keyed is reset.
  animator->setAnimation(0, clip("lower"), true);
  step(0);
  animator->setAnimation(0, clip("raise"), true);
  step(0);
  EXPECT_FLOAT_EQ(arm(), 0);
  EXPECT_FLOAT_EQ(hip(), 0);
}

TEST_F(AnimatorTest, ListenersMaySetAnotherClip) {
  Animator::Entry* raise = animator->setAnimation(0, clip("raise"), false);
  raise->setEndListener([this](int track) {
    log.push_back("raise end");
    listen(animator->setAnimation(track, clip("still"), true), "still");
  });
  step(1.5f);
  EXPECT_EQ(log, (std::vector<std::string>{"raise end"}));
  step(0);
  EXPECT_EQ(log.back(), "still step - 3");
  EXPECT_EQ(&animator->current(0)->clip(), &clip("still"));
}

TEST_F(AnimatorTest, ClearingEndsTheCurrentEntriesAndKeepsThePose) {
  listen(animator->setAnimation(0, clip("lower"), true), "lower");
  listen(animator->setAnimation(1, clip("drop"), true), "drop");
  step(0.5f);
  animator->clearTracks();
  EXPECT_EQ(log, (std::vector<std::string>{"lower end 0", "drop end 1"}));
  EXPECT_EQ(animator->current(0), nullptr);
  step(0.5f);
  EXPECT_FLOAT_EQ(arm(), -90);
  EXPECT_EQ(animator->setAnimation(Animator::kMaxTracks, clip("lower"), true), nullptr);
}

TEST_F(AnimatorTest, HigherTracksApplyOverLowerOnes) {
  animator->setAnimation(0, clip("lower"), true);
  animator->setAnimation(1, clip("still"), true);
  step(0);
  EXPECT_FLOAT_EQ(hip(), 0);
  EXPECT_FLOAT_EQ(arm(), -90);
}

TEST_F(AnimatorTest, EntriesAreReusedOnceEnded) {
  Animator::Entry* first = animator->setAnimation(0, clip("raise"), true);
  animator->setAnimation(0, clip("lower"), true);
  Animator::Entry* third = animator->setAnimation(0, clip("still"), true);
  EXPECT_EQ(third, first);  // the unshown entry was retired at once
}

}  // namespace
