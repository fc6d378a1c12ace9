#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BackKeyLayer.h"
#include "GxHeadlessTest.h"
#include "files/GxFileUtils.h"
#include "framework/services/social/platform/GameNetworkScreens.h"
#include "input/GxKeypadDispatcher.h"
#include "layers/GxLayerColor.h"
#include "menus/GxMenu.h"
#include "menus/GxMenuItem.h"
#include "nodes/GxScene.h"

namespace {

using zqplatform::AchievementRow;
using zqplatform::AchievementsScreen;
using zqplatform::GameNetworkScreen;
using zqplatform::SignInPrompt;

// The screens on a headless window over a plain scene, with the pictures the build draws.
class GameNetworkScreensTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    GxHeadlessTest::SetUp();
    paths = gx::GxFileUtils::sharedFileUtils()->getSearchPaths();
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(ZQ_TEST_GAME_NETWORK_IMAGES_DIR "/");
    scene = gx::GxScene::create();
    scene->addChild(gx::GxLayerColor::create(gx::gxColor4B{200, 40, 40, 255}));
    director->runWithScene(scene);
  }
  void TearDown() override {
    while (GameNetworkScreen* screen = GameNetworkScreen::topScreen()) screen->dismiss();
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths(paths);
    GxHeadlessTest::TearDown();
  }
  static std::vector<AchievementRow> rows(int count) {
    std::vector<AchievementRow> made;
    for (int i = 0; i < count; ++i)
      made.push_back({"Achievement " + std::to_string(i), "What it takes", i % 2 ? 100 : 40, i % 2 == 1});
    return made;
  }
  // A drag by `dy` points, in window points.
  void drag(float x, float y, float dy) {
    intptr_t id = 0;
    float px = x * view->getScaleX();
    float py = (director->getWinSize().height - y) * view->getScaleY();
    view->handleTouchesBegin(1, &id, &px, &py);
    py -= dy * view->getScaleY();
    view->handleTouchesMove(1, &id, &px, &py);
    view->handleTouchesEnd(1, &id, &px, &py);
  }

  // A sign-in prompt on screen that records its answers and goes away on the first.
  SignInPrompt* showPrompt(std::vector<bool>& answers) {
    auto shown = std::make_shared<SignInPrompt*>(nullptr);
    *shown = SignInPrompt::create("Ser Tam", [&answers, shown](bool signIn) {
      answers.push_back(signIn);
      (*shown)->dismiss();
    });
    if (!*shown) return nullptr;
    (*shown)->show();
    runFrames(1);
    return *shown;
  }

  // A tap at the middle of the node, as a finger gives it.
  void tap(gx::GxNode* node) {
    const gx::GxSize size = node->getContentSize();
    const gx::GxPoint at = node->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2));
    drag(at.x, at.y, 0);
  }

  std::vector<std::string> paths;
  gx::GxScene* scene = nullptr;
};

TEST_F(GameNetworkScreensTest, TheScreenCoversTheGameAndShowsAMedalForEachDoneRow) {
  AchievementsScreen* screen = AchievementsScreen::create(rows(4));
  ASSERT_NE(screen, nullptr);
  screen->show();
  EXPECT_EQ(screen->getMedalCount(), 2);
  const gxtest::CapturedImage image = captureFrames(2);
  // Nothing of the scene's red right of the medals, along the middle row of the window.
  for (int x = 160; x < image.width; x += 16) {
    const unsigned char* pixel = image.at(x, image.height / 2);
    ASSERT_FALSE(pixel[0] > 150 && pixel[1] < 80 && pixel[2] < 80) << "at " << x;
  }
  // The gold of the medal in the second row, left of its title.
  bool gold = false;
  for (int y = 0; y < image.height / 2 && !gold; ++y)
    for (int x = 0; x < 120 && !gold; ++x) {
      const unsigned char* pixel = image.at(x, y);
      gold = pixel[0] > 180 && pixel[1] > 130 && pixel[2] < 110;
    }
  EXPECT_TRUE(gold);
}

TEST_F(GameNetworkScreensTest, ADragScrollsALongListWithinItsEnds) {
  // A button of the game under the screen, which must not hear the touches.
  int pressed = 0;
  struct Target : gx::GxObject {
    int* count = nullptr;
    void onPress(gx::GxObject*) { ++*count; }
  } target;
  target.count = &pressed;
  gx::GxMenuItem* item = gx::GxMenuItem::create(&target, GX_MENU_SELECTOR(Target::onPress));
  item->setContentSize(gx::GxSize(480, 320));
  item->setPosition(gx::GxPoint(240, 160));
  gx::GxMenu* menu = gx::GxMenu::createWithItem(item);
  menu->setPosition(gx::GxPoint(0, 0));
  scene->addChild(menu);

  AchievementsScreen* screen = AchievementsScreen::create(rows(20));
  screen->show();
  runFrames(1);
  gx::GxNode* list = screen->getList();
  const float top = list->getPosition().y;
  const float overhang = list->getContentSize().height - top;
  ASSERT_GT(overhang, 0) << "twenty rows do not fit";
  drag(240, 100, -50);
  EXPECT_FLOAT_EQ(list->getPosition().y, top) << "not above its top";
  drag(240, 100, 60);
  EXPECT_FLOAT_EQ(list->getPosition().y, top + 60);
  drag(240, 100, 10000);
  EXPECT_FLOAT_EQ(list->getPosition().y, top + overhang) << "not past its end";
  runFrames(1);
  EXPECT_EQ(pressed, 0);
  screen->dismiss();
  runFrames(1);
  drag(240, 100, 0);
  EXPECT_EQ(pressed, 1) << "once the screen is gone the game hears touches again";
}

// The buttons on the screens answer a finger, although the screen around them takes every
// touch: the lists' Close and the prompt's Sign in.
TEST_F(GameNetworkScreensTest, TheScreensButtonsAnswerATap) {
  AchievementsScreen* screen = AchievementsScreen::create(rows(2));
  ASSERT_NE(screen, nullptr);
  int finished = 0;
  screen->setFinishHandler([&] {
    ++finished;
    screen->dismiss();
  });
  screen->show();
  runFrames(1);
  tap(screen->getFinishButton());
  runFrames(1);
  EXPECT_EQ(finished, 1) << "Close";
  EXPECT_EQ(GameNetworkScreen::topScreen(), nullptr);

  std::vector<bool> answers;
  SignInPrompt* prompt = showPrompt(answers);
  ASSERT_NE(prompt, nullptr);
  tap(prompt->getSignInButton());
  runFrames(1);
  EXPECT_EQ(answers, std::vector<bool>{true}) << "Sign in";
}

// The back key answers the screen on top as its title bar's button does; the game's layer
// below, registered for the key before, hears it only once the screen is gone.
TEST_F(GameNetworkScreensTest, TheBackKeyFinishesTheScreenAndGoesNoFurther) {
  zqtest::BackKeyLayer* game = zqtest::BackKeyLayer::create();
  ASSERT_NE(game, nullptr);
  scene->addChild(game);
  runFrames(1);

  std::vector<bool> answers;
  SignInPrompt* prompt = showPrompt(answers);
  ASSERT_NE(prompt, nullptr);
  gx::GxKeypadDispatcher* keys = director->getKeypadDispatcher();
  keys->dispatchKeypadMessage(gx::kTypeBackClicked);
  runFrames(1);
  EXPECT_EQ(answers, std::vector<bool>{false}) << "as Cancel";
  EXPECT_EQ(GameNetworkScreen::topScreen(), nullptr);
  EXPECT_EQ(game->backs, 0);
  keys->dispatchKeypadMessage(gx::kTypeBackClicked);
  EXPECT_EQ(game->backs, 1);
  EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
