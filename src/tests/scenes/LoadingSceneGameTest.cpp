#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BookmarkSavegame.h"
#include "core/ActorObject.h"
#include "data/UnitData.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LoadingSceneGame.h"
#include "tests/battle/GameSceneTestSupport.h"
#include "units/UnitFactory.h"

namespace vorrak::test {
namespace loading_scene_game_test {

/// The battle's loading scene on a small level, run by the director frame by frame, with the
/// battle's neighbours as the recording doubles of the battle scene's tests.
class LoadingSceneGameTest : public GameSceneTest {
 protected:
  void TearDown() override {
    dropLoading();
    levelStores().levels.clear();
    levelStores().units.clear();
    GameSceneTest::TearDown();
  }

  /// The level, findable in the level store as the loading scene looks it up again.
  LevelData::Handle storedLevel(const std::vector<Slot>& slots) {
    LevelData::Handle level = makeLevel(slots);
    // Apart from the levels stored before, as the loading scene finds its level again by id.
    level->levelId += "_" + std::to_string(levelStores().levels.size());
    levelStores().levels.push_back(level);
    return level;
  }
  /// Runs the loading scene, remembering each step it passes, until it waits for the player
  /// (step 14 or 17) or the frames run out; then, when `settle`, ten frames more.
  void load(LoadingSceneGame* created, bool settle = true) {
    ASSERT_NE(created, nullptr);
    loading = created;
    loading->retain();
    scene = loading->getGameScene();
    scene->retain();
    listen("bus", {kMsgBattleStarted});
    receivers.back()->onEvent = [this](const Message& message) { battleStarts.push_back(message.getFirstValue()); };
    steps = {loading->getStep()};
    // The recorder hides the battle's actions while a loading scene runs, so a side without
    // units is not taken for beaten before the battle shows.
    services.actionHidden = true;
    if (director->getRunningScene()) {
      director->replaceScene(loading);
    } else {
      director->runWithScene(loading);
    }
    for (int i = 0; i < 600 && loading->getStep() != 14 && loading->getStep() != 17; ++i) {
      frame();
      counts.push_back({loading->getStep(), loading->getLoadedCount()});
      if (steps.back() != loading->getStep()) steps.push_back(loading->getStep());
    }
    if (settle) run(10);  // the posted battle start reaches everyone
  }
  /// Lets the loading scene and what it made go.
  void dropLoading() {
    if (!loading) return;
    dropScene();
    GX_SAFE_RELEASE_NULL(loading);
  }
  /// The play button through the back key, then the fade.
  void press() {
    loading->keyBackClicked();
    services.actionHidden = false;
    runSeconds(1.2);
  }
  bool battleShown() const { return director->getRunningScene() == scene; }
  int saveCount(int slot) const {
    return static_cast<int>(std::count_if(services.saves.begin(), services.saves.end(),
                                          [slot](const SaveRecord& save) { return save.slot == slot; }));
  }

  LoadingSceneGame* loading = nullptr;  ///< retained
  std::vector<int> steps;
  std::vector<std::pair<int, uint32_t>> counts;  ///< step and loaded count after each frame
  std::vector<int> battleStarts;                 ///< first value of each message 1
};

TEST_F(LoadingSceneGameTest, ItNeedsParametersWithALevelOrASlotToResume) {
  LevelData::Handle level = storedLevel({{"red", 0}, {"blue", 2}});
  EXPECT_EQ(LoadingSceneGame::createForLocation(kCampaignSlot, nullptr), nullptr);
  EXPECT_EQ(LoadingSceneGame::createForLocation(kCampaignSlot, GameStartParameters::create()), nullptr);

  const auto parameters = GameStartParameters::create(level);
  LoadingSceneGame* battle = LoadingSceneGame::createForLocation(kArenaSlot, parameters);
  ASSERT_NE(battle, nullptr);
  EXPECT_EQ(battle->getSlot(), kArenaSlot);
  EXPECT_EQ(battle->getParameters(), parameters);
  EXPECT_EQ(battle->getLevel(), level);
  EXPECT_FALSE(battle->isResume());
  EXPECT_NE(battle->getGameScene(), nullptr);

  LoadingSceneGame* resumed = LoadingSceneGame::createResume(kCampaignRestartSlot, nullptr, 4);
  ASSERT_NE(resumed, nullptr);
  EXPECT_TRUE(resumed->isResume());
  EXPECT_EQ(resumed->getVariant(), 4);
  EXPECT_EQ(resumed->getParameters(), nullptr);
}

TEST_F(LoadingSceneGameTest, AHumanFirstPlayerGetsTheButtonRightAfterTheStart) {
  load(LoadingSceneGame::createForLocation(kCampaignSlot,
                                           GameStartParameters::create(storedLevel({{"red", 0}, {"blue", 2}}))));
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 9, 5, 6, 7, 8, 11, 12, 16, 17}));
  EXPECT_EQ(battleStarts, (std::vector<int>{0}));
  EXPECT_EQ(gameState(), 1);
  EXPECT_EQ(active(), player(0));
  EXPECT_TRUE(loading->isPlayButtonLive());
  EXPECT_FALSE(battleShown());

  const int turnCounter = turns()->getTurnCounter();
  const size_t logged = log.size();
  press();
  EXPECT_TRUE(battleShown()) << "faded into the battle";
  EXPECT_EQ(turns()->getTurnCounter(), turnCounter) << "the turn handler is left alone";
  EXPECT_FALSE(loading->isPlayButtonLive());
  EXPECT_EQ(std::count(log.begin() + static_cast<long>(logged), log.end(), "bus:1"), 0);
}

TEST_F(LoadingSceneGameTest, AComputerFirstPlayerPlaysItsTurnBehindTheScreen) {
  load(LoadingSceneGame::createForLocation(kCampaignSlot,
                                           GameStartParameters::create(storedLevel({{"blue", 2}, {"red", 0}}))));
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 9, 5, 6, 7, 8, 11, 12, 13, 14}));
  EXPECT_TRUE(loading->isPlayButtonLive()) << "shown when the computer's turn ended";
  EXPECT_TRUE(turns()->isHeldForLoading());
  EXPECT_EQ(active(), player(0)) << "the person's turn waits for the button";

  const int turnCounter = turns()->getTurnCounter();
  loading->keyBackClicked();
  EXPECT_EQ(turns()->getTurnCounter(), turnCounter + 1) << "the next turn starts before the fade";
  EXPECT_EQ(active(), player(1));
  EXPECT_FALSE(battleShown());
  runSeconds(1.2);
  EXPECT_TRUE(battleShown());
}

// The turn handler moves the order on a frame after the computer's turn ended: a tap in that
// frame must not start the ended turn again.
TEST_F(LoadingSceneGameTest, ThePlayButtonWaitsUntilTheComputersTurnHasHandedOver) {
  load(LoadingSceneGame::createForLocation(kCampaignSlot,
                                           GameStartParameters::create(storedLevel({{"blue", 2}, {"red", 0}}))),
       false);
  ASSERT_EQ(loading->getStep(), 14);
  const int turnCounter = turns()->getTurnCounter();
  EXPECT_FALSE(loading->isPlayButtonLive()) << "the order has not moved yet";
  loading->keyBackClicked();
  run(3);
  EXPECT_EQ(turns()->getTurnCounter(), turnCounter) << "the early tap started no turn";
  EXPECT_FALSE(battleShown());

  ASSERT_TRUE(turns()->isHeldForLoading());
  EXPECT_TRUE(loading->isPlayButtonLive()) << "shown once the next turn waits for it";
  loading->keyBackClicked();
  EXPECT_EQ(turns()->getTurnCounter(), turnCounter + 1);
  EXPECT_EQ(active(), player(1)) << "the person's turn, not the computer's again";
}

TEST_F(LoadingSceneGameTest, TheBarCountsTheListsAndTenForPreparationAndSetUp) {
  load(LoadingSceneGame::createForLocation(kCampaignSlot,
                                           GameStartParameters::create(storedLevel({{"red", 0}, {"blue", 2}}))));
  const uint32_t lists =
      static_cast<uint32_t>(loading->getTexturePreloads().size() + loading->getSoundPreloads().size() +
                            loading->getSkeletonPreloads().size());
  EXPECT_EQ(loading->getTotalLoadCount(), lists + 10);
  EXPECT_EQ(loading->getLoadedCount(), lists + 10);
  // Five more count from step 11 on (above the preparation's 9), ten from step 12 (above the
  // set-up's 11); the steps numbered below 9 count only what they loaded.
  for (const auto& [step, loaded] : counts) {
    SCOPED_TRACE(step);
    if (step == 5) EXPECT_EQ(loaded, 0u);
    if (step == 11) EXPECT_EQ(loaded, lists + 5);
    if (step == 12 || step == 16) EXPECT_EQ(loaded, lists + 10);
  }
  // The reward screens' sounds come first, in the interface pool; the fixed two last.
  const std::vector<SoundPreload>& sounds = loading->getSoundPreloads();
  const std::vector<std::string>& rewards = LevelEndScene::getPreloadSounds();
  ASSERT_GE(sounds.size(), rewards.size() + 2);
  for (size_t i = 0; i < rewards.size(); ++i) {
    EXPECT_EQ(sounds[i].pool, "ui");
    EXPECT_EQ(sounds[i].sound, rewards[i]);
  }
  EXPECT_EQ(sounds[sounds.size() - 2].sound, "objects/sfx_drink_potion");
  EXPECT_EQ(sounds.back().pool, "vocals");
  EXPECT_EQ(loading->getTexturePreloads().front().path, "gfx/hud/hud");
}

TEST_F(LoadingSceneGameTest, ANewBattleSavesTheRestartSlotWhateverItsOwnSlot) {
  for (SavegameSlot slot : {kCampaignSlot, kMultiplayerSlot, kArenaSlot}) {
    SCOPED_TRACE(slot);
    services.saves.clear();
    load(
        LoadingSceneGame::createForLocation(slot, GameStartParameters::create(storedLevel({{"red", 0}, {"blue", 2}}))));
    ASSERT_FALSE(services.saves.empty());
    EXPECT_EQ(services.saves.front().slot, kCampaignRestartSlot);
    EXPECT_EQ(services.saves.front().turnCounter, 0) << "saved as it began";
    EXPECT_EQ(scene->getSavegameSlot(), slot) << "the battle's own saves go to its slot";
    dropLoading();
  }
}

TEST_F(LoadingSceneGameTest, AResumedRestartMovesToTheCampaignSlotAndIsSavedAtOnce) {
  LevelData::Handle level = storedLevel({{"red", 0}, {"blue", 2}});
  // A battle save holds a unit at least.
  levelStores().units = std::vector<UnitData>(1);
  levelStores().units[0].id = "soldier";
  levelStores().units[0].statFormulas[0] = AbilityFormula("40");
  build(level);
  UnitFactory::getInstance()->spawnUnit(ActorObject::nextId(), 0, "soldier", "red", 1, 1, -1, "", 1);
  ASSERT_TRUE(scene->writeSave(kCampaignRestartSlot, 0));
  dropScene();

  load(LoadingSceneGame::createResume(kCampaignRestartSlot, level, 0));
  EXPECT_TRUE(loading->isResume());
  EXPECT_EQ(scene->getSavegameSlot(), kCampaignSlot);
  EXPECT_EQ(saveCount(kCampaignSlot), 1);
  EXPECT_EQ(saveCount(kCampaignRestartSlot), 0);
  EXPECT_EQ(battleStarts, (std::vector<int>{1}));
  // The restored unit hears the scene's flags: it goes before the scene.
  const std::vector<Unit*> units = UnitFactory::getInstance()->getBattleUnits();
  for (Unit* unit : units) UnitFactory::getInstance()->removeUnit(unit);
}

TEST_F(LoadingSceneGameTest, ASaveOfOnlyStartParametersIsSetUpAsANewBattle) {
  LevelData::Handle level = storedLevel({{"red", 0}, {"blue", 2}});
  ASSERT_TRUE(BookmarkSavegame::saveToSlot(kCampaignSlot, 0, BookmarkSavegame(GameStartParameters::create(level))));

  load(LoadingSceneGame::createResume(kCampaignSlot, level, 0));
  EXPECT_FALSE(loading->isResume());
  EXPECT_NE(turns(), nullptr);
  EXPECT_EQ(saveCount(kCampaignRestartSlot), 1);
  EXPECT_EQ(battleStarts, (std::vector<int>{0}));
  EXPECT_EQ(loading->getStep(), 17);
}

TEST_F(LoadingSceneGameTest, WithoutAUsableSaveNothingIsSetUpButTheButtonStillComes) {
  load(LoadingSceneGame::createResume(kCampaignSlot, nullptr, 0));
  EXPECT_EQ(turns(), nullptr);
  EXPECT_TRUE(services.saves.empty());
  EXPECT_EQ(battleStarts, (std::vector<int>{0}));
  EXPECT_EQ(loading->getStep(), 17);
  EXPECT_TRUE(loading->isPlayButtonLive());
}

TEST_F(LoadingSceneGameTest, ABattleDecidedBeforeThePressKeepsTheButtonInert) {
  struct Case {
    int message;
    std::vector<Slot> slots;
  };
  const Case cases[] = {{kMsgLevelFinished, {{"red", 0}, {"blue", 2}}}, {kMsgLevelLost, {{"red", 0}, {"blue", 2}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    load(LoadingSceneGame::createForLocation(kCampaignSlot, GameStartParameters::create(storedLevel(c.slots))));
    ASSERT_TRUE(loading->isPlayButtonLive());
    loading->handleEvent(Message(c.message));
    EXPECT_FALSE(loading->isPlayButtonLive());
    loading->keyBackClicked();
    runSeconds(1.2);
    EXPECT_FALSE(battleShown());
    dropLoading();
  }

  // Decided during the computer's first turn: the button shows when the turn ends, but inert.
  listen("turn", {kMsgTurnEnded});
  receivers.back()->onEvent = [this](const Message&) {
    if (loading && loading->getStep() == 13) loading->handleEvent(Message(kMsgLevelLost));
  };
  load(LoadingSceneGame::createForLocation(kCampaignSlot,
                                           GameStartParameters::create(storedLevel({{"blue", 2}, {"red", 0}}))));
  EXPECT_EQ(loading->getStep(), 14);
  EXPECT_FALSE(loading->isPlayButtonLive());
}

}  // namespace loading_scene_game_test
}  // namespace vorrak::test
