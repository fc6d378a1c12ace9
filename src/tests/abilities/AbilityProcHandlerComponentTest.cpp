#include "CastTestSupport.h"
#include "GxTestSupport.h"

namespace vorrak::test {
namespace {

/// A 6 x 4 map: the red caster at (1, 1), the blue enemy at (2, 1), the red helper at (1, 2).
/// Ability 0 is the triggering cast; abilities 1 and 2 ("a1", "a2") are procs on the enemy.
class AbilityProcHandlerComponentTest : public CastTest {
 protected:
  void SetUp() override {
    CastTest::SetUp();
    makeBattleMap(6, 4);
    caster = spawn(red, 1, 1, "caster");
    enemy = spawn(blue, 2, 1, "enemy");
    helper = spawn(red, 1, 2, "helper");
  }

  /// Queues a proc cast of the ability by the actor on the enemy (message 129).
  void requestProc(ActorObject* by, size_t index) {
    const AbilityCastingMessage message(kMsgProcCast, by, request(ability(index), {{2, 1}}, kCastTriggered, kCastFree));
    bus->dispatch(&message);
  }
  /// "<type> <caster> <kind>" of 125, 126, 128 and "45 <unit> <values>".
  std::unique_ptr<CastMessageLog> listen() {
    return std::make_unique<CastMessageLog>(
        &log, std::vector<int>{kMsgAbilityStarted, kMsgAbilityEnded, kMsgCastSettled, kMsgMoveSettled});
  }

  Unit* caster = nullptr;
  Unit* enemy = nullptr;
  Unit* helper = nullptr;
  Log log;
};

TEST_F(AbilityProcHandlerComponentTest, ACastWithoutProcsIsAnnouncedOnTheNextDelivery) {
  const auto listener = listen();
  EXPECT_FALSE(procs->hasPendingProcs());
  cast(caster, ability(0), {{2, 1}});
  EXPECT_TRUE(procs->hasPendingProcs());
  step(1.1);
  EXPECT_EQ(log, (Log{"125 caster 1", "126 caster 1"}));
  EXPECT_FALSE(procs->hasPendingProcs());
  bus->update(0);
  EXPECT_EQ(log.back(), "128 caster 1");
}

TEST_F(AbilityProcHandlerComponentTest, ProcsRunOneAfterTheOtherAndTheTriggeringCastIsAnnouncedAfterTheLast) {
  const auto listener = listen();
  std::shared_ptr<AbilityTargetInfo> announced;
  RecordingReceiver receiver(&log, "heard");
  receiver.onEvent = [&](const Message& message) {
    if (const auto* done = messageAs(message, kMsgCastSettled)) announced = done->getTargetInfo();
  };
  bus->addReceiver(&receiver, kMsgCastSettled, 0);

  cast(caster, ability(0), {{2, 1}});
  requestProc(helper, 1);
  requestProc(caster, 2);
  EXPECT_EQ(procs->getQueuedProcCount(), 2u);
  step(1.1);  // the cast ends and proc A starts
  step(1.1);  // A ends and B starts
  step(1.1);  // B ends
  deliverPosted();
  bus->removeReceiver(&receiver);
  EXPECT_EQ(log, (Log{"125 caster 1", "126 caster 1", "125 helper 3", "126 helper 3", "125 caster 3", "126 caster 3",
                      "128 caster 1", "heard:128"}));
  ASSERT_NE(announced, nullptr);
  EXPECT_EQ(announced->ability, &ability(0));
  EXPECT_EQ(announced->targets.size(), 1u);
  EXPECT_FALSE(procs->hasPendingProcs());
}

TEST_F(AbilityProcHandlerComponentTest, AMoveWithAProcIsAnnouncedWithItsValuesAfterTheProc) {
  const auto listener = listen();
  const UnitMessage started(kMsgMovementStarted, 3, 4, helper);
  bus->dispatch(&started);
  EXPECT_TRUE(procs->hasPendingProcs());
  requestProc(caster, 1);
  const UnitMessage ended(kMsgMovementEnded, 0, 0, helper);
  bus->dispatch(&ended);
  EXPECT_EQ(log, (Log{"125 caster 3"}));
  step(1.1);
  deliverPosted();
  EXPECT_EQ(log, (Log{"125 caster 3", "126 caster 3", "45 helper 3 4"}));
}

TEST_F(AbilityProcHandlerComponentTest, ObjectsWaitingToDisappearGoBeforeTheAnnouncement) {
  const auto listener = listen();
  char object = 0;
  cast(caster, ability(0), {{2, 1}});
  const CustomValueMessage<InteractableObject*> leave(kMsgHoldObjectForProcs,
                                                      reinterpret_cast<InteractableObject*>(&object));
  bus->dispatch(&leave);
  EXPECT_EQ(abilityServices.log, (Log{"hold object"}));
  step(1.1);
  EXPECT_EQ(abilityServices.log, (Log{"hold object", "cast finished 1", "object disappears", "release object"}));
  EXPECT_EQ(log.back(), "126 caster 1");  // 128 is still to come

  // An end with nothing pending only lets waiting objects go.
  bus->dispatch(&leave);
  const AbilityTargetMessage end(kMsgAbilityEnded, caster,
                                 std::make_shared<AbilityTargetInfo>(AbilityCastingInfo(*request(ability(0), {})), 1));
  bus->dispatch(&end);
  deliverPosted();
  EXPECT_EQ(std::count(log.begin(), log.end(), "128 caster 1"), 1);
  EXPECT_EQ(abilityServices.log.back(), "release object");
}

// A proc whose caster no longer casts sends no end message: the queue goes on at once, so that
// the computer player is not left waiting for 128.
TEST_F(AbilityProcHandlerComponentTest, AProcWhoseCasterIsGoneIsSkipped) {
  const auto listener = listen();
  cast(caster, ability(0), {{2, 1}});
  requestProc(helper, 1);
  requestProc(caster, 2);
  helper->changeState(0);
  helper->teardown();  // taken off the battle: it handles no task any more
  const std::string out = gxtest::captureStdout([&] { step(1.1); });
  EXPECT_EQ(gxtest::countOf(out, "Proc cast of 'a1' did not start"), 1);
  EXPECT_EQ(log, (Log{"125 caster 1", "126 caster 1", "125 caster 3"}));
  step(1.1);
  deliverPosted();
  EXPECT_EQ(log.back(), "128 caster 1");

  // The same for a proc that names no ability.
  log.clear();
  cast(caster, ability(0), {{2, 1}});
  const AbilityCastingMessage unknown(kMsgProcCast, caster,
                                      std::make_shared<AbilityCastingInfo>(nullptr, AbilityProgress("gone")));
  bus->dispatch(&unknown);
  step(1.1);
  deliverPosted();
  EXPECT_EQ(log, (Log{"125 caster 1", "126 caster 1", "128 caster 1"}));
}

TEST_F(AbilityProcHandlerComponentTest, AProcsOwnStartKeepsTheTriggeringCastPendingAndANewCastReplacesIt) {
  const auto listener = listen();
  cast(caster, ability(0), {{2, 1}});
  requestProc(caster, 1);
  step(1.1);  // the proc starts
  EXPECT_TRUE(procs->hasPendingProcs());
  step(1.1);
  deliverPosted();
  EXPECT_EQ(log.back(), "128 caster 1");  // not the proc's

  // Only the latest action is announced.
  log.clear();
  const UnitMessage started(kMsgMovementStarted, 0, 0, helper);
  bus->dispatch(&started);
  cast(caster, ability(0), {{2, 1}});
  step(1.1);
  deliverPosted();
  EXPECT_EQ(log, (Log{"125 caster 1", "126 caster 1", "128 caster 1"}));
  EXPECT_EQ(AbilityProcHandlerComponent::getFrom(map), procs);
}

}  // namespace
}  // namespace vorrak::test
