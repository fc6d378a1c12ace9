/*
 * Checks how the page of game links behaves with and without the scroll list that can be plugged
 * into it. The fixture writes a page of twelve links to the file the page is read from, and each
 * test shows it and looks the link labels up by tag. The list has to be installed before the page
 * is shown.
 */
#include "gxextensions/MoreGamesScrollList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/GxArray.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "gxextensions/GxScrollLayer.h"
#include "menus/GxMenuItemLabel.h"
#include "nodes/GxScene.h"
#include "tests/ui/UiTestSupport.h"

namespace {

using zqplatform::MGViewController;

// Searches depth first for the label whose tag is the link's index. It goes through every kind of
// node, so it finds a link whether it sits on the page itself or deeper inside a scroll layer. A
// node may have no child array at all, hence the null check in the loop.
gx::GxMenuItemLabel* findLink(gx::GxNode* node, int index) {
  if (auto* item = dynamic_cast<gx::GxMenuItemLabel*>(node); item && item->getTag() == index) return item;
  gx::GxArray* children = node->getChildren();
  for (unsigned int i = 0; children && i < children->count(); ++i)
    if (gx::GxMenuItemLabel* found = findLink(static_cast<gx::GxNode*>(children->objectAtIndex(i)), index))
      return found;
  return nullptr;
}

// A page with a title and the most links a page keeps, more than a 320-point window shows.
class MoreGamesScrollListTest : public vorrak::test::UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    const std::string path = zqplatform::MoreGamesBackendRichMoreGames::localRenamedPath();
    // An output stream does not create missing folders, so the folder has to be there before the
    // file is opened.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream page(path);
    page << "<title>More games</title>";
    for (int i = 0; i < 12; ++i) page << "<a href=\"https://games.example/" << i << "\">Game " << i << "</a>";
  }
  void TearDown() override {
    // The factory is static and outlives the test, so it is cleared to let the next one start
    // without the list.
    MGViewController::setScrollListFactory(nullptr);
    UiProfileTest::TearDown();
  }
  MGViewController* showPage() {
    MGViewController* page = MGViewController::create("MyMoreGames");
    scene->addChild(page);
    step();
    return page;
  }
  // The link's bottom edge in the window.
  static float bottomOf(gx::GxMenuItemLabel* link) { return onScreen(link, gx::GxPoint(0, 0)).y; }
};

TEST_F(MoreGamesScrollListTest, WithoutTheListTheLastLinkIsLeftOut) {
  MGViewController* page = showPage();
  ASSERT_EQ(page->getContent().links.size(), 12u);
  EXPECT_NE(findLink(page, 10), nullptr);
  EXPECT_EQ(findLink(page, 11), nullptr);
}

TEST_F(MoreGamesScrollListTest, EveryLinkIsThereAndADragBringsTheLastOneIntoView) {
  vorrak::installMoreGamesScrollList();
  MGViewController* page = showPage();
  gx::GxMenuItemLabel* last = findLink(page, 11);
  ASSERT_NE(last, nullptr);
  // The window's y runs upwards from 0 at the bottom edge, so a negative value lies below it.
  EXPECT_LT(bottomOf(last), 0) << "cut by the window's bottom at first";

  // A drag that starts on a link scrolls and does not open it.
  gx::GxMenuItemLabel* first = findLink(page, 0);
  const gx::GxPoint start = centreOf(first);
  testing::internal::CaptureStderr();
  touchDown(start.x, start.y);
  // Moving up by 60 points pulls the content up with it and lifts the last link to 0 or above.
  // Opening a link writes a line to stderr, as the tap below shows, so empty output means that the
  // drag opened nothing.
  touchMove(start.x, start.y + 60);
  stepFor(0.3);
  touchUp(start.x, start.y + 60);
  stepFor(1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_GE(bottomOf(last), 0);

  const gx::GxPoint target = centreOf(last);
  testing::internal::CaptureStderr();
  tap(target.x, target.y);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "FrameworkWrapper: openURL: https://games.example/11\n");
}

TEST_F(MoreGamesScrollListTest, APageThatFitsStaysPlain) {
  vorrak::installMoreGamesScrollList();
  // Replaces the twelve links from the setup with one. The temporary stream closes at the end of
  // the statement, so the file is complete before the page reads it.
  std::ofstream(zqplatform::MoreGamesBackendRichMoreGames::localRenamedPath())
      << "<a href=\"https://games.example/one\">One</a>";
  MGViewController* page = showPage();
  EXPECT_NE(findLink(page, 0), nullptr);
  gx::GxArray* children = page->getChildren();
  for (unsigned int i = 0; i < children->count(); ++i)
    EXPECT_EQ(dynamic_cast<vorrak::GxScrollLayer*>(children->objectAtIndex(i)), nullptr);
}

}  // namespace
