/*
 * Plays one pooled interstitial from request to dismissal in the headless engine and checks the
 * delegate's log, the pixels on screen and the touches that reach the game. The fixture puts a
 * touch-counting layer on stage and ties the main queue to the frame clock, so the frames a test
 * runs decide when delayed work is due. The test writes a sandbox for the ad network, configures
 * the manager from items, and then alternates between running frames and reading the log.
 */
#include <sys/time.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GxHeadlessTest.h"
#include "InterstitialTestSupport.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/interstitial/InterstitialManager.h"
#include "framework/services/interstitial/platform/AdVideoNetwork.h"
#include "layers/GxLayer.h"
#include "nodes/GxScene.h"

namespace {

using zqtest::adColonyModule;
using zqtest::Items;
using zqtest::sandboxZone;
using zqutil::InterstitialManager;
using Log = std::vector<std::string>;

// The game's screen under the video: it counts the touches that reach it.
class TouchCounter : public gx::GxLayer {
 public:
  static TouchCounter* create() {
    auto* layer = new TouchCounter();
    return gx::gxCreated(layer, layer->init());
  }
  bool init() override {
    if (!GxLayer::init()) return false;
    setTouchMode(gx::kGxTouchesOneByOne);
    setTouchEnabled(true);
    return true;
  }
  // Counts beginnings only, so a tap made of a begin and an end adds one.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override {
    ++touches;
    return true;
  }
  int touches = 0;
};

// The whole service as the game configures it, in the headless engine with the frame driver
// draining the main queue on the frame clock.
class InterstitialServiceTest : public gxtest::GxHeadlessTest {
 protected:
  void SetUp() override {
    GxHeadlessTest::SetUp();
    gx::GxScene* scene = gx::GxScene::create();
    screen = TouchCounter::create();
    scene->addChild(screen);
    director->runWithScene(scene);
    zqplatform::MainDispatchQueue::attachToFrameDriver();
    // Without the frame clock, delays such as the half second of loading would not follow the
    // frames the test runs. Seconds and microseconds are joined as a double: 12 s and 500000 us
    // give 12.5.
    zqplatform::MainDispatchQueue::setClock([] {
      timeval now;
      gx::gxFrameClockNow(&now);
      return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1e6;
    });
    options.skipDrawing = true;
  }
  void TearDown() override {
    // The manager goes first, and one more frame runs while the queue is still attached, so work
    // already due can finish. Only then are the clock and the queue function removed, and the
    // engine comes down last because the steps before it use it.
    InterstitialManager::purgeInstance();
    runFrames(1);
    zqplatform::MainDispatchQueue::setClock(nullptr);
    caller->setMainQueueFunc(nullptr);
    GxHeadlessTest::TearDown();
  }
  void tap() {
    intptr_t id = 0;
    float x = 480;
    float y = 320;
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
  }
  // Allows for small rounding: 7, 7, 7 still counts as black, 8, 0, 0 does not. The fourth channel
  // is not looked at.
  static bool isBlack(const gxtest::CapturedImage& image, int x, int y) {
    const unsigned char* pixel = image.at(x, y);
    return pixel[0] < 8 && pixel[1] < 8 && pixel[2] < 8;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the network's shared
  // state is reset only once the manager is gone.
  zqtest::AdNetworkScope network;
  zqtest::RecordingInterstitialDelegate delegate;
  TouchCounter* screen = nullptr;
};

TEST_F(InterstitialServiceTest, ThePoolsVideoPlaysOverTheGameAndAnswersUnderThePoolsId) {
  network.writeSandbox("app-vorrak",
                       {sandboxZone("zone-money", true, 2500, 0.5, 1), sandboxZone("zone-daily", true, 1, 0.5, 1),
                        sandboxZone("zone-plain", true, 0, 0.5, 1)});
  Items items;
  // Only the module of zone-plain, whose reward is 0, is in the pool's backend list; the two
  // rewarded modules are configured beside it but not listed. The list is keyed by index and the
  // weights by module name, so a name has to match in both places.
  for (const Items& part : {adColonyModule("RewardedInterstitialAdColony", "app-vorrak", "zone-money"),
                            adColonyModule("RewardedInterstitialAdColonyDoubleDaily", "app-vorrak", "zone-daily"),
                            adColonyModule("AdColonyInterstitials", "app-vorrak", "zone-plain"),
                            Items{{"module.AdmobInterstitials", "admob"},
                                  {"module.ChartboostInterstitials", "chartboost"},
                                  {"module.SponsorpayInterstitials", "sponsorpay"},
                                  {"module.DefaultInterstitials", "metaconfig"},
                                  {"DefaultInterstitials.backend.0", "AdmobInterstitials"},
                                  {"DefaultInterstitials.backend.1", "ChartboostInterstitials"},
                                  {"DefaultInterstitials.backend.2", "SponsorpayInterstitials"},
                                  {"DefaultInterstitials.backend.3", "AdColonyInterstitials"},
                                  {"DefaultInterstitials.AdmobInterstitials.weight", "4"},
                                  {"DefaultInterstitials.ChartboostInterstitials.weight", "2"},
                                  {"DefaultInterstitials.SponsorpayInterstitials.weight", "0"},
                                  {"DefaultInterstitials.AdColonyInterstitials.weight", "6"}}})
    items.insert(items.end(), part.begin(), part.end());
  InterstitialManager* manager = zqtest::configureInterstitials(items, &delegate);
  runFrames(2);

  manager->requestInterstitial("DefaultInterstitials");
  // Has to cover the zone's 0.5 seconds of loading. With frames of a sixtieth of a second, 40 of
  // them last about 0.67 seconds.
  runFrames(40);
  EXPECT_EQ(delegate.take(), Log{"received DefaultInterstitials"}) << "from AdColonyInterstitials, through the pool";
  EXPECT_TRUE(manager->isInterstitialReady("DefaultInterstitials"));

  manager->showInterstitial("DefaultInterstitials");
  // Ten frames must stay inside the one-second video, and the 60 that follow must carry it past
  // its end.
  const gxtest::CapturedImage during = captureFrames(10);
  EXPECT_EQ(delegate.take(), Log{"present DefaultInterstitials"});
  // Stops the test before pixels are read at places that assume this width. The two probes lie
  // near opposite corners, 860 being 100 short of 960.
  ASSERT_EQ(during.width, 960);
  EXPECT_FALSE(isBlack(during, 100, 100)) << "the house advertisement covers the window";
  EXPECT_FALSE(isBlack(during, 860, 540));
  tap();
  EXPECT_EQ(screen->touches, 0) << "the video takes the touches";

  runFrames(60);
  EXPECT_EQ(delegate.take(), Log{"dismissed DefaultInterstitials"});
  const gxtest::CapturedImage after = captureFrames(1);
  EXPECT_TRUE(isBlack(after, 100, 100)) << "the empty scene again";
  EXPECT_TRUE(isBlack(after, 860, 540));
  tap();
  // Exactly one also shows that the tap made during the video was not delivered late.
  EXPECT_EQ(screen->touches, 1);
}

}  // namespace
