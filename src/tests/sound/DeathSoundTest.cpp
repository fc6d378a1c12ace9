/*
 * Checks that a game object's death sound component plays the sound named in its owner's context
 * when a kill or death task is executed, and stays silent while no sound is named, for the
 * death-finished task and when the animation speed is 0.
 */
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "base/GxString.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameObject.h"
#include "sound/DeathSound.h"
#include "units/TaskTypes.h"

namespace vorrak::test {
namespace {

class DeathSoundTest : public GameSoundTest {
 protected:
  void SetUp() override {
    GameSoundTest::SetUp();
    owner = new GameObject();
    owner->init(static_cast<Context*>(nullptr));
    owner->addComponent(DeathSound::create(owner, 0, nullptr));
    Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, 1.0f);
  }
  void TearDown() override {
    owner->teardown();
    owner->release();
    Utility::resetBlackboard();
    GameSoundTest::TearDown();
  }
  // No frame runs between the tasks, so earlier players are still there and the count grows by one
  // with each sound.
  size_t played() const { return playersOf(kSound).size(); }

  static constexpr char kSound[] = "menu/sfx_skeleton_skull_1";
  GameObject* owner = nullptr;
};

TEST_F(DeathSoundTest, TheOwnersDeathSoundPlaysOnItsKillAndDeathUnlessAnimationsAreOff) {
  owner->executeTask(TaskData(OBJECT_TASK_KILL));
  EXPECT_EQ(played(), 0u) << "no death sound named";
  // The component was created before this name was set, so the name is looked up when the task
  // runs.
  owner->getContext()->setObject(kKeyDeathSound, gx::GxString::create(kSound));
  owner->executeTask(TaskData(OBJECT_TASK_KILL));
  EXPECT_EQ(played(), 1u);
  owner->executeTask(TaskData(OBJECT_TASK_UNIT_DIED));
  EXPECT_EQ(played(), 2u);
  owner->executeTask(TaskData(OBJECT_TASK_DEATH_FINISHED));
  EXPECT_EQ(played(), 2u) << "only tasks 55 and 18";
  // Fast computer turns switch animations off: units die silently.
  Utility::getBlackboard()->setFloat(kKeyAnimationSpeed, 0.0f);
  owner->executeTask(TaskData(OBJECT_TASK_KILL));
  EXPECT_EQ(played(), 2u);
}

}  // namespace
}  // namespace vorrak::test
