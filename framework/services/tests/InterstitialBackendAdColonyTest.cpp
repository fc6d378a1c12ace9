/*
 * Drives the interstitial manager with AdColony modules on the desktop's sandboxed ad network and
 * compares what a recording delegate hears. A request or show passes from the manager to the
 * module's backend on the main queue; the network's notices go to one backend, which hands them to
 * the owner of the zone, and the manager then tells the delegate. The sandbox has to be written
 * before configure sets the backends up, and time moves only through the fixture's ticks.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "InterstitialTestSupport.h"
#include "ServiceTest.h"
#include "framework/services/interstitial/InterstitialManager.h"
#include "framework/services/interstitial/platform/AdVideoNetwork.h"
#include "framework/services/interstitial/platform/AdVideoOverlay.h"
#include "framework/services/interstitial/platform/InterstitialBackendAdColony.h"
#include "menus/GxMenuItem.h"

namespace {

using zqplatform::AdVideoNetwork;
using zqplatform::InterstitialBackendAdColony;
using zqtest::adColonyModule;
using zqtest::Items;
using zqtest::sandboxZone;
using zqutil::InterstitialManager;
using Log = std::vector<std::string>;

// Takes a copy, so the caller's log keeps its order. It serves where several zones finish loading
// together and the order of their answers is not under test.
Log sorted(Log log) {
  std::sort(log.begin(), log.end());
  return log;
}

Items join(std::initializer_list<Items> parts) {
  Items items;
  for (const Items& part : parts) items.insert(items.end(), part.begin(), part.end());
  return items;
}

// The backend on the desktop's ad network, on the main queue's clock of the fixture.
class InterstitialBackendAdColonyTest : public zqtest::ServiceTest {
 protected:
  // The purge comes before the base teardown, and the tick between them lets work still queued run
  // while the fixture stands.
  void TearDown() override {
    InterstitialManager::purgeInstance();
    tick();
    ServiceTest::TearDown();
  }
  // A fresh manager with these modules, its backends set up; what that logged.
  std::string configure(const Items& items) {
    return captureLogs([&] {
      InterstitialManager::purgeInstance();
      tick();
      // Modules share one application id, and a differing one is refused. Without this reset an id
      // set by an earlier configuration would still hold and change the result of the next.
      zqplatform::InterstitialBackendAdColony::resetSharedState();
      zqtest::configureInterstitials(items, &delegate);
      tick();
    });
  }
  // Frames until `seconds` have passed on the clock, and one more for the answers fired last.
  void wait(double seconds) {
    // Time passes in steps of at most a quarter second, so the countdown and the loading see
    // ordinary frames. For 1.1 seconds that is four steps of 0.25 and a last one of 0.1.
    for (; seconds > 0.25; seconds -= 0.25) tick(0.25);
    tick(seconds);
    tick();
  }
  // Two frames: the backend runs on the main queue after the first, its answer arrives in the
  // second.
  void settle() {
    tick();
    tick();
  }
  static InterstitialManager* manager() { return InterstitialManager::getInstance(); }
  // Gives null when the module runs on some other backend, such as the dummy, so callers check the
  // result before using it.
  static std::shared_ptr<InterstitialBackendAdColony> backend(const std::string& moduleId) {
    return std::dynamic_pointer_cast<InterstitialBackendAdColony>(
        zqplatform::InterstitialManager::getBackend(moduleId));
  }

  zqtest::AdNetworkScope network;
  // The manager is given this object's address. TearDown purges the manager before the fixture's
  // members are destroyed.
  zqtest::RecordingInterstitialDelegate delegate;
};

TEST_F(InterstitialBackendAdColonyTest, AnUnusableConfigurationSaysWhyAndRunsOnTheDummy) {
  // The header is followed by one line for each missing setting and then by the failure line; the
  // last row lacks both settings and expects both lines.
  const std::string header = "InterstitialBackendAdColony(M): init:\n    ERROR initializing the plugin\n";
  const std::string failed = "Failed to create backend InterstitialBackendAdColony\n";
  const std::string noApplication =
      "    Missing application identifier, use adcolony.application.identifier to set a valid identifier\n";
  const std::string noZone = "    Missing zone identifier, use adcolony.zone.identifier to set a valid identifier\n";
  const struct {
    const char* name;
    Items items;
    std::string log;
    // The id of the module that must stay on AdColony although M fails. Modules are made in
    // descending order of id, so Z claims app-1 before M is tried.
    const char* working = nullptr;
  } rows[] = {
      {"no application id", adColonyModule("M", "", "zone-m"), header + noApplication + failed},
      {"another application id than the module before",
       join({adColonyModule("Z", "app-1", "zone-z"), adColonyModule("M", "app-2", "zone-m")}),
       header +
           "    Invalid application identifier, AdColony supports only on application identifier per app. The "
           "identifier has already been initialized with app-1. This module tried to set app-2\n" +
           failed,
       "Z"},
      {"no application id after a module that had one",
       join({adColonyModule("Z", "app-1", "zone-z"), adColonyModule("M", "", "zone-m")}),
       header + noApplication + failed, "Z"},
      {"no zone", adColonyModule("M", "app-1", ""), header + noZone + failed},
      {"items of another platform only",
       {{"module.M", "adcolony"},
        {"ios.M.adcolony.application.identifier", "app-1"},
        {"ios.M.adcolony.zone.identifier", "zone-m"}},
       header + noApplication + noZone + failed},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(configure(row.items), row.log);
    EXPECT_EQ(manager()->getBackendName("M"), "dummy");
    // The dummy still answers a request, with failure code 1, so the game is not left waiting.
    manager()->requestInterstitial("M");
    settle();
    EXPECT_EQ(delegate.take(), Log{"failed M 1"});
    if (row.working) EXPECT_EQ(manager()->getBackendName(row.working), "adcolony") << "made first, it keeps its id";
  }
}

TEST_F(InterstitialBackendAdColonyTest, ModulesShareOneNetworkWhoseNoticesReachTheZonesOwner) {
  // After its name a zone takes whether it gets an ad, its reward (0 for a plain video), its
  // loading time and the length of its video, both in seconds. Here zone-a loads in one second and
  // zone-b in two.
  network.writeSandbox("app-1", {sandboxZone("zone-a", true, 0, 1, 5), sandboxZone("zone-b", true, 0, 2, 5)});
  const std::string log =
      configure(join({adColonyModule("A", "app-1", "zone-a"), adColonyModule("B", "app-1", "zone-b")}));
  EXPECT_EQ(log, "") << "configured once";
  // The manager makes modules in descending order of id and sets them up in ascending order:
  // B's zone comes first, and A, set up first, is the network's delegate.
  EXPECT_EQ(AdVideoNetwork::getZoneIds(), (Log{"zone-b", "zone-a"}));

  manager()->requestInterstitial("B");
  // By now zone-a has loaded, but its module made no request, so that notice must not reach the
  // game either.
  wait(1.5);
  EXPECT_TRUE(delegate.take().empty()) << "zone-b still loads";
  wait(0.5);
  EXPECT_EQ(delegate.take(), Log{"received B"}) << "A, the network's delegate, handed B's notice on";
  EXPECT_TRUE(manager()->isInterstitialReady("B"));
  EXPECT_FALSE(manager()->isInterstitialReady("A")) << "A was never asked";
}

TEST_F(InterstitialBackendAdColonyTest, ARequestWhileTheZoneLoadsIsAnsweredByItsNextNotice) {
  network.writeSandbox("app-1", {sandboxZone("plain", true, 0, 2, 5), sandboxZone("rewarded", true, 40, 2, 5),
                                 sandboxZone("empty", false, 40, 2, 5)});
  configure(join({adColonyModule("P", "app-1", "plain"), adColonyModule("R", "app-1", "rewarded"),
                  adColonyModule("E", "app-1", "empty"), adColonyModule("U", "app-1", "unlisted")}));
  // All four ask before the listed zones have loaded, so P, R and E have to wait for a notice
  // while U can be answered at once.
  for (const char* module : {"P", "R", "E", "U"}) manager()->requestInterstitial(module);
  settle();
  EXPECT_EQ(delegate.take(), Log{"failed U 1"}) << "a zone the sandbox does not list is active and empty";
  // This stops just short of the two seconds of loading, and the next 0.2 seconds cross that
  // point.
  wait(1.9);
  EXPECT_TRUE(delegate.take().empty());
  wait(0.2);
  EXPECT_EQ(sorted(delegate.take()), (Log{"failed E 1", "received P", "rewarded R 40"}));
  EXPECT_TRUE(manager()->isInterstitialReady("P"));
  EXPECT_TRUE(manager()->isInterstitialReady("R"));
  EXPECT_FALSE(manager()->isInterstitialReady("E"));

  // The first failure does not block the module: it may ask again, and with loading over there is
  // no notice left to wait for.
  manager()->requestInterstitial("E");
  settle();
  EXPECT_EQ(delegate.take(), Log{"failed E 1"}) << "active now: failed at once";
}

TEST_F(InterstitialBackendAdColonyTest, ARewardedVideoPlaysToItsEndAndReportsItsReward) {
  network.writeSandbox("app-1", {sandboxZone("rewarded", true, 40, 1, 5)});
  configure(adColonyModule("R", "app-1", "rewarded"));
  // The zone needs one second to load, so the request below finds the ad there and is answered
  // within settle.
  wait(1.1);
  manager()->requestInterstitial("R");
  settle();
  EXPECT_EQ(delegate.take(), Log{"rewarded R 40"});
  ASSERT_TRUE(manager()->isInterstitialReady("R"));

  manager()->showInterstitial("R");
  settle();
  EXPECT_EQ(delegate.take(), Log{"present R"});
  zqplatform::AdVideoOverlay* video = AdVideoNetwork::getVideo();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(director->getNotificationNode(), video);
  EXPECT_EQ(video->getCloseButton(), nullptr);
  EXPECT_EQ(video->getCountdownText(), "reward 5");
  EXPECT_FALSE(manager()->isInterstitialReady("R"));
  // The call has no effect on a rewarded video: three seconds later the same overlay is still up
  // and its countdown has gone from 5 to 2.
  AdVideoNetwork::closeVideo();
  wait(3);
  EXPECT_EQ(AdVideoNetwork::getVideo(), video) << "a rewarded video cannot be closed";
  EXPECT_EQ(video->getCountdownText(), "reward 2");
  EXPECT_TRUE(delegate.take().empty());
  // These two seconds complete the five of the video. The reward is reported before the dismissal,
  // so the game can credit it while the ad still counts as shown.
  wait(2);
  EXPECT_EQ(delegate.take(), (Log{"finished R 40", "dismissed R"}));
  EXPECT_EQ(AdVideoNetwork::getVideo(), nullptr);
  EXPECT_EQ(director->getNotificationNode(), nullptr);

  // The zone reloads; a second show of one announced ad is dismissed at once.
  wait(1.1);
  manager()->requestInterstitial("R");
  settle();
  EXPECT_EQ(delegate.take(), Log{"rewarded R 40"});
  manager()->showInterstitial("R");
  // The first show uses up the announced ad. The second finds none and is dismissed without a
  // present, while the first video plays on to its own finish and dismissal.
  manager()->showInterstitial("R");
  settle();
  EXPECT_EQ(delegate.take(), (Log{"present R", "dismissed R"}));
  EXPECT_NE(AdVideoNetwork::getVideo(), nullptr);
  wait(5);
  EXPECT_EQ(delegate.take(), (Log{"finished R 40", "dismissed R"}));
}

TEST_F(InterstitialBackendAdColonyTest, APlainVideoClosesEarlyWithoutReward) {
  network.writeSandbox("app-1", {sandboxZone("plain", true, 0, 1, 8)});
  configure(adColonyModule("P", "app-1", "plain"));
  wait(1.1);
  manager()->requestInterstitial("P");
  settle();
  EXPECT_EQ(delegate.take(), Log{"received P"});
  manager()->showInterstitial("P");
  settle();
  EXPECT_EQ(delegate.take(), Log{"present P"});
  zqplatform::AdVideoOverlay* video = AdVideoNetwork::getVideo();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->getCountdownText(), "ends 8");
  ASSERT_NE(video->getCloseButton(), nullptr);
  // The overlay goes within this call, but the delegate hears of it a frame later. No finished
  // notice comes, as the zone has no reward.
  video->getCloseButton()->activate();
  EXPECT_EQ(AdVideoNetwork::getVideo(), nullptr);
  tick();
  EXPECT_EQ(delegate.take(), Log{"dismissed P"});
  manager()->showInterstitial("P");
  settle();
  EXPECT_EQ(delegate.take(), Log{"dismissed P"}) << "nothing announced any more";
}

TEST_F(InterstitialBackendAdColonyTest, NoticesPassTheAmountOnAndNeedAnOwner) {
  network.writeSandbox("app-1", {sandboxZone("rewarded", true, 40, 1, 5)});
  configure(adColonyModule("R", "app-1", "rewarded"));
  std::shared_ptr<InterstitialBackendAdColony> rewarded = backend("R");
  ASSERT_NE(rewarded, nullptr);
  // Called directly to give values the sandbox would not: the zone's reward is 40, and the 7 that
  // arrives shows that the amount comes from the notice.
  rewarded->onVideoReward(false, "gold", 7, "rewarded");
  tick();
  EXPECT_EQ(delegate.take(), Log{"finished R 7"}) << "whatever the success flag says";

  // Each of the two notices for an unowned zone writes its own warning, and neither reaches the
  // delegate.
  const std::string log = captureLogs([&] {
    rewarded->onAdAvailabilityChanged(true, "nobody");
    rewarded->onVideoReward(true, "gold", 5, "nobody");
    tick();
  });
  const std::string warning =
      "InterstitialBackendAdColony: Warning: no module has been configured for the zone nobody\n";
  EXPECT_EQ(log, warning + warning);
  EXPECT_TRUE(delegate.take().empty());
}

TEST_F(InterstitialBackendAdColonyTest, DebugLogsNameTheOperationTheModuleAndTheThread) {
  network.writeSandbox("app-1", {sandboxZone("plain", true, 0, 1, 5)});
  Items items = adColonyModule("P", "app-1", "plain");
  // The switch is read under the module's own prefix, so it belongs to P.
  items.emplace_back("P.adcolony.debug.logs", "1");
  const std::string setup = configure(items);
  // The block is searched for within the log, since setting up may write other lines around it.
  EXPECT_NE(setup.find("InterstitialBackendAdColony: init(P)\n    ApplicationID: app-1\n    ZoneID:        plain\n"
                       "    Thread: UI Thread\n"),
            std::string::npos)
      << setup;
  // No request has been made and the zone has had no time to load, hence the NO.
  const std::string ready = captureLogs([&] { manager()->isInterstitialReady("P"); });
  EXPECT_EQ(ready, "InterstitialBackendAdColony: isInterstitialReady(P)\n    Ready: NO\n    Thread: UI Thread\n");
}

}  // namespace
