/*
 * Runs the static BattleQuestResults calls on a small map with a human "red" and a computer "blue"
 * side, then checks the units they changed or the messages they sent. The fixture listens on the
 * bus for four message types and writes what arrives to a log, first the number and then the text
 * if there is one, so a test compares content and order in one step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../units/UnitTestSupport.h"
#include "battle/BattleQuestResults.h"
#include "core/CustomValueMessage.h"
#include "core/MessageTypes.h"

namespace vorrak::test {
namespace {

class BattleQuestResultsTest : public UnitBattleTest {
 protected:
  void SetUp() override {
    UnitBattleTest::SetUp();
    makeMap(6, 5);
    human = addPlayer("red", false);
    computer = addPlayer("blue", true);
    for (int type : {kMsgMarkAbilityButton.value, kMsgUnmarkAbilityButton.value, kMsgUnitTalkRequest.value,
                     kMsgHideCustomTooltip}) {
      bus->addReceiver(&receiver, type, 0);
    }
    receiver.onEvent = [this](const Message& message) {
      if (const auto* text = dynamic_cast<const CustomValueMessage<std::string>*>(&message)) {
        log.push_back(text->getValue());
      }
    };
  }
  void TearDown() override {
    // The receiver is a member of this fixture, so it must leave the bus before the fixture goes.
    bus->removeReceiver(&receiver);
    UnitBattleTest::TearDown();
  }

  Player* human = nullptr;
  Player* computer = nullptr;
  Log log;
  RecordingReceiver receiver{&log, "msg"};
};

TEST_F(BattleQuestResultsTest, HeroStatesReachEveryUnitOfTheFirstPlayerOnly) {
  Unit* hero = spawn(kSoldierUnit, 1, 1, 0, "red");
  Unit* summoned = spawn(kMageUnit, 2, 1, 0, "red");
  Unit* enemy = spawn(kSoldierUnit, 4, 3, 1, "blue");
  // The 32 on top of the state number drops out: the units end up in plain kFrozen, the number the
  // cure below takes.
  BattleQuestResults::inflictStateOnHeroes(32 + Unit::kFrozen);
  EXPECT_TRUE(hero->isInState(Unit::kFrozen));
  EXPECT_TRUE(summoned->isInState(Unit::kFrozen));
  EXPECT_FALSE(enemy->isInState(Unit::kFrozen));
  BattleQuestResults::cureStateOfHeroes(Unit::kFrozen);
  EXPECT_FALSE(hero->isInState(Unit::kFrozen));
}

TEST_F(BattleQuestResultsTest, MarkingAnAbilityTwiceNeedsTwoUnmarks) {
  std::vector<std::string> marked;
  BattleQuestResults::markAbility(marked, "A", true);
  BattleQuestResults::markAbility(marked, "A", true);
  BattleQuestResults::markAbility(marked, "A", false);
  // "B" was never marked, so this sends nothing; the list keeps one of the two "A" entries because
  // an unmark removes just one.
  BattleQuestResults::markAbility(marked, "B", false);
  EXPECT_EQ(marked, (std::vector<std::string>{"A"}));
  EXPECT_EQ(log, (Log{"msg:260", "A", "msg:260", "A", "msg:261", "A"}));
}

TEST_F(BattleQuestResultsTest, AFactionChangeHandsLivingUnitsToTheFactionsFirstPlayer) {
  Unit* turncoat = spawn(kSoldierUnit, 1, 1, 1, "blue");
  turncoat->setName("traitor");
  BattleQuestResults::setFaction("traitor", "red", false);
  EXPECT_EQ(turncoat->getPlayer(), human);
  EXPECT_TRUE(turncoat->hasChangedFaction());
  BattleQuestResults::setFaction("traitor", "green", false);
  EXPECT_EQ(turncoat->getPlayer(), nullptr) << "no player has the faction";
  // An ownerless unit holds itself; an owner again lets the battle's end release it.
  BattleQuestResults::setFaction("traitor", "blue", false);
}

TEST_F(BattleQuestResultsTest, SelectionFindsAHeroByNameOrDefinition) {
  spawn(kSoldierUnit, 4, 3, 1, "blue")->setName("Hilda");
  Unit* mage = spawn(kMageUnit, 1, 1, 0, "red");
  mage->setName("Hilda");
  // The computer's "Hilda" was spawned first, so a search not limited to the first player's units
  // could return her instead.
  EXPECT_EQ(BattleQuestResults::findHeroToSelect("Hilda"), mage);
  EXPECT_EQ(BattleQuestResults::findHeroToSelect("mage"), mage);
  EXPECT_EQ(BattleQuestResults::findHeroToSelect("soldier"), nullptr) << "only the first player's units";
}

TEST_F(BattleQuestResultsTest, TalkAndTooltipRequestsGoOutAsMessages) {
  BattleQuestResults::wantToTalk("Hilda");
  BattleQuestResults::hideTooltip(kHudTile);
  // The tooltip message carries no string value, so only its number is logged.
  EXPECT_EQ(log, (Log{"msg:249", "Hilda", "msg:209"}));
}

}  // namespace
}  // namespace vorrak::test
