/*
 * Builds the more-games page in a headless window and checks its layout, the touch priority of its
 * continue button and the opening of its links. The page takes the window size and the page file
 * as they are when it is created, so a test sets the size or writes the file first. The fixture
 * adds the folder of continue pictures to the shared search paths and puts the old paths back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GxHeadlessTest.h"
#include "MoreGamesTestSupport.h"
#include "base/GxArray.h"
#include "files/GxFileUtils.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "GxDirector.h"
#include "input/GxTouchDispatcher.h"
#include "input/GxTouchHandler.h"
#include "menus/GxMenu.h"
#include "menus/GxMenuItemLabel.h"
#include "nodes/GxScene.h"

namespace {

using zqplatform::MGViewController;

// The page on a headless window, with the continue pictures the build draws.
class MGViewControllerTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    GxHeadlessTest::SetUp();
    // Saved before the picture folder is added, so that TearDown, or a test that wants no
    // pictures, can return to the paths without it.
    paths = gx::GxFileUtils::sharedFileUtils()->getSearchPaths();
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(ZQ_TEST_START_IMAGES_DIR "/");
  }
  void TearDown() override {
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths(paths);
    GxHeadlessTest::TearDown();
  }
  void writePage(const std::string& html) {
    // An output stream does not create folders, so the folder must exist first. The stream below
    // is a temporary and closes at the end of its statement, which puts the text on disk before a
    // page is created.
    std::filesystem::create_directories(folder.moreGames());
    std::ofstream(zqplatform::MoreGamesBackendRichMoreGames::localRenamedPath()) << html;
  }
  // Searches depth first for the label item whose tag is the link's index, counted from 0. The
  // cast keeps other kinds of node with the same tag from matching; a node without a child array
  // ends its branch, and null means no such link.
  static gx::GxMenuItemLabel* findLink(gx::GxNode* node, int index) {
    if (auto* item = dynamic_cast<gx::GxMenuItemLabel*>(node); item && item->getTag() == index) return item;
    gx::GxArray* children = node->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i)
      if (gx::GxMenuItemLabel* found = findLink(static_cast<gx::GxNode*>(children->objectAtIndex(i)), index))
        return found;
    return nullptr;
  }

  zqtest::WritableFolder folder;
  std::vector<std::string> paths;
};

void expectRectMGViewController(const gx::GxRect& rect, float x, float y, float width, float height) {
  // The tolerance is needed because values such as 870.4 have no exact float form.
  EXPECT_NEAR(rect.origin.x, x, 1e-3);
  EXPECT_NEAR(rect.origin.y, y, 1e-3);
  EXPECT_NEAR(rect.size.width, width, 1e-3);
  EXPECT_NEAR(rect.size.height, height, 1e-3);
}

TEST_F(MGViewControllerTest, TheContinueStripFollowsTheWindowsShape) {
  // In these rows the strip is a fifth of the shorter side and the page gets the rest: 1024 by 768
  // gives 153.6 and leaves 870.4. Landscape windows cut it from the width, portrait ones from the
  // height. The picture choice is not symmetric: 320 by 480 takes the @2x picture, 480 by 320 the
  // plain one.
  const struct {
    float width;
    float height;
    const char* image;
    gx::GxRect button;
    gx::GxRect page;
  } rows[] = {
      {480, 320, "mg_continue.png", {416, 0, 64, 320}, {0, 0, 416, 320}},
      {568, 320, "mg_continue.png", {504, 0, 64, 320}, {0, 0, 504, 320}},
      {1024, 768, "mg_continue@2x.png", {870.4f, 0, 153.6f, 768}, {0, 0, 870.4f, 768}},
      {240, 320, "mg_continue-portrait.png", {0, 272, 240, 48}, {0, 0, 240, 272}},
      {320, 480, "mg_continue-portrait@2x.png", {0, 416, 320, 64}, {0, 0, 320, 416}},
      {768, 1024, "mg_continue-portrait@2x.png", {0, 870.4f, 768, 153.6f}, {0, 0, 768, 870.4f}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.image + std::string(" at ") + std::to_string(static_cast<int>(row.width)));
    EXPECT_STREQ(MGViewController::continueImageName(row.width, row.height), row.image);
    director->setWinSizeInPoints(gx::GxSize(row.width, row.height));
    MGViewController* page = MGViewController::create("MyMoreGames");
    ASSERT_NE(page, nullptr);
    expectRectMGViewController(page->getContinueButtonFrame(), row.button.origin.x, row.button.origin.y, row.button.size.width,
               row.button.size.height);
    expectRectMGViewController(page->getPageFrame(), row.page.origin.x, row.page.origin.y, row.page.size.width, row.page.size.height);
  }
}

TEST_F(MGViewControllerTest, WithoutItsPictureTheButtonIsATextStrip) {
  // Takes the picture folder away again; the strip must keep the frame that the 480 by 320 row
  // above has with its picture.
  gx::GxFileUtils::sharedFileUtils()->setSearchPaths(paths);
  MGViewController* page = MGViewController::create("MyMoreGames");
  ASSERT_NE(page, nullptr);
  expectRectMGViewController(page->getContinueButtonFrame(), 416, 0, 64, 320);
  EXPECT_NE(page->getContinueButton(), nullptr);
}

// On stage the continue button's menu answers before the game's menus below the page.
TEST_F(MGViewControllerTest, TheContinueMenuRegistersAboveTheGamesMenus) {
  MGViewController* page = MGViewController::create("MyMoreGames");
  ASSERT_NE(page, nullptr);
  gx::GxScene* stage = gx::GxScene::create();
  stage->addChild(page);
  // Entering the stage is what registers the touch handlers, so the lookup below has to come after
  // it.
  stage->onEnter();
  auto* menu = dynamic_cast<gx::GxTouchDelegate*>(page->getContinueButton()->getParent());
  ASSERT_NE(menu, nullptr);
  gx::GxTouchHandler* handler = director->getTouchDispatcher()->findHandler(menu);
  ASSERT_NE(handler, nullptr);
  // A lower value is served earlier, so the page's menu must be strictly below the default menu
  // priority.
  EXPECT_LT(handler->getPriority(), gx::kGxMenuHandlerPriority);
  stage->onExit();
}

TEST_F(MGViewControllerTest, LinksOpenOutsideTheGameAndTheMissingPageIsEmpty) {
  // Created while no page file has been written, which must give empty content and not a null
  // page.
  MGViewController* empty = MGViewController::create("MyMoreGames");
  EXPECT_TRUE(empty->getContent().title.empty());
  EXPECT_TRUE(empty->getContent().links.empty());

  writePage(
      "<title>More</title><a href=\"https://games.example/one\">One</a><a href=\"https://games.example/two\">Two</a>");
  MGViewController* page = MGViewController::create("MyMoreGames");
  ASSERT_EQ(page->getContent().links.size(), 2u);
  gx::GxMenuItemLabel* second = findLink(page, 1);
  ASSERT_NE(second, nullptr);
  // Captured around the activation alone, so the exact comparison also proves that just one
  // address was opened.
  testing::internal::CaptureStderr();
  second->activate();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "FrameworkWrapper: openURL: https://games.example/two\n");
}

}  // namespace
