/*
 * Puts a real main menu on screen as the running scene, steps time forward, and checks what a
 * player would see or touch: skeleton clips, button places, captured pixels, refused touches and
 * the scene a fade leads to. A test usually calls show() for a new menu, then ready() if the big
 * buttons must react, and reads the result through track() and fadingTo(). The director, level
 * store, input block count and several managers are shared by the whole process. For that reason
 * the fixture clears the screen first on the way out and resets the shared state after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "battle/Utility.h"
#include "core/DataChunk.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "data/TextureLookup.h"
#include "framework/services/ad/AdManager.h"
#include "framework/services/social/SocialGamingManager.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "scenes/LoadingSceneGame.h"
#include "scenes/MainMenuScene.h"
#include "shop/ArenaSelectionLayer.h"
#include "shop/ArenaSelectionScene.h"
#include "shop/LibraryDelegate.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/scenes/MainMenuTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "transitions/GxTransitionScene.h"
#include "ui/DailyRewards.h"
#include "ui/MenuButton.h"
#include "ui/UiState.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"

namespace vorrak::test {
namespace main_menu_scene_test {

namespace fs = std::filesystem;

/// The menu as the running scene, on a profile and saves of its own, with the menu sheet's
/// small buttons.
class MainMenuSceneTest : public UiProfileTest {
 protected:
  // Set-up goes from the outside in: base profile, quiet start-up, then the sheet. TearDown
  // releases the first two in reverse. The sheet has to be loaded before a test creates its menu.
  void SetUp() override {
    UiProfileTest::SetUp();
    quiet.emplace();
    const std::string sheet = "gfx/menu/menu";
    // A fatal failure here makes the test framework skip the test body, but TearDown still runs,
    // so it has to cope with a null menu.
    ASSERT_TRUE(solvane::loadSpriteSheet(sheet, loadTextureByBaseName(sheet, 0), false));
  }
  void TearDown() override {
    // A fade replaced half-way leaves the scene it leads to entered, and its nodes registered.
    if (dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene())) stepFor(1.1);
    // The empty scene pushes the menu off screen before the managers below are purged. The steps
    // give the director time to carry out the swap, as in show().
    director->replaceScene(gx::GxScene::create());
    step();
    step();
    // A tutorial record left behind would be found by the next test, and the one about a missing
    // tutorial depends on there being none.
    levelStores().levels.clear();
    LibraryDelegate::purgeInstance();
    DailyRewards::purgeInstance();
    zqutil::AdManager::purgeInstance();
    zqutil::SocialGamingManager::purgeInstance();
    quiet.reset();
    UiProfileTest::TearDown();
  }
  /// A new menu on screen, its enter transition over.
  void show() {
    // Calling show() again within a test replaces the menu, and the pointer then refers to the new
    // one. Pointers taken from the earlier menu, such as its buttons, must not be used after that.
    menu = MainMenuScene::create();
    // A failed ASSERT leaves just this helper, not the test that called it, so the test would run
    // on with a null menu.
    ASSERT_NE(menu, nullptr);
    director->replaceScene(MainMenuScene::sceneWithLayer(menu));
    step();
    step();
  }
  /// The start-up popups issued: the big buttons listen.
  void ready() {
    // The start-up delay is one and a half seconds, so 1.6 carries the menu just past it. Call
    // this after show(), because the time counts from the menu's appearance.
    stepFor(1.6);
    ASSERT_TRUE(menu->isMenuReady());
  }
  // Gives the name of the clip now playing on one track. A null node or an idle track gives an
  // empty string, so a comparison fails with a readable message instead of crashing.
  static std::string track(spine::GxSpineSkeletonNode* node, int index) {
    skeletal::Animator::Entry* entry = node ? node->getCurrent(index) : nullptr;
    return entry ? entry->clip().name() : std::string();
  }
  /// The big button's centre on the screen.
  static gx::GxPoint centreOfButton(spine::GxSpineSkeletonNode* button) { return onScreen(button, gx::GxPoint()); }
  /// The scene a running fade leads to, else null.
  gx::GxScene* fadingTo() {
    // During a fade the transition itself is the director's running scene, and the target is
    // reachable just through it. Once the fade has ended this gives null, so ask while it is still
    // running.
    auto* transition = dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene());
    return transition ? transition->getInScene() : nullptr;
  }
  // Writes a minimal battle save holding one string, creating the folders on the way. It returns
  // void because ASSERT macros can't be used in a function that returns a value.
  static void writeSaveFile(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    DataChunk* root = DataChunk::create(kBattleChunk, 0);
    root->getOutputStream()->writeString("battle");
    ASSERT_TRUE(DataChunk::saveToFile(root, path));
  }
  /// The tutorial's level record, findable by its id.
  static LevelData::Handle storeTutorialLevel() {
    // The store and the caller share one record, so a test can later compare handles to prove that
    // this very level was picked. Its text2 comes back as the end of the quest file's path.
    auto level = std::make_shared<LevelData>();
    level->levelId = MainMenuScene::kTutorialLevelId;
    level->text2 = "first_steps.xml";
    levelStores().levels.push_back(level);
    return level;
  }

  MainMenuScene* menu = nullptr;  ///< the running scene holds it
  std::optional<QuietMenuStartup> quiet;
};

// Looks at the menu before and after its start-up delay. The pointers are asserted first because
// the later checks go through them.
TEST_F(MainMenuSceneTest, TheMenuHangsItsLogoAndBigButtonsOnTheBackgroundAndPausesIt) {
  show();
  ASSERT_NE(menu->getMenuSceneNode(), nullptr);
  ASSERT_NE(menu->getLogo(), nullptr);
  ASSERT_NE(menu->getPlayButton(), nullptr);
  ASSERT_NE(menu->getArenaButton(), nullptr);
  EXPECT_EQ(track(menu->getMenuSceneNode(), 0), "pause");
  EXPECT_EQ(track(menu->getLogo(), 0), "idle");
  // A big button plays two clips at once: track 0 carries the lettering's idle and track 1 the
  // button state. Touches are checked on track 1 in the tests below.
  for (spine::GxSpineSkeletonNode* button : {menu->getPlayButton(), menu->getArenaButton()}) {
    EXPECT_EQ(track(button, 0), "idle_font");
    EXPECT_EQ(track(button, 1), "idle_button_font");
    EXPECT_TRUE(button->isRunning()) << "attached to its bone";
  }
  EXPECT_GT(centreOfButton(menu->getPlayButton()).y, centreOfButton(menu->getArenaButton()).y);
  ASSERT_NE(menu->getArenaNewBadge(), nullptr);
  EXPECT_FALSE(menu->getArenaNewBadge()->isVisible()) << "no arena is new on a new profile";
  EXPECT_EQ(menu->getLeftButtons().size(), 4u);
  EXPECT_EQ(menu->getRightButtons().size(), 5u);
  // Reaching the menu is recorded on the profile as soon as it is shown, while the big buttons are
  // still waiting for the start-up delay.
  EXPECT_TRUE(PlayerProfile::getInstance()->isMainMenuReached());
  EXPECT_FALSE(menu->isMenuReady());
  ready();
}

// What a player sees: the dusk sky over the whole window, the gilded play plate and the small
// buttons' faces in their corners.
TEST_F(MainMenuSceneTest, ACaptureShowsTheSceneTheBigButtonsAndTheSmallOnes) {
  show();
  const gxtest::CapturedImage image = captureFrames(2);
  ASSERT_GT(image.width, 0);
  auto dark = [](const unsigned char* pixel) { return pixel[0] < 8 && pixel[1] < 8 && pixel[2] < 8; };
  // The bound is 480 * 320 * 4 / 20 = 30720 near-black pixels. For a capture with four pixels per
  // point that is five percent of the window, which leaves room for dark details in the art.
  EXPECT_LT(countPixels(image, gx::GxRect(0, 0, 480, 320), dark), 480 * 320 * 4 / 20) << "the scene covers the window";
  // Gold means strong red, fair green and little blue. Loose limits keep the check independent of
  // exact shades.
  auto gilded = [](const unsigned char* pixel) { return pixel[0] > 150 && pixel[1] > 90 && pixel[2] < 110; };
  const gx::GxPoint play = centreOfButton(menu->getPlayButton());
  EXPECT_GT(countPixels(image, gx::GxRect(play.x - 50, play.y - 20, 100, 40), gilded), 400);
  auto blue = [](const unsigned char* pixel) { return pixel[2] > 150 && pixel[2] > pixel[0] + 60; };
  MenuButton* facebook = menu->getLeftButtons()[0];
  const gx::GxSize size = facebook->getContentSize();
  // A small button's local origin is its lower left corner, whereas a big button's origin is its
  // centre. So this point starts the rectangle directly, without the subtraction used for the play
  // plate.
  const gx::GxPoint corner = onScreen(facebook, gx::GxPoint());
  EXPECT_GT(countPixels(image, gx::GxRect(corner.x, corner.y, size.width, size.height), blue), 400);
}

// Passes window sizes straight to layoutButtons(), so no real window has to change. Narrow windows
// get a smaller margin and let neighbours overlap by a fifth of the first one's width.
TEST_F(MainMenuSceneTest, TheSmallButtonsCloseUpOnNarrowWindowsAndTheReplayButtonIsRightMostWithoutSocialGaming) {
  show();
  ASSERT_EQ(menu->getRightButtons().size(), 5u);
  // The two network buttons are hidden here, so the button at index 2 takes the right edge. With
  // the network running they appear to its right.
  MenuButton* replay = menu->getRightButtons()[2];
  EXPECT_FALSE(menu->getLeaderboardsButton()->isVisible());
  EXPECT_FALSE(menu->getAchievementsButton()->isVisible());
  struct Case {
    gx::GxSize window;
    float margin;
    float factor;
  };
  const Case cases[] = {
      {gx::GxSize(480, 320), 10, 1.0f},  // 3:2
      {gx::GxSize(569, 320), 10, 1.0f},  // 16:9
      {gx::GxSize(426, 320), 7, 0.8f},   // 4:3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window.width);
    menu->layoutButtons(c.window);
    MenuButton* first = menu->getLeftButtons()[0];
    MenuButton* second = menu->getLeftButtons()[1];
    const float w0 = first->getContentSize().width;
    const float w1 = second->getContentSize().width;
    // With a width of zero the closing-up factor would have no effect and the position checks
    // would prove nothing.
    ASSERT_GT(w0, 0);
    EXPECT_FLOAT_EQ(first->getPosition().x, c.margin + w0 / 2);
    // If both buttons were 50 wide, the second one's centre would be at 10 + 50 + 25 = 85 in the
    // wide windows, and at 7 + 40 + 25 = 72 in the 4:3 one.
    EXPECT_FLOAT_EQ(second->getPosition().x, c.margin + c.factor * w0 + w1 / 2);
    EXPECT_FLOAT_EQ(first->getPosition().y, c.margin + first->getContentSize().height / 2);
    const float wr = replay->getContentSize().width;
    EXPECT_FLOAT_EQ(replay->getPosition().x, c.window.width - c.margin - wr / 2) << "right-most";
  }
}

TEST_F(MainMenuSceneTest, ATapSlidingOffAButtonOnlyLetsItGo) {
  show();
  const gx::GxPoint play = centreOfButton(menu->getPlayButton());
  // This first tap comes before ready() and has to leave the button in its idle clip. The same
  // point works after the delay, which shows that the timing made the difference.
  touchDown(play.x, play.y);
  touchUp(play.x, play.y);
  EXPECT_EQ(track(menu->getPlayButton(), 1), "idle_button_font") << "not before the menu is ready";
  ready();

  touchDown(play.x, play.y);
  EXPECT_EQ(menu->getPressedButton(), menu->getPlayButton());
  EXPECT_EQ(track(menu->getPlayButton(), 1), "hover_button_font");
  // The finger leaves the plate while still down, which already clears the pressed button. The
  // later release then has nothing to trigger.
  touchMove(play.x + 200, play.y + 100);
  EXPECT_EQ(menu->getPressedButton(), nullptr);
  EXPECT_EQ(track(menu->getPlayButton(), 1), "idle_button_font");
  touchUp(play.x + 200, play.y + 100);
  step();
  EXPECT_TRUE(menu->isInputEnabled());
  EXPECT_EQ(track(menu->getMenuSceneNode(), 0), "pause");
  // The menu's parent is the scene that wraps it, so finding it still running means no fade has
  // begun.
  EXPECT_EQ(director->getRunningScene(), menu->getParent());
}

// Without the tutorial's level record the game cannot start: the menu says so in the log and
// takes touches again rather than fading to nothing.
TEST_F(MainMenuSceneTest, AfterPlayTouchesAreRefusedUntilAMissingTutorialGivesTheMenuBack) {
  show();
  ready();
  const gx::GxPoint play = centreOfButton(menu->getPlayButton());
  const gx::GxPoint arena = centreOfButton(menu->getArenaButton());
  tap(play.x, play.y);
  step();
  EXPECT_FALSE(menu->isInputEnabled());
  EXPECT_EQ(track(menu->getPlayButton(), 1), "pressed_button_font");
  EXPECT_EQ(track(menu->getMenuSceneNode(), 0), "continue");
  // The first-play mark is gone as soon as Play is tapped, before it is known whether a game can
  // start.
  EXPECT_FALSE(PlayerProfile::getInstance()->isFirstPlayPending());

  touchDown(arena.x, arena.y);
  EXPECT_EQ(menu->getPressedButton(), nullptr);
  EXPECT_EQ(track(menu->getArenaButton(), 1), "idle_button_font");
  touchUp(arena.x, arena.y);
  // The number of popups is compared before and after, because a small button activated directly
  // bypasses the touch check and must be stopped by its own guard.
  const size_t statesBefore = menu->getStates().size();
  MenuButton* replay = menu->getRightButtons()[2];
  replay->activate();
  EXPECT_EQ(menu->getStates().size(), statesBefore) << "a guarded small button does nothing";

  // Output is captured just around the wait. No ASSERT may stand between the two capture calls, or
  // an early return would leave the capture open.
  testing::internal::CaptureStdout();
  // Two seconds let the "continue" clip run out, and the attempt to start the game follows it.
  stepFor(2.0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("no tutorial level"), std::string::npos) << log;
  EXPECT_EQ(director->getRunningScene(), menu->getParent()) << "no fade to a null scene";
  EXPECT_TRUE(menu->isInputEnabled());
  EXPECT_EQ(track(menu->getMenuSceneNode(), 0), "pause");
  // The game mode stays at 2 although no game started; the arena button's path gives 1 instead.
  EXPECT_EQ(PlayerProfile::getInstance()->getGameMode(), 2);
  touchDown(play.x, play.y);
  EXPECT_EQ(menu->getPressedButton(), menu->getPlayButton());
}

// Arena plays the same animation and opens the arena, whose back button comes to a new menu.
TEST_F(MainMenuSceneTest, ArenaOpensTheArenaSelectionWhichLeadsBackToAMenu) {
  show();
  ready();
  const gx::GxPoint arena = centreOfButton(menu->getArenaButton());
  tap(arena.x, arena.y);
  step();
  EXPECT_EQ(track(menu->getArenaButton(), 1), "pressed_button_font");
  EXPECT_EQ(track(menu->getMenuSceneNode(), 0), "continue");
  EXPECT_FALSE(menu->isInputEnabled());
  // After two seconds the clip is over and the fade is under way but not finished, so fadingTo()
  // can still name its target. The further 1.1 seconds below end it.
  stepFor(2.0);
  auto* selection = dynamic_cast<ArenaSelectionScene*>(fadingTo());
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(PlayerProfile::getInstance()->getGameMode(), 1);
  stepFor(1.1);
  ASSERT_EQ(director->getRunningScene(), selection);
  selection->getLayer()->onBackClicked();
  step();
  // The way back builds a new menu, so it is looked up as the single child of the target scene.
  // The fixture's own pointer still refers to the first menu and is not used again.
  gx::GxScene* back = fadingTo();
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->getChildrenCount(), 1u);
  EXPECT_NE(dynamic_cast<MainMenuScene*>(back->getChildren()->objectAtIndex(0)), nullptr);
}

// Two dimming popups must share one block. If each added its own, closing them in an unexpected
// order could leave input stuck.
TEST_F(MainMenuSceneTest, ADimmingPopupHoldsOneInputBlockUntilTheLastOneCloses) {
  show();
  ready();
  util::UiState* plain = util::UiState::create();
  menu->pushState(plain);
  EXPECT_TRUE(menu->isInputEnabled()) << "a popup that does not dim leaves the menu alone";
  EXPECT_FALSE(Utility::isInputBlocked());

  util::UiState* first = util::UiState::create();
  first->setDimsBackground(true);
  util::UiState* second = util::UiState::create();
  second->setDimsBackground(true);
  menu->pushState(first);
  menu->pushState(second);
  EXPECT_FALSE(menu->isInputEnabled());
  EXPECT_TRUE(menu->isInputBlockHeld());
  // Exactly one count: giving one back lifts the block.
  Utility::popInputBlock();
  EXPECT_FALSE(Utility::isInputBlocked());
  // Puts back the count taken away for the check, so that the menu's own release at the end finds
  // the block it expects.
  Utility::pushInputBlock();

  const gx::GxPoint play = centreOfButton(menu->getPlayButton());
  touchDown(play.x, play.y);
  EXPECT_EQ(menu->getPressedButton(), nullptr);
  touchUp(play.x, play.y);

  // With one dimming popup still open the block has to stay; closing the other lifts it. The plain
  // popup remains open throughout and makes no difference.
  menu->popState(second);
  EXPECT_TRUE(menu->isInputBlockHeld());
  menu->popState(first);
  EXPECT_FALSE(menu->isInputBlockHeld());
  EXPECT_FALSE(Utility::isInputBlocked());
  EXPECT_TRUE(menu->isInputEnabled());
}

TEST_F(MainMenuSceneTest, TheBackKeyClosesTheTopPopup) {
  show();
  util::UiState* popup = util::UiState::create();
  popup->setDimsBackground(true);
  menu->pushState(popup);
  // The menu isn't ready yet at this point, so the back key works on popups even during the
  // start-up delay.
  pressBack();
  step();
  EXPECT_TRUE(menu->getStates().empty());
  EXPECT_TRUE(menu->isInputEnabled());
}

TEST_F(MainMenuSceneTest, TheLastLevelEndResultChoosesTheWorldMapMode) {
  // Results 1 and 2 share a mode, while values outside 0 to 2, such as -1 and 7, fall back to 0.
  const std::pair<int, int> cases[] = {{0, 3}, {1, 2}, {2, 2}, {-1, 0}, {7, 0}};
  for (const auto& [result, mode] : cases) {
    SCOPED_TRACE(result);
    EXPECT_EQ(MainMenuScene::worldMapModeFor(result), mode);
  }
}

// A saved campaign battle goes before the world map, and the world map before the tutorial.
TEST_F(MainMenuSceneTest, PlayResumesTheCampaignBattleFirstThenTheWorldMap) {
  // All three ways to start are available at once, so the outcome shows their order and not just
  // what happened to exist.
  storeTutorialLevel();
  writeSaveFile(SaveGames::getFilePath("worldmap.sav"));
  // Just the backup of the campaign save is written, which shows that a backup alone is enough to
  // resume a battle.
  writeSaveFile(SaveGames::getSlotFileName(kCampaignSlot) + ".bak");
  show();
  // Calling startGame() directly skips the button and its clip, so one step is enough to reach the
  // fade.
  menu->startGame();
  step();
  auto* resumed = dynamic_cast<LoadingSceneGame*>(fadingTo());
  ASSERT_NE(resumed, nullptr);
  EXPECT_TRUE(resumed->isResume());
  EXPECT_EQ(resumed->getSlot(), kCampaignSlot);
  EXPECT_EQ(PlayerProfile::getInstance()->getGameMode(), 2);
  // The fade ends before the next menu replaces it: a fade replaced half-way leaves the scene
  // it leads to entered, listening to the messages of later tests.
  stepFor(1.1);

  // Without the backup the world map save is the best remaining choice, although the tutorial
  // level is still stored.
  fs::remove(SaveGames::getSlotFileName(kCampaignSlot) + ".bak");
  PlayerProfile::getInstance()->setWorldMapMode(0);
  show();
  menu->startGame();
  step();
  auto* map = dynamic_cast<WorldMapScene*>(fadingTo());
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->getLayer(), nullptr);
  EXPECT_EQ(map->getLayer()->getMapMode(), 3);
}

TEST_F(MainMenuSceneTest, ANewProfileStartsTheTutorialInTheCampaignSlot) {
  LevelData::Handle level = storeTutorialLevel();
  show();
  menu->startGame();
  step();
  auto* tutorial = dynamic_cast<LoadingSceneGame*>(fadingTo());
  ASSERT_NE(tutorial, nullptr);
  EXPECT_FALSE(tutorial->isResume());
  EXPECT_EQ(tutorial->getSlot(), kCampaignSlot);
  const GameStartParameters::Handle& parameters = tutorial->getParameters();
  ASSERT_NE(parameters, nullptr);
  // Compares handles, not contents: the game must be given the stored record itself.
  EXPECT_EQ(parameters->level, level);
  EXPECT_EQ(parameters->rules.getSource(), "tutorial_campaign_groundzero.properties");
  // The fallback is false, so this passes just when the rules really carry the property.
  EXPECT_TRUE(parameters->rules.getProperties().getBool(GameRules::kSkipGroupSelection, false));
  EXPECT_EQ(parameters->questFile, "data/quests/ingame/first_steps.xml");
  EXPECT_EQ(parameters->difficulty.getFixedLevel(), 30);
  EXPECT_EQ(parameters->difficulty.getOffsetIndex(), 1);
}

}  // namespace main_menu_scene_test
}  // namespace vorrak::test
