/*
 * Tests the desktop's video ad network, from the text of its sandbox file to a tap on the video's
 * Close button. The sandbox says which zones fill, how long they load and play, and what they
 * reward; without a usable one the zones are active but never have a video. It has to be in place
 * before configure(), which reads it, and a second configure() is ignored until reset(). The tests
 * then move the clock and compare the listener's lines in order, from availability through start
 * and reward to the finish.
 */
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "InterstitialTestSupport.h"
#include "ServiceTest.h"
#include "framework/services/interstitial/platform/AdSandbox.h"
#include "framework/services/interstitial/platform/AdVideoNetwork.h"
#include "framework/services/interstitial/platform/AdVideoOverlay.h"
#include "menus/GxMenuItem.h"
#include "platform/linux/GxEGLView.h"

namespace {

using zqplatform::AdSandbox;
using zqplatform::AdVideoNetwork;
using zqtest::sandboxZone;
using Log = std::vector<std::string>;

// Both kinds of the network's listeners, writing what they hear into one log.
class RecordingListener : public zqplatform::AdVideoNetworkDelegate, public zqplatform::AdVideoPlayDelegate {
 public:
  void onAdAvailabilityChanged(bool available, const std::string& zoneId) override {
    log.push_back("available " + zoneId + (available ? " yes" : " no"));
  }
  void onVideoReward(bool success, const std::string& currencyName, int amount, const std::string& zoneId) override {
    log.push_back("reward " + zoneId + " " + currencyName + " " + std::to_string(amount) + (success ? " yes" : " no"));
  }
  void onAdStarted(const std::string& zoneId) override { log.push_back("started " + zoneId); }
  void onAdAttemptFinished(bool shown, const std::string& zoneId) override {
    log.push_back("finished " + zoneId + (shown ? " shown" : " not shown"));
  }
  Log take() {
    Log taken;
    taken.swap(log);
    return taken;
  }
  Log log;
};

class AdVideoNetworkTest : public zqtest::ServiceTest {
 protected:
  // The default application id is the one most sandboxes here are written for; a sandbox for
  // another id fills nothing.
  void configure(const std::vector<std::string>& zones, const std::string& applicationId = "app-1") {
    AdVideoNetwork::configure(applicationId, zones, listener, false);
  }
  // Moves the clock in steps of at most 0.25 s, so that loading, playing and reloading can follow
  // one another within one wait. wait(1.5) makes six ticks of 0.25 s, while wait(2.1) makes eight
  // of them and a last one of about 0.1 s.
  void wait(double seconds) {
    for (; seconds > 0.25; seconds -= 0.25) tick(0.25);
    tick(seconds);
  }

  zqtest::AdNetworkScope network;
  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

TEST(AdSandboxTest, TextsThatDoNotFitAreRefusedWithAReason) {
  // A complete, valid zone. The duplicate row uses it twice, so only the repeated id is wrong
  // there, and the accepted text at the end uses it once.
  const std::string zone = R"({"id": "z", "fills": true, "reward": 5, "loadSeconds": 1, "videoSeconds": 2})";
  std::string manyZones;
  // Builds 101 zones, z0 to z100, with the comma placed before each one but the first. The ids
  // differ, so the text is refused for the number of zones and not for a duplicate.
  for (int i = 0; i <= 100; ++i) manyZones += (i ? ", {\"id\": \"z" : "{\"id\": \"z") + std::to_string(i) + "\"}";
  // Each row breaks one rule of the format. The long application id has 257 bytes, one more than
  // the 256 that the parser's own error text allows.
  const struct {
    const char* name;
    std::string text;
  } rows[] = {
      {"not JSON", "{\"application\": "},
      {"no object", "[]"},
      {"no application", "{\"zones\": []}"},
      {"empty application", "{\"application\": \"\", \"zones\": []}"},
      {"zones no list", "{\"application\": \"a\", \"zones\": {}}"},
      {"zone no object", "{\"application\": \"a\", \"zones\": [3]}"},
      {"zone without id", "{\"application\": \"a\", \"zones\": [{\"fills\": true}]}"},
      {"zone twice", "{\"application\": \"a\", \"zones\": [" + zone + ", " + zone + "]}"},
      {"negative reward", "{\"application\": \"a\", \"zones\": [{\"id\": \"z\", \"reward\": -1}]}"},
      {"fractional reward", "{\"application\": \"a\", \"zones\": [{\"id\": \"z\", \"reward\": 1.5}]}"},
      {"huge reward", "{\"application\": \"a\", \"zones\": [{\"id\": \"z\", \"reward\": 99999999999}]}"},
      {"negative time", "{\"application\": \"a\", \"zones\": [{\"id\": \"z\", \"loadSeconds\": -1}]}"},
      {"long video", "{\"application\": \"a\", \"zones\": [{\"id\": \"z\", \"videoSeconds\": 3601}]}"},
      {"fills as text", "{\"application\": \"a\", \"zones\": [{\"id\": \"z\", \"fills\": \"yes\"}]}"},
      {"long text", "{\"application\": \"" + std::string(257, 'a') + "\", \"zones\": []}"},
      {"too many zones", "{\"application\": \"a\", \"zones\": [" + manyZones + "]}"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    AdSandbox sandbox;
    // The old value shows that a refused text clears the result. In the duplicate row the
    // application and the first zone are valid, and they still must not be left behind.
    sandbox.application = "left over";
    std::string error;
    EXPECT_FALSE(zqplatform::parseAdSandbox(row.text, sandbox, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(sandbox.application.empty());
    EXPECT_TRUE(sandbox.zones.empty());
  }
  AdSandbox sandbox;
  std::string error;
  ASSERT_TRUE(zqplatform::parseAdSandbox("{\"application\": \"a\", \"zones\": [" + zone + ", {\"id\": \"bare\"}]}",
                                         sandbox, error))
      << error;
  ASSERT_EQ(sandbox.zones.size(), 2u);
  EXPECT_TRUE(sandbox.zones[0].fills);
  EXPECT_EQ(sandbox.zones[0].reward, 5);
  EXPECT_DOUBLE_EQ(sandbox.zones[0].videoSeconds, 2);
  EXPECT_FALSE(sandbox.zones[1].fills) << "a zone fills only when it says so";
  // findZone() gives a pointer into the sandbox's own list, not a copy, so it holds only as long
  // as that list is unchanged.
  EXPECT_EQ(sandbox.findZone("bare"), &sandbox.zones[1]);
  EXPECT_EQ(sandbox.findZone("other"), nullptr);
}

TEST(AdSandboxTest, TheSampleSandboxHoldsTheGamesThreeZones) {
  std::ifstream file("../../tools/sandbox-ads.json");
  ASSERT_TRUE(file) << "run from framework/services";
  std::ostringstream text;
  text << file.rdbuf();
  AdSandbox sandbox;
  std::string error;
  ASSERT_TRUE(zqplatform::parseAdSandbox(text.str(), sandbox, error)) << error;
  EXPECT_FALSE(sandbox.application.empty());
  ASSERT_EQ(sandbox.zones.size(), 3u);
  const char* modules[] = {"RewardedInterstitialAdColony", "RewardedInterstitialAdColonyDoubleDaily",
                           "AdColonyInterstitials"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(modules[i]);
    EXPECT_EQ(sandbox.zones[i].module, modules[i]);
    EXPECT_TRUE(sandbox.zones[i].fills);
    // Both sides are truth values: the first two zones must reward at least 1 and the third less
    // than 1. As the parser refuses negative rewards, that means 0.
    EXPECT_EQ(sandbox.zones[i].reward >= 1, i < 2) << "two rewarded zones and a plain one";
    EXPECT_GT(sandbox.zones[i].videoSeconds, 0);
  }
}

TEST_F(AdVideoNetworkTest, WithoutASandboxEveryZoneIsActiveAndNeverFills) {
  configure({"z1"});
  EXPECT_TRUE(AdVideoNetwork::isConfigured());
  // Active means that the zone was configured and is not loading. It does not promise a video, as
  // the missing reward and the refused play below show.
  EXPECT_EQ(AdVideoNetwork::zoneStatus("z1"), AdVideoNetwork::kZoneActive);
  EXPECT_EQ(AdVideoNetwork::zoneStatus("other"), AdVideoNetwork::kZoneUnknown);
  EXPECT_EQ(AdVideoNetwork::rewardAmount("z1"), 0);
  EXPECT_FALSE(AdVideoNetwork::isRewardAvailable("z1"));
  wait(5);
  EXPECT_TRUE(listener->take().empty()) << "no notices";

  // Nothing is loaded, so the play is refused, and the listener hears about it on the next tick.
  AdVideoNetwork::playVideo("z1", listener);
  EXPECT_TRUE(listener->take().empty()) << "never inside the call";
  tick();
  EXPECT_EQ(listener->take(), Log{"finished z1 not shown"});
  EXPECT_EQ(AdVideoNetwork::getVideo(), nullptr);

  // The ignored call changes nothing: z2 is not added and z1 stays the only zone.
  const std::string log = captureLogs([&] { configure({"z2"}); });
  EXPECT_EQ(log, "Ad network: already configured; the call is ignored\n");
  EXPECT_EQ(AdVideoNetwork::getZoneIds(), Log{"z1"});
}

TEST_F(AdVideoNetworkTest, AnUnusableSandboxFillsNoZone) {
  const struct {
    const char* name;
    const char* file;
    std::string text;
    std::string log;
  } rows[] = {
      {"missing", "missing.json", "",
       "Ad network: sandbox " + network.dir().file("missing.json") + " could not be read; no zone fills\n"},
      {"damaged", "damaged.json", "{\"application\": 1}",
       "Ad network: sandbox " + network.dir().file("damaged.json") +
           " is damaged (\"application\" must be a text of at most 256 bytes); no zone fills\n"},
      {"another application's", "other.json",
       "{\"application\": \"app-2\", \"zones\": [" + sandboxZone("z1", true, 0, 1, 1) + "]}",
       "Ad network: the sandbox serves another application; no zone fills\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row needs a network that is not configured yet, otherwise configure() would only log
    // that the call is ignored.
    AdVideoNetwork::reset();
    // A row without text stands for a file that does not exist, so nothing is written for it.
    if (!row.text.empty()) network.dir().write(row.file, row.text);
    zqplatform::adNetworkSettings().sandboxFile = network.dir().file(row.file);
    EXPECT_EQ(captureLogs([&] { configure({"z1"}); }), row.log);
    EXPECT_EQ(AdVideoNetwork::zoneStatus("z1"), AdVideoNetwork::kZoneActive);
    // The other application's zone would load in 1 s, so 2 s is enough to catch it filling by
    // mistake.
    wait(2);
    EXPECT_TRUE(listener->take().empty());
  }
}

TEST_F(AdVideoNetworkTest, AFilledZoneReportsAfterLoadingAndAgainAfterEachVideo) {
  // The numbers are reward, load seconds and video seconds: "plain" loads in 2 s and plays for 3,
  // "rewarded" loads in 1 s, plays for 2 and pays 40.
  network.writeSandbox("app-1", {sandboxZone("plain", true, 0, 2, 3), sandboxZone("rewarded", true, 40, 1, 2)});
  configure({"plain", "rewarded"});
  EXPECT_EQ(AdVideoNetwork::zoneStatus("plain"), AdVideoNetwork::kZoneLoading);
  // After 1.5 s the zone that loads in 1 s has reported, while the one that needs 2 s is still
  // loading.
  wait(1.5);
  EXPECT_EQ(listener->take(), Log{"available rewarded yes"});
  EXPECT_TRUE(AdVideoNetwork::isRewardAvailable("rewarded"));
  EXPECT_EQ(AdVideoNetwork::rewardAmount("rewarded"), 40);
  wait(0.5);
  EXPECT_EQ(listener->take(), Log{"available plain yes"});
  EXPECT_EQ(AdVideoNetwork::zoneStatus("plain"), AdVideoNetwork::kZoneActive);

  // Below an existing notification node the video takes its place on top.
  gx::GxNode* notifications = gx::GxNode::create();
  director->setNotificationNode(notifications);
  AdVideoNetwork::playRewardedVideo("rewarded", listener, true, true);
  // A play that succeeds reports inside the call, unlike a refused one. The zone first loses its
  // availability, as its video is now used up, and then the start follows.
  EXPECT_EQ(listener->take(), (Log{"available rewarded no", "started rewarded"}));
  ASSERT_NE(AdVideoNetwork::getVideo(), nullptr);
  EXPECT_EQ(AdVideoNetwork::getVideo()->getParent(), notifications);
  EXPECT_FALSE(AdVideoNetwork::isRewardAvailable("rewarded"));
  AdVideoNetwork::playVideo("plain", listener);
  tick();
  EXPECT_EQ(listener->take(), Log{"finished plain not shown"}) << "one video at a time";
  // The video of 2 s runs out here. The reward is reported before the finish, so a listener knows
  // it by the time the video is over.
  wait(2);
  EXPECT_EQ(listener->take(), (Log{"reward rewarded gold 40 yes", "finished rewarded shown"}));
  EXPECT_EQ(notifications->getChildrenCount(), 0u);
  // The zone loads again once its video has ended, and this takes its 1 s of load time anew.
  wait(1);
  EXPECT_EQ(listener->take(), Log{"available rewarded yes"}) << "reloaded";
  // Without a notification node the video becomes that node itself, and closing it must leave the
  // place empty again.
  director->setNotificationNode(nullptr);

  AdVideoNetwork::playVideo("plain", listener);
  EXPECT_EQ(listener->take(), (Log{"available plain no", "started plain"}));
  EXPECT_EQ(director->getNotificationNode(), AdVideoNetwork::getVideo());
  EXPECT_EQ(AdVideoNetwork::getVideo()->getCountdownText(), "ends 3");
  // An early close reports inside the call and still counts as shown.
  AdVideoNetwork::closeVideo();
  EXPECT_EQ(listener->take(), Log{"finished plain shown"}) << "closed early, no reward";
  EXPECT_EQ(director->getNotificationNode(), nullptr);
  // Slightly more than the zone's 2 s of load time, counted from the close.
  wait(2.1);
  EXPECT_EQ(listener->take(), Log{"available plain yes"});
}

// The plain video's Close answers a finger: its menu stands above the overlay that swallows
// every other touch.
TEST_F(AdVideoNetworkTest, ThePlainVideosCloseAnswersATap) {
  gx::GxEGLView* view = gx::GxEGLView::sharedOpenGLView();
  director->setOpenGLView(view);  // touches reach the director
  // The video lasts 30 s, far longer than the test waits, so only the tap can finish it.
  network.writeSandbox("app-1", {sandboxZone("plain", true, 0, 1, 30)});
  configure({"plain"});
  wait(1.5);
  listener->take();
  AdVideoNetwork::playVideo("plain", listener);
  ASSERT_NE(AdVideoNetwork::getVideo(), nullptr);
  tick();
  listener->take();
  gx::GxNode* close = AdVideoNetwork::getVideo()->getCloseButton();
  ASSERT_NE(close, nullptr);
  const gx::GxSize size = close->getContentSize();
  // The middle of the button in world coordinates, where the tap has to land.
  const gx::GxPoint at = close->convertToWorldSpace(gx::GxPoint(size.width / 2, size.height / 2));
  intptr_t id = 0;
  float x = at.x * view->getScaleX();
  // World y counts from the bottom and touch y from the top, so y is flipped before scaling. With
  // a window 480 high and a scale of 2, a point at y = 30 becomes (480 - 30) * 2 = 900.
  float y = (director->getWinSize().height - at.y) * view->getScaleY();
  // Beginning and ending under the same id at the same place makes this a tap and not a drag.
  view->handleTouchesBegin(1, &id, &x, &y);
  view->handleTouchesEnd(1, &id, &x, &y);
  tick();
  EXPECT_EQ(listener->take(), Log{"finished plain shown"}) << "the Close was not answered";
  EXPECT_EQ(AdVideoNetwork::getVideo(), nullptr);
}

}  // namespace
