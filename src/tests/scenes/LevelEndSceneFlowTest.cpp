/*
 * Drives the level end screen frame by frame over a real battle scene and checks its step counter,
 * buttons, grants to the profile, saved slots and the scene that follows. A test builds the battle
 * first, then shows the level end for a result mode, runs to a numbered step and presses the
 * handlers directly. The log, the profile, the level stores and the analytics file are what the
 * checks read. Many of these are process-wide, so the fixtures put them back after the test. Two
 * derived fixtures add a recorder of profile changes and the arena setup.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "battle/BookmarkSavegame.h"
#include "battle/ArenaHandler.h"
#include "battle/GameConfig.h"
#include "battle/GameRules.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "data/AchievementProgress.h"
#include "data/CurrencySpentReason.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "data/TextStyles.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "framework/core/MainDispatchQueue.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/analytics/AnalyticsManager.h"
#include "labels/GxLabelTTF.h"
#include "party/Group.h"
#include "scenes/LevelEndBackground.h"
#include "scenes/LevelEndScene.h"
#include "scenes/LevelEndXpBar.h"
#include "scenes/LevelUpEffect.h"
#include "scenes/LoadingSceneGame.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "services/AnalyticsSubjects.h"
#include "shop/ArenaRewardBox.h"
#include "services/GameAnalytics.h"
#include "sound/SoundSystem.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/battle/GameSceneTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "transitions/GxTransitionFade.h"
#include "ui/MenuButton.h"
#include "ui/MenuButtonCosts.h"
#include "ui/UiStack.h"

namespace vorrak::test {
namespace level_end_scene_flow_test {

// Fixed answers for the analytics. They stay switched on because the tests count the hits that
// reach the file.
struct LevelEndAnalyticsProfile : IAnalyticsProfile {
  int getPlayerLevel() const override { return 1; }
  bool isAnalyticsEnabled() const override { return true; }
  int getGameMode() const override { return 2; }
};

/// A two-sided battle of the battle scene's tests (the person red, the computer blue) ending in
/// the level end, whose next scenes are the recording doubles; analytics hits go to a file and
/// the roster holds four starting heroes.
class LevelEndSceneFlowTest : public GameSceneTest {
 protected:
  // The hit file and the profile are set before `configure`, and the queue is drained so that
  // nothing posted during the setup is left for the test. The party is purged after the roster is
  // filled, so that the next instance is made with these four heroes. Experience (item 0) and gold
  // (item 1) start at zero, which lets the tests compare plain totals.
  void SetUp() override {
    GameSceneTest::SetUp();
    zqplatform::serviceSettings().analyticsHitFile = files.file("hits.jsonl");
    GameAnalytics::setProfile(&analyticsProfile);
    GameAnalytics::configure();
    zqplatform::MainDispatchQueue::drain();
    levelStores().units = std::vector<UnitData>(4);
    for (int i = 0; i < 4; ++i) {
      levelStores().units[static_cast<size_t>(i)].id = "hero" + std::to_string(i);
      levelStores().units[static_cast<size_t>(i)].role = 1;
    }
    Group::purgeInstance();
    profile()->setPlayerLevel(1);
    profile()->getInventory()->setCount(0, 0);
    profile()->getInventory()->setCount(1, 0);
  }
  // Works from the top down: the level end goes first because it was shown over the battle scene,
  // which the base class takes down last. The analytics profile is a member of the fixture, so the
  // global pointer to it must be cleared before the fixture dies. The queue is drained while the
  // hit file is still set.
  void TearDown() override {
    dropLevelEnd();
    GameAnalytics::enterRootScreen("");
    GameAnalytics::setProfile(nullptr);
    zqutil::AnalyticsManager::purgeInstance();
    zqplatform::MainDispatchQueue::drain();
    zqplatform::serviceSettings().analyticsHitFile.clear();
    Group::purgeInstance();
    levelStores().units.clear();
    // The gold display's count-up sound makes the sound system; it goes with the test.
    SoundSystem::purgeInstance();
    GameSceneTest::TearDown();
  }
  static PlayerProfile* profile() { return PlayerProfile::getInstance(); }

  // Must run before `show`, `addHeroes` and `loadQuests`, which use the scene or its players. The
  // slot is set on the finished scene, and together with the level id it decides how the level end
  // behaves.
  void battle(int slot = kCampaignSlot, const std::string& levelId = "test_level") {
    LevelData::Handle level = makeLevel({{"red", 0}, {"blue", 2}});
    level->levelId = levelId;
    build(level);
    scene->setSavegameSlot(slot, 0);
  }
  /// The level end over the battle, as the battle scene shows it.
  void show(int mode) {
    // Mode 0 is a victory, while 1 and 2 are the two ways of losing that the tests tell apart. The
    // extra reference keeps the pointer valid after the director has let the scene go, and
    // `dropLevelEnd` gives it back. A failed assertion leaves only this function, not the test
    // that called it.
    levelEnd = LevelEndScene::create(scene, player(0), mode);
    ASSERT_NE(levelEnd, nullptr);
    levelEnd->retain();
    director->replaceScene(levelEnd->createTransition());
    run(2);
  }
  // May be called twice: the pointer is cleared at the end, so the call from `TearDown` does
  // nothing when the test has already dropped the screen.
  void dropLevelEnd() {
    if (!levelEnd) return;
    // A running transition is given up to 120 frames to finish, so that the empty scene does not
    // replace it halfway.
    for (int i = 0; i < 120 && dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene()); ++i) frame();
    director->replaceScene(gx::GxScene::create());
    run(2);
    levelEnd->cleanup();  // its pending actions hold it
    GX_SAFE_RELEASE_NULL(levelEnd);
  }
  /// Frames, tapping through the banner and the panel drops, until the step is reached. Step 12
  /// lasts no frame when a line is to show: its first frame of step 13 counts as reaching it.
  void runToStep(int step, int frames = 3000) {
    // Only an exact match counts, so a step that was already passed is never reached and the
    // assertion fails after the last frame.
    auto reached = [&] { return levelEnd->getStep() == step || (step == 12 && levelEnd->getStep() == 13); };
    for (int i = 0; i < frames && !reached(); ++i) {
      const int now = levelEnd->getStep();
      if (now == 1 || now == 4 || now == 6 || now == 11) levelEnd->onTap();
      // A tap can move the step at once, as from 1 to 2. Without this second check the next frame
      // could carry the screen past the wanted step.
      if (reached()) break;
      frame();
    }
    ASSERT_TRUE(reached()) << levelEnd->getStep();
  }
  /// A quest file in the test's folder, loaded by the battle and its instant quests started.
  void loadQuests(const std::string& quests) {
    const std::string path = files.file("quests.xml");
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before the handler reads it.
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<questdb>" << quests << "</questdb>\n";
    ASSERT_TRUE(scene->getQuestHandler()->loadQuestFile(path));
    // Instant quests without objectives succeed here, while those with a `<false/>` objective stay
    // unfulfilled. The frames let the results settle before the level end asks for them.
    scene->getQuestHandler()->startInstantQuests();
    run(2);
  }
  /// Red units of the roster heroes, the first `fallen` of them dead.
  void addHeroes(int count, int fallen) {
    // Unit i stands in column i and uses roster entry i, so the count must not exceed the four
    // entries made in `SetUp`. With a count of 4 and 4 fallen the whole party is dead.
    for (int i = 0; i < count; ++i) {
      Unit* unit = addUnit(player(0), i, 0);
      unit->setDataIndex(i);
      if (i < fallen) unit->setState(4);
    }
  }
  /// The analytics hits so far whose text holds the part.
  int countHits(const std::string& part) {
    // Posted hits are run first, or the newest ones would be missing from the file. The result
    // counts lines, so a hit that holds the text twice still counts once.
    zqplatform::MainDispatchQueue::drain();
    std::ifstream file(files.file("hits.jsonl"));
    int found = 0;
    for (std::string line; std::getline(file, line);) found += line.find(part) != std::string::npos;
    return found;
  }
  /// After a frame: the running scene fades to the target.
  bool replacedWithFadeTo(gx::GxScene* target) {
    // Tells only that the fade has begun. The target becomes the running scene after more frames.
    frame();
    auto* fade = dynamic_cast<gx::GxTransitionFade*>(director->getRunningScene());
    return fade && fade->getInScene() == target;
  }

  gxtest::TempDir files;
  LevelEndAnalyticsProfile analyticsProfile;
  LevelEndScene* levelEnd = nullptr;  ///< retained
};

// Follows a victory from the first frame: the start message comes at once, the result about half a
// second later, and a tap cuts the banner short. Both heroes share one definition and the
// achievement still rises by 2, so it counts units and not different characters.
TEST_F(LevelEndSceneFlowTest, StartsOverTheBattleAndATapSkipsTheBanner) {
  battle();
  levelStores().units[0].id = "27828bdc-386b-4e56-b274-ca11c269a163";
  addHeroes(2, 0);
  for (int i = 0; i < 2; ++i) units[static_cast<size_t>(i)]->setDataIndex(0);
  listen("bus", {kMsgLevelEndSceneStarts, kMsgLevelEnds});
  registerSteppedAchievement("grp.com.zq.vorrakfree.timeofneed", 100);
  const uint32_t before = findAchievement("grp.com.zq.vorrakfree.timeofneed")->progress;
  show(0);
  EXPECT_TRUE(scene->isLevelEndShown()) << "the battle ignores further ends";
  EXPECT_EQ(logged("bus"), (Log{"bus:13"}));
  EXPECT_EQ(levelEnd->getStep(), 0);
  EXPECT_EQ(findAchievement("grp.com.zq.vorrakfree.timeofneed")->progress, before + 2);

  // Half a second takes the screen from step 0 to the banner in step 1, the first step in which
  // the tests tap.
  runSeconds(0.5);
  run(2);  // the posted result arrives
  EXPECT_EQ(logged("bus"), (Log{"bus:13", "bus:12"}));
  EXPECT_EQ(levelEnd->getStep(), 1);
  EXPECT_NE(dynamic_cast<LevelEndTransitionScene*>(director->getRunningScene()), nullptr) << "over the battle";

  levelEnd->onTap();
  EXPECT_EQ(levelEnd->getStep(), 2);
  ASSERT_NE(levelEnd->getBackground(), nullptr);
  EXPECT_EQ(levelEnd->getBackground()->getOpacity(), 255);
  // Three frames are enough to go from step 2 to step 7 or beyond, because steps 4 to 6 belong to
  // the defeat panel.
  run(3);
  EXPECT_EQ(director->getRunningScene(), levelEnd) << "the battle has been left behind";
  EXPECT_GE(levelEnd->getStep(), 7) << "a victory has no defeat panel";
}

// The same button is pressed twice, first with an empty purse and then with enough gold. The price
// is 2000 + 4 × 1000 = 6000.
TEST_F(LevelEndSceneFlowTest, ADefeatOffersAPaidReviveAndTheShopWhenShortOfGold) {
  battle();
  addHeroes(4, 4);
  listen("bus", {kMsgCurrencyChanged, kMsgLevelEndShown});
  show(2);
  runToStep(5);
  EXPECT_EQ(levelEnd->getRevivePrice(), 6000) << "2000 and 1000 for each fallen hero";
  ASSERT_NE(levelEnd->getReviveButton(), nullptr);
  EXPECT_EQ(levelEnd->getReviveButton()->getPrice(), 6000);
  EXPECT_EQ(levelEnd->getSurrenderButton()->getButtonState(), MenuButton::Normal);

  levelEnd->onRevivePressed(levelEnd->getReviveButton());
  run(3);
  // Message 242 is the only one so far. Message 235 must stay away while nothing has been paid and
  // comes exactly once after the paid revive.
  EXPECT_EQ(logged("bus"), (Log{"bus:242"}));
  EXPECT_NE(levelEnd->getUiStack()->getTopState(), nullptr) << "the shop popup opened";
  EXPECT_EQ(levelEnd->getStep(), 5);
  EXPECT_TRUE(logged("bus:235").empty());

  // The gold goes into the profile, and the player's total shows what is left of it: 6500 - 6000 =
  // 500.
  profile()->getInventory()->setCount(1, 6500);
  levelEnd->onRevivePressed(levelEnd->getReviveButton());
  EXPECT_EQ(player(0)->getInventory()->getTotalCount(1), 500u);
  EXPECT_TRUE(replacedWithFadeTo(scene)) << "back to the battle";
  // Lets the fade run out, so that the battle itself is the running scene again and not the
  // transition around it.
  runSeconds(1.2);
  EXPECT_EQ(logged("bus:235").size(), 1u);
  EXPECT_EQ(director->getRunningScene(), scene);
}

// With two fallen heroes the usual price would be 2000 + 2 × 1000 = 4000, so the 0 comes from the
// level id. The purse is empty as well, which shows that a free revive does not lead to the shop.
TEST_F(LevelEndSceneFlowTest, OnASpecialMapSurrenderIsDisabledAndReviveIsFree) {
  battle(kCampaignSlot, "fa4675f1-ab67-455e-aa2d-50ed2ffe8b18");
  addHeroes(2, 2);
  show(2);
  runToStep(5);
  EXPECT_EQ(levelEnd->getReviveButton()->getPrice(), 0);
  EXPECT_EQ(levelEnd->getSurrenderButton()->getButtonState(), MenuButton::Disabled);
  // The handler is called directly, past the button's own touch handling, so it has to look at the
  // button's state itself.
  levelEnd->onSurrenderPressed(levelEnd->getSurrenderButton());
  EXPECT_EQ(levelEnd->getStep(), 5) << "a disabled surrender does nothing";

  levelEnd->onRevivePressed(levelEnd->getReviveButton());
  EXPECT_TRUE(replacedWithFadeTo(scene)) << "free, whatever the purse";
}

// Surrendering moves from the defeat panel in step 5 to step 6 and on through the rewards. At the
// end the level end no longer holds the battle scene, the defeat's mode 2 is stored for the world
// map, and the hit for the rewards has been sent once.
TEST_F(LevelEndSceneFlowTest, SurrenderLeavesTheBattleForTheRewardsAndTheWorldMapWithTheBookmark) {
  battle();
  addHeroes(1, 1);
  show(2);
  runToStep(5);
  levelEnd->onSurrenderPressed(levelEnd->getSurrenderButton());
  EXPECT_EQ(levelEnd->getStep(), 6);
  runToStep(16);
  EXPECT_EQ(levelEnd->getGameScene(), nullptr);
  ASSERT_NE(levelEnd->getReplayButton(), nullptr) << "a defeat outside the arena can be replayed";
  ASSERT_NE(levelEnd->getContinueButton(), nullptr);
  EXPECT_EQ(profile()->getWorldMapMode(), 2);
  EXPECT_EQ(countHits("LevelEndRewards"), 1);
  levelEnd->onContinuePressed(levelEnd->getContinueButton());
  EXPECT_EQ(logged("world map"), (Log{"world map 2 with bookmark"}));
}

// The next scene by slot, result, next battle and cutscene; each made through the battle's
// services, whose doubles log what they are asked for.
TEST_F(LevelEndSceneFlowTest, TheNextSceneFollowsTheSlotTheResultAndWhatComesNext) {
  // One row per route. `expected` lists the scenes in the order they are asked for, so the
  // cutscene row names the cutscene first and the map after it.
  struct Case {
    const char* name;
    int slot;
    int mode;
    bool nextBattle;
    const char* cinematic;
    Log expected;
  };
  const std::vector<Case> cases = {
      {"arena victory", kArenaSlot, 0, false, "", {"main menu"}},
      {"arena defeat", kArenaSlot, 2, false, "", {"main menu"}},
      {"campaign victory", kCampaignSlot, 0, false, "", {"world map 3"}},
      {"campaign failure", kCampaignSlot, 1, false, "", {"world map 2 with bookmark"}},
      {"with a cutscene", kCampaignSlot, 0, false, "outro", {"cinematic outro", "world map 3"}},
  };
  battle();
  // All rows share one battle. The log and the battle's mark that its end was shown are therefore
  // reset before each new level end is made.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    scene->setLevelEndShown(false);
    scene->setSavegameSlot(c.slot, 0);
    // These level ends are never handed to the director, so only the route is worked out and
    // nothing is presented. That is also why each one is cleaned up by hand.
    LevelEndScene* made = LevelEndScene::create(scene, player(0), c.mode);
    ASSERT_NE(made, nullptr);
    made->setCinematicName(c.cinematic);
    // The cutscene name and the next battle are set before the rewards are computed, and the
    // creator is asked for afterwards.
    made->computeRewards(scene);
    SceneCreator next = made->getNextSceneCreator();
    ASSERT_TRUE(next);
    EXPECT_NE(next(), nullptr);
    // A cutscene passes the scene that follows it to the services. Calling that creator here logs
    // the second entry, "world map 3" after "cinematic outro". It is then cleared so that the next
    // row does not run it again.
    if (services.nextScene) services.nextScene();
    services.nextScene = nullptr;
    made->cleanup();
    Log scenes;
    // Keeps only the entries for scenes, since the battle and its services log other things too.
    for (const std::string& entry : log) {
      if (entry.rfind("main menu", 0) == 0 || entry.rfind("world map", 0) == 0 || entry.rfind("cinematic", 0) == 0)
        scenes.push_back(entry);
    }
    EXPECT_EQ(scenes, c.expected);
  }
  // A next battle goes to its loading, which the screens give; the doubles have none.
  LevelEndScene* made = LevelEndScene::create(scene, player(0), 0);
  made->setNextBattle(GameStartParameters::create(scene->getLevel()));
  made->computeRewards(scene);
  EXPECT_FALSE(made->getNextSceneCreator()) << "the battle services' loader, empty in the doubles";
  made->cleanup();
}

// The screen is brought to its last step with the usual doubles, and only then are the services
// swapped for a plain set without scene creators. The press must leave the screen and its step as
// they are and keep the button clickable, or the player would be stuck.
TEST_F(LevelEndSceneFlowTest, AMissingNextSceneIsLoggedAndTheButtonsStayLive) {
  battle();
  show(0);
  runToStep(16);
  GameSceneServices plain;
  ServiceScope<GameSceneServices> noScenes(&plain);
  levelEnd->onContinuePressed(levelEnd->getContinueButton());
  run(2);
  EXPECT_EQ(director->getRunningScene(), levelEnd);
  EXPECT_EQ(levelEnd->getStep(), 16);
  EXPECT_TRUE(levelEnd->getContinueButton()->isClickable());
}


/// What the presentation writes to the profile, frame by frame: "xp N" and "level N" on change.
class LevelEndRewardsTest : public LevelEndSceneFlowTest {
 protected:
  // The sheet holds the reward screen's effects. The two texts go into the shared text table, so
  // that the quest lines can be told apart by their wording, and `TearDown` takes them out again.
  void SetUp() override {
    LevelEndSceneFlowTest::SetUp();
    solvane::loadSpriteSheet("gfx/reward_screen/effects", nullptr, false);
    getTextTable()["T_TEST_DONE"] = "Quest done";
    getTextTable()["T_TEST_MISSED"] = "Quest missed";
  }
  void TearDown() override {
    getTextTable().erase("T_TEST_DONE");
    getTextTable().erase("T_TEST_MISSED");
    LevelEndSceneFlowTest::TearDown();
  }
  static int64_t xpFor(int level) { return static_cast<int64_t>(GameConfig::computeXpForLevel(level)); }
  /// Runs to the end of the lines, noting the profile's changes and every effect shown.
  void present(int frames = 6000) {
    // The starting values are read here, so changes made before the call are not noted. Experience
    // is compared before the level in each frame, which puts "xp" ahead of "level" when both
    // change in the same frame.
    int64_t xp = static_cast<int64_t>(profile()->getInventory()->getCount(0));
    int level = profile()->getPlayerLevel();
    gx::GxNode* effect = nullptr;
    for (int i = 0; i < frames && levelEnd->getStep() != 16; ++i) {
      const int step = levelEnd->getStep();
      // Taps only in the banner and panel steps. The reward lines in steps 12 and 13 are left to
      // play out, because a tap there would remove an effect or grant everything at once.
      if (step == 1 || step == 4 || step == 6 || step == 11) levelEnd->onTap();
      frame();
      const int64_t nowXp = static_cast<int64_t>(profile()->getInventory()->getCount(0));
      // The assignment inside the call updates the remembered value and formats it in one go, so
      // each change is noted once.
      if (nowXp != xp) changes.push_back("xp " + std::to_string(xp = nowXp));
      if (profile()->getPlayerLevel() != level) changes.push_back("level " + std::to_string(level = profile()->getPlayerLevel()));
      // An effect stays on screen for many frames, so it is noted only when the pointer differs
      // from the last one seen.
      if (levelEnd->getCurrentEffect() && levelEnd->getCurrentEffect() != effect) {
        effect = levelEnd->getCurrentEffect();
        effects.push_back(dynamic_cast<LevelUpEffect*>(effect) ? "level up" : "unlock");
      }
    }
    ASSERT_EQ(levelEnd->getStep(), 16);
  }
  Log changes;
  Log effects;
};

// The player goes from level 1 with no experience to 10 points past the threshold of level 3. The
// grant stops at each threshold, where the level rises, before the rest is added, which gives five
// changes in all.
TEST_F(LevelEndRewardsTest, EnemyExperienceCrossingTwoLevelsFillsTheBarTwiceWithALevelUpEach) {
  battle();
  player(0)->getInventory()->setCount(0, static_cast<uint64_t>(xpFor(3) + 10));
  show(0);
  present();
  EXPECT_EQ(changes, (Log{"xp " + std::to_string(xpFor(2)), "level 2", "xp " + std::to_string(xpFor(3)), "level 3",
                          "xp " + std::to_string(xpFor(3) + 10)}));
  EXPECT_EQ(effects, (Log{"level up", "level up"}));
  ASSERT_NE(levelEnd->getXpBar(), nullptr);
  // The bar shows only the part within the current level: 10 points of the distance from level 3
  // to level 4.
  EXPECT_NEAR(levelEnd->getXpBar()->getProgress(), 10.0f / static_cast<float>(xpFor(4) - xpFor(3)), 1e-4);
  EXPECT_TRUE(levelEnd->areResultsSaved());
}

// Two enemies stand on the field and one is killed, so the line must hold the reward for a single
// kill. The amount comes from the same loot formula that the battle uses, with a base of 40, and
// is paid as experience and not as gold.
TEST_F(LevelEndRewardsTest, AnEnemyKilledInTheBattleIsPaidAsTheFirstLine) {
  battle();
  levelStores().units[3].goldBase = 40;  // the enemies' definition
  addHeroes(1, 0);
  Unit* hero = units[0];
  Unit* enemies[] = {addUnit(player(1), 4, 4), addUnit(player(1), 5, 4)};
  for (Unit* enemy : enemies) enemy->setDataIndex(3);
  startBattle();
  ASSERT_EQ(active(), player(0));
  enemies[0]->die(hero);
  run(2);
  const uint64_t reward = GameConfig::computeGoldLoot(40, 0);
  ASSERT_EQ(player(0)->getInventory()->getCount(0), reward);

  show(0);
  // Step 12 is the point where the lines are complete but not yet worked through.
  runToStep(12);
  // A copy, so that the amounts are still at hand once the presentation has gone through the
  // scene's lines.
  const std::vector<LevelEndScene::Reward> lines = levelEnd->getRewards();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].id, 1);
  EXPECT_EQ(lines[0].text, getLocalizedText("T_GAME_LEVELEND_REWARDSCREEN_XP_ENEMIES"));
  EXPECT_EQ(lines[0].xp, static_cast<int64_t>(reward));
  EXPECT_EQ(lines[0].gold, 0);
  present();
  EXPECT_EQ(changes, (Log{"xp " + std::to_string(reward)}));
}

// At level 50 the 500 points from the battle make no line at all, so there is nothing to present
// and the profile stays as it was.
TEST_F(LevelEndRewardsTest, AtTheHighestLevelExperienceIsDropped) {
  battle();
  profile()->setPlayerLevel(50);
  profile()->getInventory()->setCount(0, static_cast<uint64_t>(xpFor(50)));
  player(0)->getInventory()->setCount(0, 500);
  show(0);
  present();
  // The streamed part is evaluated only when the check fails, and then there is a first element to
  // read.
  EXPECT_TRUE(changes.empty()) << changes.front();
  EXPECT_TRUE(levelEnd->getRewards().empty());
}

// Three quests cover the three cases: one won, one missed and hidden, one missed but shown. The
// amounts are compared with the lines themselves and not with the numbers in the quest file, so
// the test does not depend on any scaling of rewards.
TEST_F(LevelEndRewardsTest, QuestLinesShowWonAndMissedRewardsAndAnOwnedCharacterIsNoNews) {
  battle();
  loadQuests(
      "<quest id='won' start='instant' title='T_TEST_DONE'><reward gold='100' unlock_character='hero0'/></quest>"
      "<quest id='hidden' start='instant' title='T'><objectives><false/></objectives>"
      "<reward gold='7' hide_when_failed='true'/></quest>"
      "<quest id='missed' start='instant' title='T'><objectives><false/></objectives>"
      "<reward message='T_TEST_MISSED' gold='300' xp='40' hide_when_failed='false'/></quest>");
  ASSERT_TRUE(scene->getQuestHandler()->isQuestSucceeded("won"));
  show(0);
  // The frames cannot be registered earlier, because they would be lost in the purge. Step 12 is
  // where the lines begin, so they have to be there by then.
  runToStep(9);
  // The card's frames, after the purge: a paper of 200 × 60 with value boxes 16 high.
  registerFrame("reward_screen_paper", gx::GxSize(200, 60));
  registerFrame("lvl_frame", gx::GxSize(60, 16));
  registerFrame("quest_check_gfx", gx::GxSize(16, 16));
  runToStep(12);
  const std::vector<LevelEndScene::Reward> lines = levelEnd->getRewards();
  ASSERT_EQ(lines.size(), 2u) << "the hidden missed quest is not listed";
  EXPECT_EQ(lines[0].text, "Quest done");
  EXPECT_TRUE(lines[0].applies);
  EXPECT_EQ(lines[1].text, "Quest missed");
  EXPECT_FALSE(lines[1].applies);
  EXPECT_EQ(levelEnd->getQuestGold(), lines[0].gold + lines[1].gold) << "a missed quest's gold counts too";

  // Waits until the won line is on the card and then lets it settle for 0.6 s. Its height is the
  // reference for the missed line, which has no value boxes below it and so sits lower.
  const float textYWithValues = [&] {
    // Comparing with a `std::string` compares the characters, where two plain C strings would
    // compare addresses.
    for (int i = 0; i < 600 && levelEnd->getRewardTextLabel()->getString() != std::string("Quest done"); ++i) frame();
    runSeconds(0.6);
    return levelEnd->getRewardTextLabel()->getPositionY();
  }();
  present();
  EXPECT_STREQ(levelEnd->getRewardTextLabel()->getString(), "Quest missed");
  EXPECT_GT(textYWithValues, levelEnd->getRewardTextLabel()->getPositionY()) << "a missed line is centred";
  EXPECT_TRUE(levelEnd->getCheckMissed()->isVisible());
  EXPECT_FALSE(levelEnd->getCheckDone()->isVisible());
  EXPECT_FALSE(levelEnd->getXpFrame()->isVisible());
  EXPECT_FALSE(levelEnd->getGoldFrame()->isVisible());
  EXPECT_EQ(profile()->getInventory()->getCount(1), static_cast<uint64_t>(lines[0].gold)) << "only the won gold";
  // The 40 points of the missed quest are not granted, although its gold is part of the total that
  // the analytics report.
  EXPECT_EQ(profile()->getInventory()->getCount(0), 0u);
  EXPECT_TRUE(effects.empty()) << "hero0 was in the party already";
  EXPECT_EQ(countHits("MapQuestRewards"), 1);
  EXPECT_EQ(countHits(std::to_string(lines[0].gold + lines[1].gold)), 1);
  // The frame cache is shared by the whole process, so these frames would change the layout in
  // later tests.
  for (const char* frame : {"reward_screen_paper", "lvl_frame", "quest_check_gfx"}) {
    gx::GxSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFrameByName(frame);
  }
}

// A tap has two meanings, depending on what is on screen: with an effect showing it removes just
// that effect, otherwise it grants all the lines that are left. The role is changed before the
// party is first asked for, so that hero3 starts out locked.
TEST_F(LevelEndRewardsTest, ATapOnAnEffectRemovesItAndATapOnALineGrantsEverything) {
  levelStores().units[3].role = 6;  // bought: locked until a quest gives it
  battle();
  loadQuests("<quest id='won' start='instant' title='T_TEST_DONE'><reward xp='5' unlock_character='hero3'/></quest>");
  player(0)->getInventory()->setCount(0, static_cast<uint64_t>(xpFor(2) + 10));
  ASSERT_FALSE(Group::getInstance()->isCharacterUnlocked("hero3"));
  show(0);
  runToStep(12);
  // The enemies' line comes first, so the last one belongs to the quest. Its amount is read here
  // because the list is empty later.
  const int64_t questXp = levelEnd->getRewards().back().xp;

  // The first line crosses the threshold of level 2, which brings up the level-up effect while the
  // screen is still in step 12.
  for (int i = 0; i < 2000 && !dynamic_cast<LevelUpEffect*>(levelEnd->getCurrentEffect()); ++i) frame();
  LevelUpEffect* effect = dynamic_cast<LevelUpEffect*>(levelEnd->getCurrentEffect());
  ASSERT_NE(effect, nullptr);
  // Held so that its parent can still be checked after the tap has taken it off the screen.
  effect->retain();
  levelEnd->onTap();
  EXPECT_EQ(effect->getParent(), nullptr);
  effect->release();
  EXPECT_EQ(levelEnd->getCurrentEffect(), nullptr);
  EXPECT_EQ(levelEnd->getStep(), 12);
  EXPECT_EQ(profile()->getPlayerLevel(), 2);
  EXPECT_EQ(levelEnd->getRewards().size(), 2u) << "only the effect went";

  // Step 13 without an effect means that a line is being shown, which is the state the second tap
  // needs.
  for (int i = 0; i < 600 && levelEnd->getStep() != 13; ++i) frame();
  ASSERT_EQ(levelEnd->getCurrentEffect(), nullptr);
  levelEnd->onTap();
  EXPECT_TRUE(levelEnd->getRewards().empty());
  EXPECT_EQ(profile()->getInventory()->getCount(0), static_cast<uint64_t>(xpFor(2) + 10 + questXp));
  EXPECT_TRUE(Group::getInstance()->isCharacterUnlocked("hero3")) << "unlocked without its effect";
  EXPECT_TRUE(levelEnd->getCharactersToUnlock().empty());
  // Running on to the end must not bring back the unlock effect that the tap skipped.
  present();
  EXPECT_TRUE(effects.empty());
}

// Pressed in the middle of the first line, when its 50 points are not yet fully counted up.
// Leaving must still grant the full amount, report it once and store the victory's mode 0.
TEST_F(LevelEndRewardsTest, ContinueDuringTheLinesGrantsSavesOnceAndLeaves) {
  battle();
  player(0)->getInventory()->setCount(0, 50);
  show(0);
  runToStep(13);
  levelEnd->onContinuePressed(levelEnd->getContinueButton());
  EXPECT_EQ(profile()->getInventory()->getCount(0), 50u);
  EXPECT_EQ(countHits("MapQuestRewards"), 1);
  EXPECT_EQ(logged("world map"), (Log{"world map 3"}));
  EXPECT_EQ(profile()->getWorldMapMode(), 0);
}

// The app may be closed while in the background, so the message grants what is left at once. The
// hit count stays at 1 through the normal end and the continue button, which shows that the saving
// is done only once.
TEST_F(LevelEndRewardsTest, GoingToTheBackgroundSavesOnceAndTheEndOfTheScreenSavesNoMore) {
  battle();
  player(0)->getInventory()->setCount(0, 50);
  show(0);
  runToStep(12);
  send(Message(kMsgAppBackground));
  EXPECT_TRUE(levelEnd->getRewards().empty());
  EXPECT_EQ(countHits("MapQuestRewards"), 1);
  present();
  levelEnd->onContinuePressed(levelEnd->getContinueButton());
  EXPECT_EQ(countHits("MapQuestRewards"), 1);
}

// Two battles in turn. After the first, the campaign slot holds the start of the next battle.
// After the second, which has none, the slot file is gone and the result is stored for the world
// map.
TEST_F(LevelEndRewardsTest, ANextBattleTakesOverTheSlotFileElseTheSlotGoes) {
  LevelData::Handle next = makeLevel({{"red", 0}, {"blue", 2}});
  next->levelId = "next_level";
  // The level has to be in the store, so that the bookmark read back from the file leads to this
  // same level.
  levelStores().levels.push_back(next);
  battle();
  const std::string slotFile = SaveGames::getSlotFileName(kCampaignSlot);
  show(0);
  // Set after the screen is shown but before its results are saved, since the saving is what looks
  // at it.
  levelEnd->setNextBattle(GameStartParameters::create(next));
  runToStep(16);
  BookmarkSavegame saved = BookmarkSavegame::fromDataChunk(DataChunk::loadFromFile(slotFile));
  ASSERT_NE(saved.getParameters(), nullptr);
  EXPECT_EQ(saved.getParameters()->level, next);
  EXPECT_EQ(profile()->getWorldMapMode(), -1) << "the result is not stored while the campaign goes on";
  // The screen goes before the battle scene it was shown over. Both must be gone before a second
  // battle is built in the same test.
  dropLevelEnd();
  dropScene();
  levelStores().levels.clear();

  battle();
  show(1);
  runToStep(16);
  EXPECT_FALSE(SaveGames::slotExists(kCampaignSlot));
  EXPECT_EQ(profile()->getWorldMapMode(), 1);
}

// The campaign and its restart bookmark are written first, so that a replay using the wrong slot
// would have a file to overwrite. The replay must start afresh in the multiplayer slot and not
// resume.
TEST_F(LevelEndRewardsTest, AReplayedTwoPlayerBattleStaysInItsOwnSlot) {
  LevelData::Handle level = makeLevel({{"red", 0}, {"blue", 0}});
  levelStores().levels.push_back(level);
  build(level, false);
  scene->setSavegameSlot(kMultiplayerSlot, 0);
  ASSERT_TRUE(BookmarkSavegame::saveToSlot(kCampaignSlot, 0, BookmarkSavegame(GameStartParameters::create(level))));
  ASSERT_TRUE(BookmarkSavegame::saveToSlot(kCampaignRestartSlot, 0, BookmarkSavegame(GameStartParameters::create(level))));
  const std::string campaignFile = SaveGames::getSlotFileName(kCampaignSlot);
  // Time and size are both kept, because a rewrite within the clock's resolution could leave the
  // time unchanged.
  const auto campaignTime = std::filesystem::last_write_time(campaignFile);
  const auto campaignSize = std::filesystem::file_size(campaignFile);
  show(1);
  runToStep(16);
  ASSERT_NE(levelEnd->getReplayButton(), nullptr);
  levelEnd->onReplayPressed(levelEnd->getReplayButton());
  frame();
  auto* fade = dynamic_cast<gx::GxTransitionFade*>(director->getRunningScene());
  ASSERT_NE(fade, nullptr);
  auto* loading = dynamic_cast<LoadingSceneGame*>(fade->getInScene());
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getSlot(), kMultiplayerSlot);
  EXPECT_FALSE(loading->isResume());
  EXPECT_EQ(std::filesystem::last_write_time(campaignFile), campaignTime);
  EXPECT_EQ(std::filesystem::file_size(campaignFile), campaignSize);
  levelStores().levels.clear();
}

/// An arena battle on the tutorial arena's table of two waves, restored with `waves` cleared.
class LevelEndArenaTest : public LevelEndSceneFlowTest {
 protected:
  // The arena tables come from the real resources, so their folder is put first in the search
  // paths. The cached entries are purged because a name looked up earlier would keep its old
  // result.
  void SetUp() override {
    LevelEndSceneFlowTest::SetUp();
    gx::GxFileUtils* fileUtils = gx::GxFileUtils::sharedFileUtils();
    searchPaths = fileUtils->getSearchPaths();
    std::vector<std::string> paths = searchPaths;
    paths.insert(paths.begin(), VORRAK_RESOURCE_DIR "/");
    fileUtils->setSearchPaths(paths);
    fileUtils->purgeCachedEntries();
  }
  // The reward box creator is static and may hold a reference to a local variable of a test, so it
  // is cleared before anything else runs.
  void TearDown() override {
    LevelEndScene::setArenaRewardBoxCreator(nullptr);
    LevelEndSceneFlowTest::TearDown();
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths(searchPaths);
    gx::GxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }
  // The rules are filled in before the scene is built from them. An empty reward table leaves that
  // rule unset, which the tests use for an arena without a reward box.
  void arenaBattle(int waves, bool endless, const std::string& rewardTable = "") {
    const std::string table = "data/arena/proving_grounds_waves.csv";
    auto parameters = GameStartParameters::create(makeLevel({{"red", 0}, {"blue", 2}}));
    parameters->rules.getProperties().setValue(GameRules::kEncounterTable, table);
    if (!rewardTable.empty()) parameters->rules.getProperties().setValue("RewardTable", rewardTable);
    if (endless) parameters->rules.getProperties().setValue(GameRules::kIsEndlessArena, "1");
    build(parameters);
    scene->setSavegameSlot(kArenaSlot, 0);
    // Builds a saved arena record by hand, so a run with waves already cleared needs no fighting.
    // The values must be written in the order in which the arena reads them, and the wave number
    // checked below shows that they arrived in the right place.
    DataChunk* record = DataChunk::create(kArenaChunk, 0);
    DataChunkOutputStream& out = *record->getOutputStream();
    out.writeString(table);
    out.writeInt(1);  // running
    out.writeInt(0);
    out.writeInt(waves);
    out.writeInt(0);
    out.writeShort(0);
    out.writeShort(0);
    scene->startArena(record);
    ASSERT_NE(scene->getArenaHandler(), nullptr);
    ASSERT_EQ(scene->getArenaHandler()->getWaveNumber(), waves);
  }

  std::vector<std::string> searchPaths;
};

// Runs on both sides of the limit: 9 waves give no box and a continue button, 10 give the box and
// no button. Each round drops the screen and the battle so that the next starts fresh.
TEST_F(LevelEndArenaTest, AnEndlessRunNeedsTenWavesForTheRewardBox) {
  for (int waves : {9, 10}) {
    SCOPED_TRACE(waves);
    arenaBattle(waves, true);
    show(0);
    runToStep(12);
    EXPECT_TRUE(levelEnd->isArena());
    EXPECT_EQ(levelEnd->showsArenaRewardBox(), waves == 10);
    EXPECT_EQ(levelEnd->getContinueButton() == nullptr, waves == 10) << "the box ends the run instead";
    dropLevelEnd();
    dropScene();
  }
}

TEST_F(LevelEndArenaTest, AfterTheLinesTheRewardBoxTakesOverAndItsCloseLeavesForTheMenu) {
  std::vector<LevelEndScene::ArenaRewardRequest> requests;
  // Stands in for the game's box: it keeps the request and returns an empty node, so the test can
  // close the box itself.
  LevelEndScene::setArenaRewardBoxCreator([&requests](const LevelEndScene::ArenaRewardRequest& request) {
    requests.push_back(request);
    return gx::GxNode::create();
  });
  arenaBattle(2, false);
  show(0);
  runToStep(15, 6000);
  // The box may be asked for some frames after step 15 begins, so the test waits for the request
  // and not for the step alone.
  for (int i = 0; i < 300 && requests.empty(); ++i) frame();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].wavesDefeated, 2);
  EXPECT_FALSE(requests[0].endless);
  EXPECT_EQ(requests[0].uiStack, levelEnd->getUiStack());
  EXPECT_EQ(levelEnd->getContinueButton(), nullptr);
  EXPECT_EQ(levelEnd->getReplayButton(), nullptr) << "after an arena victory neither button exists";
  // Closing is what ends the screen here, since there is no button: the step goes to 16 and the
  // main menu is asked for.
  requests[0].onClosed();
  EXPECT_EQ(levelEnd->getStep(), 16);
  EXPECT_EQ(logged("main menu"), (Log{"main menu"}));
}

// Even with the whole party fallen, an arena goes on to step 7 without offering a revive.
TEST_F(LevelEndArenaTest, AnArenaDefeatShowsNoDefeatPanel) {
  arenaBattle(1, false);
  addHeroes(2, 2);
  show(2);
  runToStep(7);
  EXPECT_EQ(levelEnd->getReviveButton(), nullptr);
  runToStep(16);
  EXPECT_EQ(levelEnd->getReplayButton(), nullptr) << "no replay of an arena battle";
  EXPECT_NE(levelEnd->getContinueButton(), nullptr) << "a lost run has no reward box";
}

// No creator is set here, so the game's own box is made from the reward table. The second run
// leaves the table out, and the screen then reaches its last step and asks for the menu without
// any press.
TEST_F(LevelEndArenaTest, TheGamesRewardBoxTakesOverWithTheArenasTableAndWithoutOneTheScreenEnds) {
  arenaBattle(2, false, "proving_grounds_rewards.csv");
  show(0);
  runToStep(15, 6000);
  ArenaRewardBox* box = nullptr;
  for (int frames = 0; frames < 300 && !box; ++frames) {
    frame();
    // A node without children may have no array at all, so the pointer is checked before it is
    // counted.
    gx::GxArray* children = levelEnd->getChildren();
    for (unsigned i = 0; children && i < children->count() && !box; ++i) {
      box = dynamic_cast<ArenaRewardBox*>(children->objectAtIndex(i));
    }
  }
  ASSERT_NE(box, nullptr) << "the proving grounds' box";
  EXPECT_EQ(levelEnd->getStep(), 15);
  dropLevelEnd();
  dropScene();

  arenaBattle(2, false);
  show(0);
  runToStep(16, 6000);
  EXPECT_EQ(logged("main menu"), (Log{"main menu"})) << "no table: the screen goes on by itself";
}

}  // namespace level_end_scene_flow_test
}  // namespace vorrak::test
