/*
 * Places ad borders in a headless game and checks their geometry, colours, banner swapping,
 * spinner and touches. Borders attach themselves to an overlay node that the fixture enters and
 * leaves by hand. Expected rectangles use view coordinates with the origin at the top left,
 * whereas node positions count from the bottom left, so viewFrame converts between them. A tap
 * travels from the view to the border or one of its children, and a press then reaches the ad
 * delegates through AdManager in a following frame.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "GxHeadlessTest.h"
#include "files/GxFileUtils.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/core/platform/PlatformSettings.h"
#include "framework/core/platform/ZQOfflineBanner.h"
#include "framework/services/ad/AdManager.h"
#include "framework/services/ad/platform/AdBorder.h"
#include "framework/services/ad/platform/RemoveAdButton.h"
#include "nodes/GxScene.h"
#include "textures/GxTextureCache.h"

namespace {

using zqplatform::AdBorder;
using zqplatform::RemoveAdButton;

// Expects a rectangle in view coordinates.
void expectRect(const gx::GxRect& rect, float x, float y, float width, float height) {
  EXPECT_FLOAT_EQ(rect.origin.x, x);
  EXPECT_FLOAT_EQ(rect.origin.y, y);
  EXPECT_FLOAT_EQ(rect.size.width, width);
  EXPECT_FLOAT_EQ(rect.size.height, height);
}

// A child's frame in its parent's view coordinates (origin top left).
gx::GxRect viewFrame(gx::GxNode* child) {
  // The anchor is taken off first to get the lower left corner, then the vertical axis is flipped.
  // A 100 x 20 child anchored at its middle, at (130, 310) in a parent 320 high, has its left edge
  // at 80 and its bottom at 300, so the result is (80, 0, 100, 20). The child must have a parent.
  const gx::GxSize size = child->getContentSize();
  const gx::GxPoint anchor = child->getAnchorPoint();
  const float x = child->getPosition().x - anchor.x * size.width;
  const float bottom = child->getPosition().y - anchor.y * size.height;
  return gx::GxRect(x, child->getParent()->getContentSize().height - bottom - size.height, size.width, size.height);
}

// The game's screen of 480 x 320 design units with an overlay above the running scene, and
// the ad images built for the game.
class AdBorderTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    GxHeadlessTest::SetUp();
    // The file utilities are shared by the whole process, so the paths are saved here and put back
    // in TearDown.
    paths = gx::GxFileUtils::sharedFileUtils()->getSearchPaths();
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(ZQ_TEST_AD_IMAGES_DIR);
    director->runWithScene(gx::GxScene::create());
    overlay = gx::GxNode::create();
    director->setNotificationNode(overlay);
    // Called by hand and matched by onExit in TearDown; the two have to stay paired.
    overlay->onEnter();
    runFrames(1);
  }
  void TearDown() override {
    // Undoes the factor of 2 set by the touch test.
    director->setContentScaleFactor(1);
    zqutil::AdManager::purgeInstance();
    overlay->onExit();
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths(paths);
    GxHeadlessTest::TearDown();
  }
  AdBorder* border(float width, float height, const char* anchor, int borderHeight, const char* color = "0") {
    return AdBorder::create(gx::GxSize(width, height), anchor, color, borderHeight, "", "Banner");
  }
  // A tap at a point in view coordinates (design units, origin top left), then the frames that
  // carry its answer to the delegates.
  void tap(float x, float y) {
    intptr_t id = 0;
    // The view works at twice the design units: a tap at (240, 300) is sent as (480, 600).
    float px = x * 2;
    float py = y * 2;
    view->handleTouchesBegin(1, &id, &px, &py);
    view->handleTouchesEnd(1, &id, &px, &py);
    runFrames(1);
  }

  std::vector<std::string> paths;
  gx::GxNode* overlay = nullptr;
};

TEST_F(AdBorderTest, GeometryTable) {
  struct Row {
    const char* name;
    gx::GxSize banner;
    const char* anchor;
    int borderHeight;
    gx::GxRect frame;
    int horizontal;
    int vertical;
  };
  // The screen is 480 x 320. For "bottom" the banner sits at x = (480 - 320) / 2 = 80 and y = 320
  // - 50 = 270. A strip widens the frame to the full 480 and adds its height, so "Bottom-Right"
  // with 6 is 56 high and starts at 320 - 56 = 264. The last two numbers are alignments: 0, 1 and
  // 2 mean left, right and centre horizontally, and top, bottom and centre vertically.
  const Row rows[] = {
      {"bottom, no strip", {320, 50}, "bottom", 0, {80, 270, 320, 50}, 2, 1},
      {"words in any case, inside other text", {320, 50}, "AnchorBOTTOM_Left", 0, {0, 270, 320, 50}, 0, 1},
      {"no words: centred", {320, 50}, "", 0, {80, 135, 320, 50}, 2, 2},
      {"left before right, top before bottom", {468, 60}, "right left bottom top", 0, {0, 0, 468, 60}, 0, 0},
      {"top strip", {320, 50}, "top", 10, {0, 0, 480, 60}, 2, 0},
      {"bottom right strip", {320, 50}, "Bottom-Right", 6, {0, 264, 480, 56}, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    AdBorder* made = border(row.banner.width, row.banner.height, row.anchor, row.borderHeight);
    ASSERT_NE(made, nullptr);
    expectRect(made->getFrame(), row.frame.origin.x, row.frame.origin.y, row.frame.size.width, row.frame.size.height);
    EXPECT_EQ(made->getHorizontalAlignment(), row.horizontal);
    EXPECT_EQ(made->getVerticalAlignment(), row.vertical);
    EXPECT_FALSE(made->isVisible()) << "hidden until shown";
    EXPECT_FALSE(made->isTouchEnabled());
    // The border has added itself to the overlay; border() does not attach it.
    EXPECT_EQ(made->getParent(), overlay);
    EXPECT_EQ(made->getRemoveAdButton() != nullptr, row.borderHeight > 0);
    // On screen (origin bottom left) the node sits where the frame says.
    EXPECT_FLOAT_EQ(made->getPosition().y, 320 - row.frame.origin.y - row.frame.size.height);
    // Takes this row's border off the overlay before the next one is made.
    made->removeFromParent();
  }
}

TEST_F(AdBorderTest, StripHoldsTheButtonAtItsMarginAndTheOfflineBanner) {
  AdBorder* made = border(320, 50, "top", 10, "80FF0000");
  RemoveAdButton* button = made->getRemoveAdButton();
  ASSERT_NE(button, nullptr);
  const gx::GxSize size = button->getContentSize();
  EXPECT_GT(size.width, 0) << "the button's size is its image's";
  const float margin = AdBorder::removeAdButtonMargin(AdBorder::deviceIdiom());
  // The margin is kept from the right edge and from the top, so the button's right side ends at
  // 480 - margin.
  expectRect(viewFrame(button), 480 - size.width - margin, margin, size.width, size.height);
  EXPECT_TRUE(button->isVisible());
  EXPECT_TRUE(button->takesTouches());

  EXPECT_EQ(made->getColor().r, 255);
  EXPECT_EQ(made->getColor().g, 0);
  EXPECT_EQ(made->getOpacity(), 0x80) << "half-transparent red";

  // The offline banner sits where a banner of its size goes: centred, at the strip's top.
  gx::GxNode* offline = made->getOfflineBanner();
  const gx::GxSize image = offline->getContentSize();
  expectRect(viewFrame(offline), 80, 0, image.width, image.height);
  // The size passed in is kept and its origin (7, 7) ignored. The x of 80 comes from the border's
  // own 320-wide banner; centring the 100-wide rectangle would give 190.
  expectRect(made->getBannerPosition(gx::GxRect(7, 7, 100, 20)), 80, 0, 100, 20);
}

TEST_F(AdBorderTest, TheOfflineBannerKeepsItsLinkOrTheDefault) {
  EXPECT_EQ(border(320, 50, "top", 0)->getOfflineBanner()->getLink(), zqplatform::platformSettings().offlineBannerUrl);
  AdBorder* linked = AdBorder::create(gx::GxSize(320, 50), "top", "0", 0, "https://offline.example/", "Banner");
  EXPECT_EQ(linked->getOfflineBanner()->getLink(), "https://offline.example/");
}

TEST_F(AdBorderTest, WithoutAStripTheBorderHasNoColourAndNoButton) {
  AdBorder* made = border(320, 50, "bottom", 0, "FF00FF00");
  // The colour given is opaque, but with a strip height of 0 it is not applied and the border
  // stays see-through.
  EXPECT_EQ(made->getOpacity(), 0);
  EXPECT_EQ(made->getRemoveAdButton(), nullptr);
  made->startRemoveAdButtonAnimation();  // nothing to spin
  made->stopRemoveAdButtonAnimation(false);
  // The texture cache returns the same object for a name already loaded, so equal pointers show
  // which image the border uses.
  EXPECT_EQ(gx::GxTextureCache::sharedTextureCache()->addImage("offline_banner_320x50.png"),
            made->getOfflineBannerImage());
  EXPECT_NE(made->getOfflineBannerImage(), nullptr);
}

TEST_F(AdBorderTest, OfflineBannerNearestToTheBannerSize) {
  struct Row {
    gx::GxSize banner;
    const char* image;
  };
  // The distance is the width difference plus the height difference. For 400 x 55 that is 80 + 5 =
  // 85 to 320 x 50 and 68 + 5 = 73 to 468 x 60, so the larger wins. For 394 x 55 both come to 74 +
  // 5 = 79.
  const Row rows[] = {
      {{320, 50}, "offline_banner_320x50.png"}, {{400, 55}, "offline_banner_468x60.png"},  // 73 against 85
      {{394, 55}, "offline_banner_320x50.png"},  // a tie keeps the earlier size
      {{0, 0}, "offline_banner_320x50.png"},    {{1000, 1000}, "offline_banner_728x90.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.image);
    EXPECT_EQ(AdBorder::offlineBannerImageName(row.banner), row.image);
  }
}

TEST_F(AdBorderTest, ColourAndMarginTables) {
  struct ColourRow {
    const char* text;
    uint32_t argb;
  };
  // The text is read as hexadecimal, with leading blanks and "0x" allowed, and gives 0 when no
  // digit can be read. Nine digits do not fit 32 bits; the result then stops at the highest value
  // instead of keeping the low digits 23456789. A short text fills from the right, so "ff" is blue
  // with an alpha of 0.
  const ColourRow colours[] = {
      {"FF000000", 0xFF000000u},
      {"80FF0000", 0x80FF0000u},
      {"0x80ff0000", 0x80FF0000u},
      {"  ff", 0xFFu},
      {"zz", 0},
      {"", 0},
      {"0x", 0},
      {"123456789", 0xFFFFFFFFu},
  };
  for (const ColourRow& row : colours) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(AdBorder::parseColor(row.text), row.argb);
  }
  // The divisions must stay in floating point: 815 / 160 is 5.09375, while whole numbers would
  // give 5. An unknown device uses the phone's margin.
  EXPECT_FLOAT_EQ(AdBorder::removeAdButtonMargin(AdBorder::kIdiomPhone), 815.0f / 160);
  EXPECT_FLOAT_EQ(AdBorder::removeAdButtonMargin(AdBorder::kIdiomUnknown), 815.0f / 160);
  EXPECT_FLOAT_EQ(AdBorder::removeAdButtonMargin(AdBorder::kIdiomTablet), 660.0f / 160);
  EXPECT_FLOAT_EQ(AdBorder::removeAdButtonMargin(AdBorder::kIdiomDesktop), 800.0f / 160);
}

TEST_F(AdBorderTest, BannerViewTakesTheOfflineBannersPlace) {
  AdBorder* made = border(320, 50, "bottom", 10);
  gx::GxNode* first = gx::GxNode::create();
  made->setAdView(first);
  EXPECT_EQ(first->getParent(), made);
  EXPECT_GT(first->getZOrder(), made->getOfflineBanner()->getZOrder()) << "above the offline banner";
  const gx::GxSize image = made->getOfflineBanner()->getContentSize();
  // The view is given the offline banner's size and place. On a bottom border the strip's 10 units
  // lie above the banner, hence y = 10; on a top border they lie below it.
  expectRect(viewFrame(first), 80, 10, image.width, image.height);

  made->adReceived();
  EXPECT_FALSE(made->getOfflineBanner()->isVisible());
  EXPECT_TRUE(first->isVisible());
  // A failure swaps the two back without removing the view, so a later success can show it again.
  made->adFailed();
  EXPECT_TRUE(made->getOfflineBanner()->isVisible());
  EXPECT_FALSE(first->isVisible());

  gx::GxNode* second = gx::GxNode::create();
  made->setAdView(second);
  EXPECT_EQ(first->getParent(), nullptr) << "the old view leaves";
  made->setAdView(nullptr);
  EXPECT_EQ(second->getParent(), nullptr);
  EXPECT_EQ(made->getAdView(), nullptr);
  made->adReceived();  // no view: only the offline banner goes
  EXPECT_FALSE(made->getOfflineBanner()->isVisible());
}

TEST_F(AdBorderTest, SpinnerRunsAndStops) {
  AdBorder* made = border(320, 50, "top", 10);
  RemoveAdButton* button = made->getRemoveAdButton();
  // Remembered to prove that the spinner brings in another image and that stopping restores this
  // one.
  gx::GxTexture2D* buttonImage = button->getTexture();

  button->stopSpinnerAnimation(false);  // not spinning: nothing, not even hiding
  EXPECT_TRUE(button->isVisible());

  made->startRemoveAdButtonAnimation();
  EXPECT_TRUE(button->isAnimating());
  EXPECT_FALSE(button->takesTouches());
  EXPECT_NE(button->getTexture(), buttonImage);
  ASSERT_NE(button->getActionByTag(RemoveAdButton::kRotationTag), nullptr);
  made->setVisible(true);
  runFrames(6);
  EXPECT_NE(button->getRotation(), 0.0f);

  // The argument decides whether the button stays visible afterwards. Stopping also removes the
  // rotation action and turns the button back to 0, or its image would stay tilted.
  made->stopRemoveAdButtonAnimation(true);
  EXPECT_FALSE(button->isAnimating());
  EXPECT_TRUE(button->takesTouches());
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->getTexture(), buttonImage);
  EXPECT_EQ(button->getRotation(), 0.0f);
  EXPECT_EQ(button->getActionByTag(RemoveAdButton::kRotationTag), nullptr);

  made->startRemoveAdButtonAnimation();
  made->stopRemoveAdButtonAnimation(false);
  // Passing false hides the button here because the spinner was running; the same call on an idle
  // button, at the start of the test, left it visible.
  EXPECT_FALSE(button->isVisible());
}

// Keeps the module id of each remove-ads press; the other callbacks are required by the interface
// and record nothing.
class PressRecorder : public zqutil::AdDelegate {
 public:
  void onRequestAdSuccess(const std::string&) override {}
  void onRequestAdFailure(const std::string&, int) override {}
  void onPresentAd(const std::string&) override {}
  void onDismissAd(const std::string&) override {}
  void onLeaveApplication(const std::string&) override {}
  void onPressRemoveAdButton(const std::string& moduleId) override { presses.push_back(moduleId); }
  std::vector<std::string> presses;
};

TEST_F(AdBorderTest, TouchesOnTheShownBorderPressRemoveAds) {
  // The platform side answers the ad service once a module of it is configured.
  zqutil::AdManager* manager = zqutil::AdManager::getInstance();
  // The module id matches the "Banner" passed to AdBorder::create below, which is the id a press
  // is reported under.
  manager->setItemData("module.Banner", "nofill");
  PressRecorder recorder;
  manager->addDelegate(&recorder);
  manager->initialize();

  // The game's art scale, at which the offline banner is as large as a banner.
  director->setContentScaleFactor(2);
  AdBorder* made =
      AdBorder::create(gx::GxSize(320, 50), "bottom", "0", 10, "https://offline.example/page", "Banner");
  const gx::GxRect banner = viewFrame(made->getOfflineBanner());
  expectRect(banner, 80, 10, 320, 50);
  tap(240, 300);
  EXPECT_TRUE(recorder.presses.empty()) << "a hidden border takes no touches";

  made->setVisible(true);
  testing::internal::CaptureStderr();
  tap(240, 300);  // on the offline banner: opens its link
  const std::string opened = testing::internal::GetCapturedStderr();
  // On the headless platform the opened link shows up as a line on standard error, which is why
  // that stream is captured around the tap.
  EXPECT_EQ(opened, "FrameworkWrapper: openURL: https://offline.example/page\n");
  tap(240, 100);  // above the strip: not the border's
  // The border covers y from 260 to 320 and the banner x from 80 to 400 below y = 270, so (20,
  // 265) is on the strip but beside the banner.
  tap(20, 265);   // on the strip beside the banner
  const gx::GxRect button = viewFrame(made->getRemoveAdButton());
  // The button's frame is relative to the border, whose top is at 320 - 60 = 260 on screen; its
  // left edge is at 0, so x needs no shift.
  tap(button.origin.x + button.size.width / 2, 260 + button.origin.y + button.size.height / 2);
  runFrames(1);
  // One press comes from the strip and one from the button. The tap on the offline banner opened
  // its link instead, and the one above the strip missed.
  EXPECT_EQ(recorder.presses, (std::vector<std::string>{"Banner", "Banner"}));

  // While a network's banner shows, the offline banner's place is the border's.
  made->adReceived();
  testing::internal::CaptureStderr();
  tap(240, 300);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  runFrames(1);
  // The tap that opened the link before now counts as a third press, and the empty capture shows
  // that no link was opened.
  EXPECT_EQ(recorder.presses.size(), 3u);
  // The recorder lives on the stack and the manager until TearDown, so it must be taken off before
  // the test returns.
  manager->removeDelegate(&recorder);
  // Runs what is still waiting on the platform's main queue, so it does not carry over into the
  // next test.
  zqplatform::MainDispatchQueue::drain();
}

}  // namespace
