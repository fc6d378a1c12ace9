/*
 * Checks the human side of a battle in a two-player scene: which units it lists, how it reacts to
 * turn, item and end-screen messages, and how it is saved. The fixture stores two unit
 * definitions, one whose body stays after death and one whose body does not, and the units refer
 * to them by index. Most behaviour is provoked by sending a message and reading the player, the
 * blackboard or the profile afterwards.
 */
#include <gtest/gtest.h>

#include "GameSceneTestSupport.h"
#include "battle/GameMessages.h"
#include "battle/HumanPlayer.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/InventoryManager.h"
#include "data/InventoryMessage.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"

namespace vorrak::test {
namespace {

class HumanPlayerTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    levelStores().units = std::vector<UnitData>(2);
    levelStores().units[0].id = "hero";
    levelStores().units[0].keepsBody = true;
    levelStores().units[1].id = "ghoul";
    build(makeLevel({{"red", 0}, {"blue", 2}}));
  }
  void TearDown() override {
    // The scene goes first, because its units refer to the definitions by index; only then is the
    // shared list emptied.
    GameSceneTest::TearDown();
    levelStores().units.clear();
  }
  Unit* addUnitOf(int definition, bool alive) {
    Unit* unit = addUnit(player(0), static_cast<int>(units.size()), 1);
    unit->setDataIndex(definition);
    // State 0 makes the unit a fallen one; a living unit keeps the state it was added with.
    if (!alive) unit->changeState(0);
    return unit;
  }
  HumanPlayer* human() const { return dynamic_cast<HumanPlayer*>(player(0)); }
};

TEST_F(HumanPlayerTest, AnswersAsAHumanSideAndListsLivingUnitsAndFallenOnesThatStay) {
  ASSERT_NE(human(), nullptr);
  EXPECT_FALSE(human()->isAi());
  EXPECT_TRUE(human()->isHuman());
  EXPECT_FALSE(human()->isNeutral());
  struct Case {
    const char* name;
    int definition;
    bool alive;
    bool listed;
  };
  // A unit is listed when it lives or its body stays, so only the last case, with neither, is left
  // out.
  const Case cases[] = {
      {"living unit whose body would not stay", 1, true, true},
      {"fallen unit whose body stays", 0, false, true},
      {"fallen unit whose body goes", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(human()->includesUnit(addUnitOf(c.definition, c.alive)), c.listed);
  }
}

TEST_F(HumanPlayerTest, ItsTurnSetsTheAnimationSpeedFromTheProfile) {
  PlayerProfile::getInstance()->setAnimationSpeedOption(0.25f);
  // The other side's turn leaves the speed at 1.0. Only the start of the human's own turn applies
  // the profile, where the option 0.25 gives 0.75.
  send(PlayerMessage(kMsgTurnStarted, 0, 0, player(1)));
  EXPECT_FLOAT_EQ(Utility::getBlackboard()->getFloat(kKeyAnimationSpeed), 1.0f);
  send(PlayerMessage(kMsgTurnStarted, 0, 0, player(0)));
  EXPECT_FLOAT_EQ(Utility::getBlackboard()->getFloat(kKeyAnimationSpeed), 0.75f);
}

TEST_F(HumanPlayerTest, GainedItemsGoToItsInventory) {
  // The count is compared with its value before the message, so the test does not depend on an
  // empty inventory.
  const uint64_t before = human()->getInventory()->getCount(kItemExperience);
  send(InventoryMessage(kMsgItemGained, nullptr, kItemExperience, 40));
  EXPECT_EQ(human()->getInventory()->getCount(kItemExperience), before + 40);
}

TEST_F(HumanPlayerTest, WhenTheBattleGoesOnAfterItsEndScreenTheFallenUnitsComeBack) {
  // The living unit is there to show that only the fallen one is revived: one message is expected,
  // not two.
  addUnitOf(0, true);
  Unit* fallen = addUnitOf(0, false);
  human()->addInactiveUnit(fallen);
  listen("revived", {kMsgUnitRevived});
  send(Message(kMsgLevelEndShown));
  EXPECT_EQ(fallen->getLifeState(), 1);
  EXPECT_EQ(logged("revived").size(), 1u);
}

TEST_F(HumanPlayerTest, SavesAsChunkTwoAndReadsItBack) {
  DataChunk* chunk = human()->save();
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->getType(), kHumanPlayerChunk);
  EXPECT_EQ(chunk->getVersion(), 0);
  const std::string profileName = PlayerProfile::getInstance()->getPlayerName();
  // The name is changed after saving, so finding it on the restored player shows that it comes
  // from the profile at load time and not from the chunk. The profile is shared, so the former
  // name is put back at once.
  PlayerProfile::getInstance()->setPlayerName("Person");
  HumanPlayer* restored = HumanPlayer::createFromChunk(chunk);
  PlayerProfile::getInstance()->setPlayerName(profileName);
  EXPECT_EQ(restored->getFactionId(), "red");
  EXPECT_EQ(restored->getName(), "Person");
  EXPECT_TRUE(restored->isHuman());
}

}  // namespace
}  // namespace vorrak::test
