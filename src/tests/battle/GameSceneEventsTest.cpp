/*
 * Checks how a battle scene answers the messages sent to it: leaving, level end, saving, turn
 * starts, tooltips, HUD marks, quest ticks and rewards. A common battle sets a person with two
 * units against a computer side with one. Tests send messages directly and read the outcome from
 * the log, the scene or the services object, which records saves and also lets a test set what the
 * HUD reports. Since scene, log and services persist within a test, several steps are told apart
 * by clearing records or by counts that must not grow.
 */
#include <gtest/gtest.h>

#include "GameSceneTestSupport.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "battle/GameMessages.h"
#include "battle/LevelFinishMessage.h"
#include "battle/Utility.h"
#include "battle/GameConfig.h"
#include "core/CustomValueMessage.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "data/SaveGames.h"
#include "solvane/gx/LambdaAction.h"

namespace vorrak::test {
namespace {

class GameSceneEventsTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    build(makeLevel({{"red", 0}, {"blue", 2}}));
    // The order fixes the indices used below: units[0] and units[1] belong to player 0, units[2]
    // to player 1.
    addUnit(player(0), 0, 0);
    addUnit(player(0), 1, 0);
    addUnit(player(1), 4, 4);
    // Drops whatever building the battle logged, since some tests compare the whole log.
    log.clear();
  }
  // The level is part of a multiplayer save's identity; campaign and arena slots are looked up
  // without one.
  static bool slotExists(int slot, const LevelData* level = nullptr) { return SaveGames::slotExists(slot, level, 0); }
  // Uses the same slot, level and trailing 0 as slotExists, so both address the same file. A small
  // chunk is enough because only the file's existence is checked.
  static void writeSlot(int slot, const LevelData* level = nullptr) {
    ASSERT_TRUE(DataChunk::saveToFile(DataChunk::create(kBattleChunk, 3), SaveGames::getSlotFileName(slot, level, 0)));
  }
  static CustomTooltipInfo tooltip(int element, const std::string& text, int flags) {
    CustomTooltipInfo info;
    info.kind = element;
    info.text = text;
    info.value = flags;
    return info;
  }
  static CustomHudElementInfo mark(HudElement element, const std::string& key) {
    CustomHudElementInfo info;
    info.element = element;
    info.targetKey = key;
    return info;
  }
};

TEST_F(GameSceneEventsTest, GivingUpDropsTheSavesOfTheBattlesSlot) {
  // slotsLeft names the slots that have to survive. The two campaign slots go together whichever
  // one the battle uses, while an arena battle drops only its own.
  struct Case {
    const char* name;
    int slot;
    bool partyTakesResult;
    std::vector<int> slotsLeft;
  };
  const Case cases[] = {
      {"campaign level", kCampaignSlot, true, {kArenaSlot}},
      {"campaign restart", kCampaignRestartSlot, true, {kArenaSlot}},
      {"arena", kArenaSlot, false, {kCampaignSlot, kCampaignRestartSlot}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // All three are written again for every case, so a missing one was removed by this case's
    // message.
    for (int slot : {kCampaignSlot, kCampaignRestartSlot, kArenaSlot}) writeSlot(slot);
    scene->setSavegameSlot(c.slot, 0);
    send(Message(kMsgGiveUp));
    EXPECT_EQ(logged("battle result").size(), c.partyTakesResult ? 1u : 0u);
    // Goes through all slots, not just the battle's own, to catch a save deleted by mistake as
    // well as one left behind.
    for (int slot : {kCampaignSlot, kCampaignRestartSlot, kArenaSlot}) {
      const bool left = std::find(c.slotsLeft.begin(), c.slotsLeft.end(), slot) != c.slotsLeft.end();
      EXPECT_EQ(slotExists(slot), left) << "slot " << slot;
    }
    if (c.partyTakesResult) EXPECT_EQ(logged("battle result"), Log({"battle result of 2"}));
  }

  // A multiplayer save is written under the scene's own level, the one the scene has to use to
  // find and drop it.
  writeSlot(kMultiplayerSlot, scene->getLevelData());
  scene->setSavegameSlot(kMultiplayerSlot, 0);
  send(Message(kMsgGiveUp));
  EXPECT_FALSE(slotExists(kMultiplayerSlot, scene->getLevelData()));
}

TEST_F(GameSceneEventsTest, LeavingForTheMainMenuSavesFirstOnlyWhenAsked) {
  // The first value decides about saving: 0 goes straight to the menu, 1 saves first. Comparing
  // the whole log also fixes that order.
  send(Message(kMsgLeaveBattle, 0));
  EXPECT_EQ(log, Log({"main menu"}));
  log.clear();
  send(Message(kMsgLeaveBattle, 1));
  EXPECT_EQ(log, Log({"save", "main menu"}));
}

TEST_F(GameSceneEventsTest, AWonLevelShowsTheRewardsOrGoesOnThroughACinematic) {
  auto next = GameStartParameters::create(scene->getLevel());
  // With the flag true the level end is shown and the cinematic name is not played; with false, as
  // below, the cinematic comes at once and no level end is logged.
  send(LevelFinishMessage(kMsgLevelFinished, next, true, "intro"));
  EXPECT_EQ(log, Log({"level end 0 with next battle"}));

  log.clear();
  send(LevelFinishMessage(kMsgLevelFinished, nullptr, false, "outro"));
  EXPECT_EQ(log, Log({"cinematic outro"}));
  // Written after the message was handled, so it is the continuation called below that deletes
  // them.
  writeSlot(kCampaignSlot);
  writeSlot(kCampaignRestartSlot);
  // The scene leaves its next step here for when the cinematic is over, and the test calls it by
  // hand.
  ASSERT_TRUE(services.nextScene);
  services.nextScene();
  EXPECT_EQ(logged("world map"), Log({"world map 3"}));
  EXPECT_FALSE(slotExists(kCampaignSlot));
  EXPECT_FALSE(slotExists(kCampaignRestartSlot));
}

TEST_F(GameSceneEventsTest, WhileTheLevelEndIsShownTheBattleIsLeftAlone) {
  // While this is set, winning, losing and having no units left are all ignored.
  scene->setLevelEndShown(true);
  send(LevelFinishMessage(kMsgLevelFinished, nullptr, true, ""));
  send(Message(kMsgLevelLost));
  send(PlayerMessage(kMsgNoActiveUnitLeft, 0, 0, player(0)));
  EXPECT_TRUE(logged("level end").empty());
  // Clears the flag. The same lost message then gets through, which shows that the flag alone had
  // held it back.
  send(Message(kMsgLevelEndShown));
  EXPECT_FALSE(scene->isLevelEndShown());
  send(Message(kMsgLevelLost));
  EXPECT_EQ(logged("level end"), Log({"level end 1"}));
}

TEST_F(GameSceneEventsTest, AHumanSideWithoutLivingUnitsLosesUnlessSomethingHoldsTheDefeatBack) {
  const PlayerMessage defeated(kMsgNoActiveUnitLeft, 0, 0, player(0));
  // The computer side running out of units does not lose the level for the person.
  send(PlayerMessage(kMsgNoActiveUnitLeft, 0, 0, player(1)));
  EXPECT_TRUE(logged("level end").empty());
  // The obstacles are tried one at a time: first a hidden action, then HUD states 2 and 3.
  services.actionHidden = true;
  send(defeated);
  services.actionHidden = false;
  for (int state : {2, 3}) {
    services.hudState = state;
    send(defeated);
  }
  EXPECT_TRUE(logged("level end").empty());
  services.hudState = 4;
  send(defeated);
  // A single entry shows that the held-back messages were dropped, not queued for later.
  EXPECT_EQ(logged("level end"), Log({"level end 2"}));
}

TEST_F(GameSceneEventsTest, GoingToTheBackgroundSavesAHumanTurnThatNothingHoldsUp) {
  startBattle();
  // Starting the battle may save by itself, so counting begins afterwards.
  services.saves.clear();
  send(Message(kMsgAppBackground));
  EXPECT_EQ(services.saves.size(), 1u);
  // From here one obstacle at a time is raised and taken away again: blocked input, a paused map,
  // a shown level end. Push and pop have to balance, or a leftover block would hide whether the
  // next obstacle works.
  Utility::pushInputBlock();
  send(Message(kMsgAppBackground));
  Utility::popInputBlock();
  send(Message(kMsgPopupPausesMap));
  send(Message(kMsgAppBackground));
  send(Message(kMsgPopupResumesMap));
  scene->setLevelEndShown(true);
  send(Message(kMsgAppBackground));
  scene->setLevelEndShown(false);
  // Makes it the computer's turn. This comes last because the active player is not put back.
  Utility::getBlackboard()->setObject(kKeyActivePlayer, player(1));
  send(Message(kMsgAppBackground));
  // Still the one save from the unhindered first message; the four others added none.
  EXPECT_EQ(services.saves.size(), 1u);
}

TEST_F(GameSceneEventsTest, PausingTwiceAndResumingOnceLeavesTheMapRunning) {
  int ran = 0;
  // The action runs on the map, the node that gets paused. Its 0.1 s delay would be over within
  // the 0.2 s below if time went on.
  scene->getMap()->runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(0.1f),
                                                                  solvane::LambdaAction::create([&ran] { ++ran; })));
  send(Message(kMsgPopupPausesMap));
  // Pauses are not counted: one resume undoes both.
  send(Message(kMsgPopupPausesMap));
  EXPECT_TRUE(scene->isPaused());
  runSeconds(0.2);
  EXPECT_EQ(ran, 0);
  send(Message(kMsgPopupResumesMap));
  EXPECT_FALSE(scene->isPaused());
  runSeconds(0.2);
  EXPECT_EQ(ran, 1);
}

TEST_F(GameSceneEventsTest, TheBattleIsSavedOnceAtTheStartOfAHumanTurn) {
  struct Case {
    const char* name;
    int player;
    int firstValue;
    size_t saves;
  };
  // A first value of 1 marks a turn resumed from a save, which is not saved again.
  const Case cases[] = {{"human turn", 0, 0, 1}, {"computer turn", 1, 0, 0}, {"resumed human turn", 0, 1, 0}};
  // The computer keeps its turn, so no switch saves.
  player(1)->setAutoBeginTurn(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.saves.clear();
    send(PlayerMessage(kMsgTurnStartComplete, c.firstValue, 0, player(c.player)));
    // Several frames pass so that a save made later than the message, or made twice, would show up
    // in the count.
    run(3);
    EXPECT_EQ(services.saves.size(), c.saves);
  }
  services.saves.clear();
  // These two messages save without a turn starting, once each.
  send(Message(kMsgSaveBattleNow));
  send(Message(kMsgSaveBundleBuilt));
  EXPECT_EQ(services.saves.size(), 2u);
}

TEST_F(GameSceneEventsTest, TheNextTurnStartOfTheFirstPlayerCarriesOutWhatWaitedForIt) {
  Unit* chosen = units[1];
  RecordingTaskHandler tasks(&log, "chosen");
  // The pending selection is carried out as a tap task on the unit, so a tap handler can see it.
  chosen->registerTaskHandler(OBJECT_TASK_TAP, &tasks);
  scene->setPendingSelection(chosen);
  // The scene takes over the message, and it is used up once sent.
  scene->setPendingLevelFinish(std::make_unique<LevelFinishMessage>(kMsgLevelFinished, nullptr, true, ""));
  int deferred = 0;
  scene->deferAction([&deferred] { ++deferred; });

  // The computer's turn start already releases the level finish and the deferred action, but the
  // selection waits for player 0.
  send(PlayerMessage(kMsgTurnStartComplete, 1, 0, player(1)));
  EXPECT_TRUE(logged("chosen").empty());
  EXPECT_EQ(logged("level end").size(), 1u);
  EXPECT_EQ(deferred, 1);
  send(PlayerMessage(kMsgTurnStartComplete, 1, 0, player(0)));
  // A repeated turn start finds nothing pending, so the counts below stay at one.
  send(PlayerMessage(kMsgTurnStartComplete, 1, 0, player(0)));
  // The handler lives on the stack, so it has to be taken off the unit before the test ends.
  chosen->unregisterTaskHandler(&tasks);
  EXPECT_EQ(logged("chosen"), Log({"chosen task 6 0 0"}));
  EXPECT_EQ(logged("level end").size(), 1u);
  EXPECT_EQ(deferred, 1);
}

TEST_F(GameSceneEventsTest, ThePendingSelectionIsDroppedWhenTheHudHasItSelected) {
  RecordingTaskHandler tasks(&log, "chosen");
  units[0]->registerTaskHandler(OBJECT_TASK_TAP, &tasks);
  // The HUD already reports this unit as selected, so the pending selection goes without a tap.
  services.selectedUnit = units[0];
  scene->setPendingSelection(units[0]);
  send(PlayerMessage(kMsgTurnStartComplete, 1, 0, player(0)));
  units[0]->unregisterTaskHandler(&tasks);
  EXPECT_TRUE(logged("chosen").empty());
}

TEST_F(GameSceneEventsTest, TheEndTurnButtonAsksTheActivePlayerToEndItsTurn) {
  listen("end", {kMsgEndTurnRequested}, -1);
  send(Message(kMsgEndTurnPressed));
  // No player is active before the battle starts, so pressing the button leads to no request.
  EXPECT_TRUE(logged("end").empty());
  startBattle();
  send(Message(kMsgEndTurnPressed));
  EXPECT_EQ(logged("end"), Log({"end:10"}));
}

TEST_F(GameSceneEventsTest, ClosableTooltipsAreKeptOncePerElementAndText) {
  const MessageType<CustomValueMessage<CustomTooltipInfo>> show{kMsgShowCustomTooltip};
  for (const CustomTooltipInfo& info :
       {tooltip(9, "T_END_TURN", 1), tooltip(9, "T_END_TURN", 3), tooltip(9, "T_NOT_CLOSABLE", 2),
        tooltip(9, "T_OTHER", 1), tooltip(12, "T_ABILITY", 1)}) {
    send(CustomValueMessage<CustomTooltipInfo>(show, info));
  }
  // Three of five remain: the second repeats element and text of the first, and the third has
  // flags 2, without the lowest bit that 1 and 3 share and that makes a tooltip closable.
  ASSERT_EQ(scene->getTooltipInfos().size(), 3u);
  // Hiding goes by element alone, so both tooltips kept for element 9 disappear whatever their
  // text.
  send(CustomValueMessage<HudElement>(kMsgHideCustomTooltip, kHudButtonNext));
  ASSERT_EQ(scene->getTooltipInfos().size(), 1u);
  EXPECT_EQ(scene->getTooltipInfos()[0].text, "T_ABILITY");
  // The payload class counts as well as the type number: an int 12 is not taken for a HudElement,
  // so the tooltip of element 12 stays.
  send(CustomValueMessage<int>(kMsgHideCustomTooltip, 12));
  EXPECT_EQ(scene->getTooltipInfos().size(), 1u);
}

TEST_F(GameSceneEventsTest, HudMarksAreKeptAndSentAgainOnEnterWithoutDoubling) {
  for (const CustomHudElementInfo& info :
       {mark(kHudPotionHealth, "a"), mark(kHudAbility, "fire"), mark(kHudPotionHealth, "b")}) {
    send(CustomValueMessage<CustomHudElementInfo>(kMsgHighlightHudElement, info));
  }
  // Added after the first three messages, so it hears only what is sent again on enter.
  listen("mark", {kMsgHighlightHudElement}, -1);
  scene->onExit();
  scene->onEnter();
  EXPECT_EQ(logged("mark").size(), 3u);
  // The marks are sent again under the type the scene itself collects, so without a check for
  // duplicates the list would grow from 3 to 6.
  EXPECT_EQ(scene->getHudMarks().size(), 3u);
  // Using an element removes only its first mark: "a" goes, while "b" for the same element stays
  // and the order is kept.
  send(CustomValueMessage<HudElement>(kMsgHudElementUsed, kHudPotionHealth));
  ASSERT_EQ(scene->getHudMarks().size(), 2u);
  EXPECT_EQ(scene->getHudMarks()[0].targetKey, "fire");
  EXPECT_EQ(scene->getHudMarks()[1].targetKey, "b");
}

TEST_F(GameSceneEventsTest, QuestListenersJoinAndLeaveTheQuestHandler) {
  send(CustomValueMessage<QuestListener*>(kMsgAddQuestListener, nullptr));
  send(CustomValueMessage<QuestListener*>(kMsgRemoveQuestListener, nullptr));
  EXPECT_EQ(logged("quest listener"), Log({"quest listener added", "quest listener removed"}));
}

TEST_F(GameSceneEventsTest, TheQuestsTickOnceASecondAlsoWhilePaused) {
  log.clear();
  send(Message(kMsgPopupPausesMap));
  // ticks is the running total, as the log is not cleared between steps.
  struct Step {
    double seconds;
    size_t ticks;
  };
  // At most one tick per frame, the rest carried.
  for (const Step& step : {Step{0.6, 0}, Step{0.6, 1}, Step{1.9, 2}, Step{0.1, 3}, Step{0.1, 3}, Step{0.9, 4}}) {
    // The carried time adds up as 0.6 (no tick), 1.2 (tick, 0.2 left), 2.1 (one tick, 1.1 left),
    // 1.2 (tick, 0.2 left), 0.3 (none) and 1.2 (tick), four in all.
    frame(step.seconds);
    EXPECT_EQ(logged("quest tick").size(), step.ticks);
  }
}

TEST_F(GameSceneEventsTest, AScriptsSpawnListThatDoesNotExistIsLogged) {
  testing::internal::CaptureStdout();
  // The two lists have different names, so the output shows that both messages, beside an object
  // and at a tile, reached their own lookup.
  send(Custom3ValuesMessage<MapObject*, std::string, MapDirection>(
      kMsgSpawnListBesideObject, units[0]->getMapRepresentation(), "nowhere", kDirectionEast));
  send(Custom3ValuesMessage<MapObject*, std::string, Coordinate>(kMsgSpawnListAtTile, nullptr, "nowhere_either",
                                                                 {2, 2}));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Gx: Warning: Spawn List Entry \"nowhere\" not found!\n"), std::string::npos);
  EXPECT_NE(out.find("Gx: Warning: Spawn List Entry \"nowhere_either\" not found!\n"), std::string::npos);
}

TEST_F(GameSceneEventsTest, AComputerUnitKilledOnThePersonsTurnLeavesItsExperienceWithThePerson) {
  // A single data row with a base of 12 serves all units, which are pointed at it through index 0.
  levelStores().units = std::vector<UnitData>(1);
  levelStores().units[0].goldBase = 12;
  for (Unit* unit : units) unit->setDataIndex(0);
  startBattle();
  ASSERT_EQ(active(), player(0));
  // Read before the kill, so the last check can show that the profile did not change during the
  // battle.
  const uint64_t profileXp = PlayerProfile::getInstance()->getInventory()->getCount(0);
  Unit* enemy = units[2];
  enemy->setCharacterLevel(3);
  // The expected amount comes from the game's own formula, so the test does not break when its
  // numbers are tuned.
  const uint64_t reward = GameConfig::computeGoldLoot(12, 3);
  ASSERT_GT(reward, 12u) << "the level raises it";

  enemy->die(units[0]);
  run(2);
  EXPECT_EQ(player(0)->getInventory()->getCount(0), reward);
  EXPECT_EQ(player(1)->getInventory()->getCount(0), 0u);

  // The reverse case: the computer's unit kills one of the person's, and the amount stays as it
  // was.
  units[1]->die(enemy);
  run(2);
  EXPECT_EQ(player(0)->getInventory()->getCount(0), reward) << "an own unit's death gives nothing";
  EXPECT_EQ(PlayerProfile::getInstance()->getInventory()->getCount(0), profileXp)
      << "the battle keeps it until the level end pays it";
  // The store is shared, so the made-up row must not reach later tests.
  levelStores().units.clear();
}

}  // namespace
}  // namespace vorrak::test
