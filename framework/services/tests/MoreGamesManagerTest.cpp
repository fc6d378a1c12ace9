/*
 * Drives the more-games gate from the manager's call to the delegate's answer, one frame at a
 * time. startGate picks a backend, registers the recording delegate, initialises the manager and
 * asks for the display; the tests then tick and look for the answer, which with a page on screen
 * must wait for the continue button. The page folder, the server address and the showPage setting
 * decide which way a test goes. Settings, manager and shown page are shared by the whole process,
 * so the fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "MoreGamesTestSupport.h"
#include "ServiceTest.h"
#include "framework/core/tests/LoopbackServer.h"
#include "framework/services/moregames/MoreGamesManager.h"
#include "framework/services/moregames/platform/MGViewController.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "framework/services/moregames/platform/MoreGamesThread.h"
#include "platform/linux/GxEGLView.h"

namespace {

using zqplatform::MGViewController;
using zqplatform::MoreGamesBackendRichMoreGames;
using zqutil::MoreGamesManager;

// Keeps the answers in order, so that tests can check both which module answered and that it did
// so only once.
class RecordingDelegate : public zqutil::MoreGamesDelegate {
 public:
  void onPlayButtonClicked(const std::string& moduleId) override { answers.push_back(moduleId); }
  std::vector<std::string> answers;
};

// The gate as the game uses it: the manager, its module on the "moregames" backend, the
// page folder in a temporary writable folder and a more-games server on which nothing listens.
class MoreGamesManagerTest : public zqtest::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    director->setOpenGLView(gx::GxEGLView::sharedOpenGLView());  // touches reach the director
    // The settings are global; this copy lets TearDown undo what the fixture and the test change.
    settings = zqplatform::moreGamesSettings();
    // Nothing listens at this address, so a download a test sets off fails instead of reaching a
    // real server.
    zqplatform::moreGamesSettings().serverUrl = zqtest::RawServer::closedUrl();
    // Forces the page to be shown although the test's surface is headless, where it would
    // otherwise be skipped.
    zqplatform::moreGamesSettings().showPage = true;
  }
  void TearDown() override {
    // A test may end with its page still up. It is closed while its module exists, before the
    // manager is purged.
    if (MGViewController* page = MoreGamesBackendRichMoreGames::shownPage()) page->clickContinue();
    // A download may still be writing to the temporary folder, so it has to end before the fixture
    // removes that folder.
    zqplatform::MoreGamesThread::waitForAll();
    MoreGamesManager::purgeInstance();
    zqplatform::moreGamesSettings() = settings;
    ServiceTest::TearDown();
  }
  // The backend is named before initialize and the delegate is registered before the display is
  // requested, so the answer has a receiver. Without initialize no answer comes, as the first test
  // shows.
  MoreGamesManager* startGate(const std::string& backend = "moregames") {
    MoreGamesManager* manager = MoreGamesManager::getInstance();
    manager->setItemData("module.MyMoreGames", backend);
    manager->addDelegate(&delegate, "");
    manager->initialize();
    manager->displayMoreGames("");
    return manager;
  }
  void cachePage(const std::string& html) {
    std::filesystem::create_directories(folder.moreGames());
    std::ofstream(folder.moreGames("index.html"), std::ios::binary | std::ios::trunc) << html;
  }
  void ticks(int count) {
    for (int i = 0; i < count; ++i) tick();
  }
  /// A tap at a point of the design resolution (origin bottom left).
  void tap(const gx::GxPoint& point) {
    gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
    intptr_t id = 0;
    // Turns design coordinates into those of the view, whose y axis starts at the top. With a
    // design height of 320 and a scale of 2, the point (100, 20) becomes x = 200 and y = (320 -
    // 20) * 2 = 600.
    float x = point.x * view->getScaleX();
    float y = (director->getWinSize().height - point.y) * view->getScaleY();
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
  }

  zqtest::WritableFolder folder;
  RecordingDelegate delegate;
  zqplatform::MoreGamesSettings settings;
};

TEST_F(MoreGamesManagerTest, WithoutInitialiseNothingAnswers) {
  MoreGamesManager* manager = MoreGamesManager::getInstance();
  manager->addDelegate(&delegate, "");
  manager->displayMoreGames("");
  // Several frames pass, so that a late answer would be noticed too.
  ticks(3);
  EXPECT_TRUE(delegate.answers.empty());
}

TEST_F(MoreGamesManagerTest, AnotherBackendLeavesTheDummyWhichAnswersInTheNextFrame) {
  // The module does not accept this backend name, so the manager falls back to the dummy.
  MoreGamesManager* manager = startGate("richpage");
  EXPECT_EQ(manager->getBackendName("MyMoreGames"), "dummy");
  EXPECT_TRUE(delegate.answers.empty()) << "no answer inside the call";
  tick();
  EXPECT_EQ(delegate.answers, std::vector<std::string>{"MyMoreGames"});
  // Further frames would reveal a second answer.
  ticks(2);
  EXPECT_EQ(delegate.answers.size(), 1u);
}

TEST_F(MoreGamesManagerTest, WithoutAPageTheGateOpensInTheFirstFramesAndADownloadStarts) {
  const std::string log = captureLogs([&] {
    startGate();
    ticks(2);
    // Checked before waiting for the thread: the gate opens without waiting for the download to
    // end.
    EXPECT_EQ(delegate.answers, std::vector<std::string>{"MyMoreGames"});
    EXPECT_EQ(MoreGamesBackendRichMoreGames::shownPage(), nullptr);
    // Waiting inside the capture makes sure that the thread's error message ends up in the log.
    zqplatform::MoreGamesThread::waitForAll();
  });
  EXPECT_NE(log.find("Error finding md5. Probably server down."), std::string::npos) << log;
  EXPECT_TRUE(std::filesystem::is_directory(folder.moreGames())) << "the download made the folder";
}

TEST_F(MoreGamesManagerTest, WithoutAServerTheGateOpensAndNothingIsRequested) {
  // The value of freshly made settings counts as no server, unlike the closed address from SetUp,
  // which is tried and fails.
  zqplatform::moreGamesSettings().serverUrl = zqplatform::MoreGamesSettings().serverUrl;
  const std::string log = captureLogs([&] {
    startGate();
    ticks(2);
    zqplatform::MoreGamesThread::waitForAll();
  });
  EXPECT_EQ(delegate.answers, std::vector<std::string>{"MyMoreGames"});
  EXPECT_EQ(log, "More games: no server set, the page is not refreshed\n");
  EXPECT_FALSE(std::filesystem::exists(folder.moreGames())) << "no download ran";
}

TEST_F(MoreGamesManagerTest, ACachedPageWaitsForContinue) {
  cachePage("<title>More games</title><a href=\"https://games.example/one\">One</a>");
  captureLogs([&] {
    startGate();
    ticks(3);
  });
  MGViewController* page = MoreGamesBackendRichMoreGames::shownPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(delegate.answers.empty()) << "the game waits for the player";
  EXPECT_EQ(director->getNotificationNode(), page) << "drawn above everything, with no scene yet";
  EXPECT_EQ(page->getContent().title, "More games");
  // The page is shown from a renamed copy of index.html; the copy's name carries a source
  // parameter in front of its ending.
  EXPECT_TRUE(std::filesystem::exists(MoreGamesBackendRichMoreGames::localRenamedPath()));
  EXPECT_NE(MoreGamesBackendRichMoreGames::localRenamedPath().find("index?source=com.zq.vorrak&.html"),
            std::string::npos);

  // Asking again while the page is up changes nothing.
  MoreGamesManager::getInstance()->displayMoreGames("");
  ticks(2);
  EXPECT_EQ(MoreGamesBackendRichMoreGames::shownPage(), page);

  const gx::GxRect button = page->getContinueButtonFrame();
  // The tap goes through the view and the director like a real touch, so it also proves that the
  // button can be reached on screen.
  tap(gx::GxPoint(button.getMidX(), button.getMidY()));
  EXPECT_EQ(MoreGamesBackendRichMoreGames::shownPage(), nullptr);
  EXPECT_EQ(director->getNotificationNode(), nullptr);
  // The page goes away during the tap, but the answer is expected only after the next frame.
  tick();
  EXPECT_EQ(delegate.answers, std::vector<std::string>{"MyMoreGames"});
  ticks(2);
  EXPECT_EQ(delegate.answers.size(), 1u) << "one answer for one showing";
}

TEST_F(MoreGamesManagerTest, HeadlessRunsDoNotWaitForAPlayer) {
  zqplatform::moreGamesSettings().showPage.reset();  // the test's surface is headless
  cachePage("<title>More games</title>");
  captureLogs([&] {
    startGate();
    ticks(2);
  });
  // The answer comes although a page is cached, since nobody could press its button.
  EXPECT_EQ(delegate.answers.size(), 1u);
  EXPECT_EQ(MoreGamesBackendRichMoreGames::shownPage(), nullptr);
}

TEST_F(MoreGamesManagerTest, EachShowingUsesAFreshCopyOfTheIndex) {
  cachePage("<title>Old</title>");
  captureLogs([&] {
    startGate();
    ticks(2);
  });
  ASSERT_NE(MoreGamesBackendRichMoreGames::shownPage(), nullptr);
  MoreGamesBackendRichMoreGames::shownPage()->clickContinue();
  // Purging the manager makes the next startGate begin with a new module, as after a restart of
  // the game.
  MoreGamesManager::purgeInstance();

  cachePage("<title>New</title>");
  captureLogs([&] {
    startGate();
    ticks(2);
  });
  ASSERT_NE(MoreGamesBackendRichMoreGames::shownPage(), nullptr);
  // The renamed copy from the first showing still exists, so the new title proves that it is
  // written again from index.html.
  EXPECT_EQ(MoreGamesBackendRichMoreGames::shownPage()->getContent().title, "New");
  MoreGamesBackendRichMoreGames::shownPage()->clickContinue();

  // Without "index.html" an old copy is no content: neither shown nor deleted.
  std::filesystem::remove(folder.moreGames("index.html"));
  EXPECT_FALSE(MoreGamesBackendRichMoreGames::hasContent());
  EXPECT_TRUE(std::filesystem::exists(MoreGamesBackendRichMoreGames::localRenamedPath()));
}

TEST_F(MoreGamesManagerTest, APurgedModuleTakesItsPageAwayWithoutAnswering) {
  cachePage("<title>More games</title>");
  captureLogs([&] {
    startGate();
    ticks(2);
  });
  ASSERT_NE(MoreGamesBackendRichMoreGames::shownPage(), nullptr);
  MoreGamesManager::purgeInstance();
  // Gives a wrongly queued answer time to arrive before the checks.
  ticks(2);
  EXPECT_EQ(MoreGamesBackendRichMoreGames::shownPage(), nullptr);
  EXPECT_EQ(director->getNotificationNode(), nullptr);
  EXPECT_TRUE(delegate.answers.empty());
}

TEST_F(MoreGamesManagerTest, AnAnswerAfterThePurgeFindsNoReceiver) {
  const std::string log = captureLogs([&] {
    // The dummy answers one frame later, which leaves room to purge the manager between the
    // request and the answer.
    startGate("richpage");
    MoreGamesManager::purgeInstance();
    tick();
  });
  EXPECT_TRUE(delegate.answers.empty());
  EXPECT_NE(log.find("No receiver found"), std::string::npos) << log;
}

}  // namespace
