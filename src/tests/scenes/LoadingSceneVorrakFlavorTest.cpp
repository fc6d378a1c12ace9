/*
 * Checks the themed loading screen without any loading behind it: its layout, progress bar, hint
 * messages, play button and the room it leaves for an ad banner. A subclass builds only the
 * interface and counts presses, while the tests drive it through the director with touches, keys
 * and frames. The touch dispatcher, the sound engine and the ad manager are shared, so whatever a
 * test registers there has to be gone before the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "data/TextureLookup.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/services/ad/AdConnector.h"
#include "framework/services/ad/AdManager.h"
#include "gxextensions/GxProgressSprite.h"
#include "input/GxTouchDispatcher.h"
#include "input/GxTouchHandler.h"
#include "labels/GxLabelTTF.h"
#include "nodes/GxNodeRGBA.h"
#include "scenes/LoadingSceneVorrakFlavor.h"
#include "shop/LibraryDelegate.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSprite.h"
#include "tests/ui/UiTestSupport.h"
#include "gxextensions/GxSpineSkeletonNode.h"

namespace vorrak::test {
namespace loading_scene_vorrak_flavor_test {

/// The themed screen alone, counting presses of its button.
class ThemedScreen : public LoadingSceneVorrakFlavor {
 public:
  static ThemedScreen* create() {
    auto* screen = new ThemedScreen();
    return gx::gxCreated(screen, screen->init());
  }
  // Calls the init of LoadingScene directly and builds the interface itself, so nothing is queued
  // for loading. If that init fails, the interface is not built and the failure is passed on.
  bool init() override {
    if (!LoadingScene::init()) return false;
    initLoadingUi();
    return true;
  }
  // Counting replaces the reaction to a press, so the screen stays on the stage and can be pressed
  // again.
  void onPlayPressed() override { ++presses; }
  gx::GxSprite* background() const { return m_background; }
  gx::GxSprite* art() const { return m_art; }
  gx::GxSprite* bar() const { return m_progressBarBackground; }

  int presses = 0;
};

/// Another handler of touches, asked after the engine's menus.
class TouchRecorder : public gx::GxObject, public gx::GxTargetedTouchDelegate {
 public:
  // Returning true claims the touch, but the count rises only for touches that no handler asked
  // earlier has swallowed.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override {
    ++began;
    return true;
  }
  int began = 0;
};

/// A banner of 640 × 100 backend pixels from a network of the test's own.
class BannerConnector : public zqinternal::AdConnector {
 public:
  BannerConnector(const std::string& moduleId, const std::string& backendId)
      : AdConnector(moduleId, backendId, "", zqinternal::BackendBridge()) {}
  void requestAd() override {}
  void setAdVisibility(bool visible) override {}
  gx::GxSize getAdSize() override { return gx::GxSize(640, 100); }
  void startRemoveAdButtonAnimation() override {}
  void stopRemoveAdButtonAnimation(bool keepVisible) override {}
};

// Registered during static initialisation, before any test runs. The name has to match the one the
// banner test gives the ad manager, which finds this connector by it.
const zqinternal::BackendRegistration<zqinternal::AdConnector> kBannerNetwork(
    "loading_screen_banner", [](const std::string& moduleId, const std::string& backendName) {
      return std::unique_ptr<zqinternal::AdConnector>(std::make_unique<BannerConnector>(moduleId, backendName));
    });

class LoadingSceneVorrakFlavorTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The bar's frames come with the battle's and the menus' sheet.
    const std::string sheet = "gfx/menu/menu_universal_2";
    ASSERT_TRUE(solvane::loadSpriteSheet(sheet, loadTextureByBaseName(sheet, 0), false));
    // Made only after the sheet is loaded, since building the interface looks up the bar's frames.
    screen = ThemedScreen::create();
    ASSERT_NE(screen, nullptr);
    screen->retain();
  }
  // The recorder is a plain member of the fixture, so the dispatcher must let go of it before the
  // fixture is destroyed. It is removed after every test, including those that never added it. The
  // screen then leaves the stage before the fixture gives up its retain.
  void TearDown() override {
    director->getTouchDispatcher()->removeDelegate(&recorder);
    director->replaceScene(gx::GxScene::create());
    step();
    screen->cleanup();  // as the director does with a scene it leaves; this one may never have run
    screen->release();
    LibraryDelegate::purgeInstance();
    zqutil::AdManager::purgeInstance();
    UiTest::TearDown();
  }
  /// The screen as the running scene.
  void show() {
    // The first step carries out the replacement, the second runs a whole frame with the screen on
    // the stage.
    director->replaceScene(screen);
    step();
    step();
  }
  // Counts the screen's entries among the targeted handlers and checks each one's priority and
  // swallowing on the way. The list may be null, which counts as 0. The checks are EXPECTs because
  // a fatal assertion cannot be used in a function that returns a value.
  int handlersOfScreen() {
    gx::GxArray* handlers = director->getTouchDispatcher()->getTargetedHandlers();
    int count = 0;
    for (unsigned int i = 0; handlers && i < handlers->count(); ++i) {
      auto* handler = static_cast<gx::GxTargetedTouchHandler*>(handlers->objectAtIndex(i));
      if (handler->getDelegate() != screen) continue;
      ++count;
      EXPECT_EQ(handler->getPriority(), -200000);
      EXPECT_TRUE(handler->isSwallowsTouches());
    }
    return count;
  }
  // Gives the name of the clip on the button's track 1, or an empty string when nothing plays
  // there.
  std::string buttonTrack() {
    skeletal::Animator::Entry* entry = screen->getPlayButton()->getCurrent(1);
    return entry ? entry->clip().name() : std::string();
  }
  // Asks for the existing engine only, so that the question does not create one; without an engine
  // nothing can be playing.
  int playing(const std::string& sound) {
    zqutil::SoundEngine* engine = zqutil::SoundEngine::existingInstance();
    if (!engine) return 0;
    const auto& players = engine->getPlayingPlayers();
    return static_cast<int>(std::count_if(players.begin(), players.end(), [&sound](zqutil::AudioPlayer* player) {
      return player->getSoundName() == sound;
    }));
  }

  ThemedScreen* screen = nullptr;  ///< retained
  TouchRecorder recorder;
};

TEST_F(LoadingSceneVorrakFlavorTest, ThePaperCoversTheWindowAndTheBarShowsWithTheFirstProgress) {
  const gx::GxSize window = director->getWinSize();
  ASSERT_NE(screen->background(), nullptr);
  ASSERT_NE(screen->art(), nullptr);
  ASSERT_NE(screen->bar(), nullptr);
  ASSERT_NE(screen->getPlayButton(), nullptr);
  const gx::GxSize paper = screen->background()->getContentSize();
  // Covering means at least the window's size in both directions, so the paper may stick out in
  // one of them but never leaves a gap.
  EXPECT_GE(paper.width * screen->background()->getScale(), window.width);
  EXPECT_GE(paper.height * screen->background()->getScale(), window.height);
  EXPECT_FALSE(screen->getPlayButton()->isVisible());
  EXPECT_EQ(screen->getPlayButton()->getOpacity(), 0);
  EXPECT_FALSE(screen->isPlayButtonLive());

  EXPECT_FALSE(screen->bar()->isVisible());
  screen->updateProgress();  // nothing to count
  EXPECT_FALSE(screen->bar()->isVisible());
  EXPECT_EQ(screen->getProgress(), 0.0f);
  // The bar is dimmed beforehand so that the 255 below can only come from setProgress(), which
  // shows the bar at full opacity again.
  screen->bar()->setOpacity(40);
  screen->setProgress(0.4f);
  EXPECT_TRUE(screen->bar()->isVisible());
  EXPECT_EQ(screen->bar()->getOpacity(), 255);
  EXPECT_FLOAT_EQ(screen->getProgress(), 0.4f);
  // Progress beyond the range is cut off: 3.0 is kept as 1.0.
  screen->setProgress(3.0f);
  EXPECT_FLOAT_EQ(screen->getProgress(), 1.0f);
}

TEST_F(LoadingSceneVorrakFlavorTest, LoadingMessagesAddUpBelowTheBarAndFadeWithTheLayer) {
  screen->addLoadingMessage("First hint");
  screen->addLoadingMessage("Second hint");
  gx::GxNodeRGBA* layer = screen->getMessageLayer();
  int labels = 0;
  gx::GxArray* children = layer->getChildren();
  for (unsigned int i = 0; i < children->count(); ++i) {
    auto* label = dynamic_cast<gx::GxLabelTTF*>(children->objectAtIndex(i));
    // The layer has other children besides the hints, so the labels are picked out by type and
    // tag.
    if (!label || label->getTag() != LoadingSceneVorrakFlavor::kLoadingMessageTag) continue;
    ++labels;
    EXPECT_EQ(label->getZOrder(), 10);
    EXPECT_TRUE(label->isCascadeOpacityEnabled());
  }
  EXPECT_EQ(labels, 2);
  // A node's displayed opacity is its own scaled by the layer's. The art at full opacity shows 255
  // × 100 / 255 = 100, while the button at 0 stays at 0.
  layer->setOpacity(100);
  EXPECT_EQ(screen->art()->getDisplayedOpacity(), 100);
  EXPECT_EQ(screen->getPlayButton()->getDisplayedOpacity(), 0) << "its own opacity is still 0";
}

TEST_F(LoadingSceneVorrakFlavorTest, ThePlayButtonRegistersForTouchesOnceAndLetsGoOnce) {
  show();
  screen->showPlayButton();
  // The second call must not register another handler, or one touch would reach the screen twice.
  screen->showPlayButton();
  EXPECT_TRUE(screen->isPlayButtonLive());
  EXPECT_EQ(handlersOfScreen(), 1);
  EXPECT_TRUE(screen->getPlayButton()->isVisible());
  // Long enough for both fades to finish, the button from 0 to 255 and the bar down to 0.
  stepFor(1.1);
  EXPECT_EQ(screen->getPlayButton()->getOpacity(), 255) << "faded in";
  EXPECT_EQ(screen->bar()->getOpacity(), 0) << "the bar gave way";

  screen->disableTouch();
  screen->disableTouch();
  EXPECT_FALSE(screen->isPlayButtonLive());
  EXPECT_EQ(handlersOfScreen(), 0);
  EXPECT_TRUE(screen->getPlayButton()->isVisible()) << "inert, not hidden";
  screen->hidePlayButton();
  EXPECT_FALSE(screen->getPlayButton()->isVisible());
}

TEST_F(LoadingSceneVorrakFlavorTest, ALiveButtonTakesATouchAnywhereBeforeEveryoneElse) {
  show();
  // Lower priorities are asked first, so the screen's -200000 comes before this -128 although the
  // recorder registers earlier. The recorder gets the first tap only because the screen has no
  // handler yet.
  director->getTouchDispatcher()->addTargetedDelegate(&recorder, -128, true);
  step();
  tap(10, 10);
  EXPECT_EQ(recorder.began, 1) << "an inert screen takes no touch";
  EXPECT_EQ(screen->presses, 0);

  screen->showPlayButton();
  step();
  touchDown(470, 310);  // a corner, far from the button
  EXPECT_EQ(buttonTrack(), "hover_button");
  // A cancelled touch puts the button back to idle and counts no press; only lifting the finger
  // does.
  touchCancel(470, 310);
  EXPECT_EQ(buttonTrack(), "idle_button");
  EXPECT_EQ(screen->presses, 0);

  touchDown(5, 5);
  EXPECT_EQ(buttonTrack(), "hover_button");
  touchUp(5, 5);
  EXPECT_EQ(buttonTrack(), "pressed_button");
  EXPECT_EQ(screen->presses, 1);
  EXPECT_EQ(recorder.began, 1) << "swallowed before the other handler";
  EXPECT_EQ(playing("menu/sfx_button_big"), 1);
}

TEST_F(LoadingSceneVorrakFlavorTest, TheBackKeyPressesTheButtonOnlyWhileItIsLive) {
  show();
  pressBack();
  EXPECT_EQ(screen->presses, 0);
  screen->showPlayButton();
  pressBack();
  EXPECT_EQ(screen->presses, 1);
  screen->disableTouch();
  pressBack();
  screen->keyMenuClicked();
  EXPECT_EQ(screen->presses, 1);
}

TEST_F(LoadingSceneVorrakFlavorTest, LeavingTheStageTakesTheButtonOffTheDispatchers) {
  show();
  screen->showPlayButton();
  // disableTouch() is not called here, so leaving the stage has to take the handler off by itself.
  // The fixture's retain keeps the screen alive to be asked afterwards.
  director->replaceScene(gx::GxScene::create());
  step();
  step();
  EXPECT_EQ(handlersOfScreen(), 0);
  EXPECT_FALSE(screen->isPlayButtonLive());
  pressBack();
  EXPECT_EQ(screen->presses, 0);
}

TEST_F(LoadingSceneVorrakFlavorTest, TheMessageLayerEndsAboveTheBannerUnlessTheScreenHidesIt) {
  zqutil::AdManager* ads = zqutil::AdManager::getInstance();
  ads->setItemData("module.Banner", "loading_screen_banner");
  ads->initialize();
  ads->setAdVisibility(true);
  // Read back from the manager, because the connector's 100 is in backend pixels and the layout
  // uses the director's units.
  const float banner = ads->getAdSize().height;
  ASSERT_GT(banner, 0.0f);
  const float height = director->getWinSize().height;

  screen->setHidesAdBanner(false);  // not running: laid out when it enters
  show();
  // The layer shrinks by the banner's share of the height: with a height of 320 and a banner of 50
  // the scale would be 270 / 320, about 0.84.
  EXPECT_FLOAT_EQ(screen->getMessageLayer()->getScale(), (height - banner) / height);
  EXPECT_TRUE(ads->isAdVisible()) << "the banner stays";

  // The screen is running now, so the change has to take effect at once; no frame passes before
  // the checks.
  screen->setHidesAdBanner(true);
  EXPECT_FLOAT_EQ(screen->getMessageLayer()->getScale(), 1.0f);
  EXPECT_FALSE(ads->isAdVisible()) << "hidden by the screen";
}

}  // namespace loading_scene_vorrak_flavor_test
}  // namespace vorrak::test
