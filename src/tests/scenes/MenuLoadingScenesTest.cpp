/*
 * Runs the loading scenes for the main menu, the restored savegame, the group selection and the
 * world map, and checks what each one loads and which scene it fades to. run() puts a loading
 * scene on the director, notes the step numbers it passes until 17, then gives the director a
 * frame to take up the fade. fadingTo() and menuFadedTo() look inside the transition that is then
 * running, so they give a result only while the fade lasts. Tests therefore inspect the target
 * directly after run() and step no further frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "battle/BookmarkSavegame.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/SheetPreload.h"
#include "framework/services/ad/AdManager.h"
#include "framework/services/social/SocialGamingManager.h"
#include "scenes/LoadingSceneGroupSelection.h"
#include "scenes/LoadingSceneMainMenu.h"
#include "scenes/LoadingSceneWorldmap.h"
#include "scenes/MainMenuScene.h"
#include "shop/LibraryDelegate.h"
#include "tests/ui/UiTestSupport.h"
#include "transitions/GxTransitionScene.h"
#include "ui/DailyRewards.h"
#include "worldmap/GroupSelection.h"
#include "worldmap/WorldMapLayer.h"
#include "worldmap/WorldMapScene.h"

namespace vorrak::test {
namespace menu_loading_scenes_test {

/// The loading scenes between the big screens, run by the director frame by frame on a profile
/// of their own.
class MenuLoadingScenesTest : public UiProfileTest {
 protected:
  // The scenes leave first, then the singletons are purged, and the base class tears down last
  // because the frames stepped here still need its director.
  void TearDown() override {
    // A fade replaced half-way leaves the scene it leads to entered, and its nodes registered.
    if (dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene())) stepFor(1.1);
    // An empty scene pushes out whatever the test left running. The frames after it let the
    // director make the change before the singletons go.
    director->replaceScene(gx::GxScene::create());
    step();
    step();
    LibraryDelegate::purgeInstance();
    DailyRewards::purgeInstance();
    zqutil::AdManager::purgeInstance();
    zqutil::SocialGamingManager::purgeInstance();
    UiProfileTest::TearDown();
  }
  /// Runs the scene until it has handed over (step 17), noting each step it passes.
  void run(LoadingScene* loading) {
    // A failed ASSERT returns from this helper only, not from the test, so the callers assert
    // their own pointer before they call it.
    ASSERT_NE(loading, nullptr);
    // The starting step is put in by hand because the loop records changes only. A step that lasts
    // many frames, such as one that loads sheet after sheet, thus appears once.
    steps = {loading->getStep()};
    // A test may already have made the scene the running one in order to watch its first frames;
    // it must not be replaced by itself then.
    if (director->getRunningScene() != loading) director->replaceScene(loading);
    // The limit of 200 frames turns a scene that stalls into a failed comparison of the steps
    // instead of an endless loop.
    for (int i = 0; i < 200 && loading->getStep() != 17; ++i) {
      step();
      if (steps.back() != loading->getStep()) steps.push_back(loading->getStep());
    }
    // At step 17 the scene has only asked for its successor. This frame makes the transition the
    // running scene, which fadingTo() relies on.
    step();
  }
  /// The scene the running fade leads to, else null.
  gx::GxScene* fadingTo() {
    auto* transition = dynamic_cast<gx::GxTransitionScene*>(director->getRunningScene());
    return transition ? transition->getInScene() : nullptr;
  }
  /// The menu of the scene the fade leads to, else null.
  MainMenuScene* menuFadedTo() {
    // No fade, or a target without children, leaves `children` null, and the loop is then not
    // entered.
    gx::GxScene* next = fadingTo();
    gx::GxArray* children = next ? next->getChildren() : nullptr;
    for (unsigned int i = 0; children && i < children->count(); ++i) {
      if (auto* menu = dynamic_cast<MainMenuScene*>(children->objectAtIndex(i))) return menu;
    }
    return nullptr;
  }

  std::vector<int> steps;
};

// The step numbers are not passed in rising order: 9 comes between 3 and 6. The menu's origin must
// be set before the run, since the menu is made during it.
TEST_F(MenuLoadingScenesTest, TheMenuLoadingPurgesLoadsAndFadesToAMenuWithItsOrigin) {
  LoadingSceneMainMenu* loading = LoadingSceneMainMenu::create();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getOrigin(), "");
  loading->setOrigin(MainMenuScene::kOriginGame);
  run(loading);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 9, 6, 7, 8, 10, 16, 17}));
  EXPECT_EQ(loading->getLoadedCount(), loading->getTotalLoadCount());
  MainMenuScene* menu = menuFadedTo();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->getOrigin(), "Game");
}

// The bundle is written back on the first frame the scene counts, while nothing is purged yet,
// and only once. (Whether a bundle is good is the bundle's matter: this one is refused.)
TEST_F(MenuLoadingScenesTest, TheBundleIsAppliedOnceBeforeAnyPurgeAndTheMenuHearsOfTheRestore) {
  EXPECT_EQ(LoadingSceneRestoreSavegameBundle::create(nullptr), nullptr);
  DataChunk* bundle = DataChunk::create(kSaveBundleChunk, 0);
  LoadingSceneRestoreSavegameBundle* loading = LoadingSceneRestoreSavegameBundle::create(bundle);
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getOrigin(), "RestoreSaveGame");
  // The scene is started here and not by run(), so that the frame in which the bundle is applied
  // can be caught on its own.
  director->replaceScene(loading);
  EXPECT_EQ(loading->getBundle(), bundle) << "not before the first frame";
  testing::internal::CaptureStdout();
  // Stops at the frame that clears the bundle, after three at the latest, so the step read next
  // belongs to that frame.
  for (int i = 0; i < 3 && loading->getBundle(); ++i) step();
  const bool applied = loading->getBundle() == nullptr;
  const int stepAfterApplying = loading->getStep();
  run(loading);
  // The checks wait until the capture has ended, because a failure reported earlier would be
  // written into the captured text.
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(applied);
  EXPECT_EQ(stepAfterApplying, 0) << "that frame does nothing else";
  const std::string refused = "refused a record that is no save bundle";
  const size_t first = log.find(refused);
  ASSERT_NE(first, std::string::npos) << log;
  // Searching again from one character past the first hit finds a second refusal, if there is one.
  EXPECT_EQ(log.find(refused, first + 1), std::string::npos) << "applied once";
  MainMenuScene* menu = menuFadedTo();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->getOrigin(), "RestoreSaveGame");
}

TEST_F(MenuLoadingScenesTest, TheSelectionLoadsEachSheetOnceAndFadesToTheScreenItsCreatorMakes) {
  LoadingSceneGroupSelection* loading = LoadingSceneGroupSelection::createGroupSelection([] { return nullptr; });
  ASSERT_NE(loading, nullptr);
  const SheetPreloadList& sheets = loading->getTexturePreloads();
  // The battle sheets come first, then those menu sheets whose path is not listed yet. With battle
  // sheets A, B and menu sheets B, C the result is A, B, C, and B keeps the pixel format of its
  // battle entry.
  SheetPreloadList expected = getBattleSheets();
  for (const SheetPreloadEntry& entry : getMenuSheets()) {
    const bool listed = std::any_of(expected.begin(), expected.end(),
                                    [&entry](const SheetPreloadEntry& other) { return other.path == entry.path; });
    if (!listed) expected.push_back(entry);
  }
  // Has to stop the test on a difference, as the loop indexes both lists with one counter.
  ASSERT_EQ(sheets.size(), expected.size());
  for (size_t i = 0; i < sheets.size(); ++i) {
    SCOPED_TRACE(sheets[i].path);
    EXPECT_EQ(sheets[i].path, expected[i].path);
    EXPECT_EQ(sheets[i].pixelFormat, expected[i].pixelFormat);
  }

  run(loading);
  // Here 11 stands where the menu and world map sequences have 10 and 16.
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 9, 6, 7, 8, 11, 17}));
  EXPECT_EQ(loading->getLoadedCount(), sheets.size() + loading->getSkeletonPreloads().size());
  EXPECT_NE(dynamic_cast<GroupSelection*>(fadingTo()), nullptr);
}

TEST_F(MenuLoadingScenesTest, TheWorldMapLoadingHandsItsModeAndBookmarkOver) {
  auto parameters = GameStartParameters::create();
  auto bookmark = std::make_shared<BookmarkSavegame>(parameters);
  LoadingSceneWorldmap* loading = LoadingSceneWorldmap::create(2, bookmark);
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->getMapMode(), 2);
  // With the test's own share gone, nothing in the test keeps the bookmark alive during the
  // hand-over.
  bookmark.reset();
  run(loading);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 9, 6, 7, 8, 10, 16, 17}));
  EXPECT_EQ(loading->getBookmark(), nullptr) << "the loading scene keeps no share";
  auto* map = dynamic_cast<WorldMapScene*>(fadingTo());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getLayer()->getMapMode(), 2);
}

}  // namespace menu_loading_scenes_test
}  // namespace vorrak::test
