/*
 * Drives the Sponsorpay backend through the VirtualCurrencyManager, with time moved by tick() and
 * answers let in by settle(), and checks what the game hears and what is logged. Coins come in
 * through an OfferLedger opened on the same application id that the module is configured with. A
 * test configures the module, asks for an update, then counts simulated seconds from poll to poll
 * and reads game.take(). The last test follows the same path through the pool instead of the
 * single module.
 */
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "OfferwallTestSupport.h"
#include "framework/services/virtualcurrency/platform/OfferwallSandbox.h"
#include "framework/services/virtualcurrency/platform/SponsorpayKit.h"
#include "framework/services/virtualcurrency/platform/VirtualCurrencyBackendSponsorpay.h"

namespace sponsorpay_backend_test {

namespace {

using zqplatform::OfferLedger;
using zqplatform::OfferwallScreen;
using zqplatform::SponsorpayManager;
using zqutil::VirtualCurrencyManager;
using Heard = std::vector<std::string>;

constexpr const char* kModule = "SponsorpayOfferwall";
// Searched for in a captured log, so it has to be a text that no ordinary log line contains.
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

// The network takes one application id per process; every test here uses the game's.
std::string applicationId() { return zqplatform::OfferwallSettings().sponsorpayApplicationId; }

class SponsorpayBackendTest : public zqtest::OfferwallTest {
 protected:
  // Gives the backend an id and a token, without which it would not be created; `extra` is
  // appended after them.
  VirtualCurrencyManager* configureSponsorpay(const Items& extra = {}) {
    Items items = {{"module.SponsorpayOfferwall", "sponsorpay"},
                   {"SponsorpayOfferwall.sponsorpay.application.identifier", applicationId()},
                   {"SponsorpayOfferwall.sponsorpay.security.token", kToken}};
    items.insert(items.end(), extra.begin(), extra.end());
    return configure(items);
  }
  // A fresh object on each call. The balance lives in the file at getPath(), so a credit made
  // through one temporary is found by the next poll.
  OfferLedger ledger() const { return OfferLedger("sponsorpay", applicationId()); }
  // Whole seconds until the next poll, its answer taken at once; -1 when none came by `limit`.
  int secondsToNextPoll(int limit = 400) {
    // A poll is recognised by its log line, which appears without the debug switch. The default
    // limit of 400 lies above the longest delay of 300, so -1 means that polling stopped.
    for (int second = 1; second <= limit; ++second) {
      const std::string log = captureLogs([&] { tick(1.0); });
      if (log.find("Fetch Currency\n") == std::string::npos) continue;
      // The delay that follows depends on this answer, as an error repeats the old one, so it is
      // let in before the next count starts.
      captureLogs([&] { settle(); });
      return second;
    }
    return -1;
  }
  // Each gap is counted from the poll before it, so {1, 10, 30} means polls at seconds 1, 11 and
  // 41.
  std::vector<int> nextPolls(int count) {
    std::vector<int> gaps;
    for (int i = 0; i < count; ++i) gaps.push_back(secondsToNextPoll());
    return gaps;
  }
};

TEST_F(SponsorpayBackendTest, WithNothingEarnedThePollsClimbTheLadderSilently) {
  VirtualCurrencyManager* manager = configureSponsorpay();
  EXPECT_EQ(manager->getBackendName(kModule), "sponsorpay");
  const std::string log = captureLogs([&] {
    manager->requestCurrencyUpdate(kModule);
    settle();
  });
  // The request by itself only schedules; the first fetch comes a second later and is counted
  // below.
  EXPECT_EQ(log, "Schedule Currency\n") << "logged without the debug switch too";
  // Seven polls are needed to see 300 twice, which shows that the ladder stays on its last step.
  EXPECT_EQ(nextPolls(7), (std::vector<int>{1, 10, 30, 60, 120, 300, 300}));
  EXPECT_TRUE(game.heard.empty());
}

TEST_F(SponsorpayBackendTest, WholeCoinsAreReportedAndFractionsStillAdvanceTheLadder) {
  VirtualCurrencyManager* manager = configureSponsorpay();
  captureLogs([&] {
    manager->requestCurrencyUpdate(kModule);
    settle();
  });
  ASSERT_TRUE(ledger().credit(2.7));
  EXPECT_EQ(secondsToNextPoll(), 1);
  // A tick of no length delivers the update to the game without using up any of the delay that is
  // counted next.
  tick(0);
  EXPECT_EQ(game.take(), (Heard{"update SponsorpayOfferwall 2"}));

  ASSERT_TRUE(ledger().credit(0.5));
  // The fraction of the first credit is not carried over: 0.7 and 0.5 would make 1.2 and so one
  // coin, yet the game hears nothing. The delay of 10 shows that coins do not send the ladder back
  // to 1.
  EXPECT_EQ(secondsToNextPoll(), 10);
  tick(0);
  EXPECT_TRUE(game.take().empty());
  EXPECT_EQ(secondsToNextPoll(), 30) << "a poll without whole coins still climbs";
}

TEST_F(SponsorpayBackendTest, AFailedPollIsRetriedAfterTheSameDelay) {
  VirtualCurrencyManager* manager = configureSponsorpay();
  captureLogs([&] {
    manager->requestCurrencyUpdate(kModule);
    settle();
  });
  EXPECT_EQ(nextPolls(2), (std::vector<int>{1, 10}));
  // The temporary stream closes at the end of the statement, so the unreadable text is on disk
  // before the next poll.
  std::ofstream(ledger().getPath()) << "damaged";
  // The first 30 was already scheduled when the file was damaged. That poll fails, so 30 comes
  // again instead of 60.
  EXPECT_EQ(nextPolls(2), (std::vector<int>{30, 30})) << "the network answers an error";
  std::filesystem::remove(ledger().getPath());
  // With the file gone the network answers again, with nothing earned. The pending retry still
  // takes its 30 seconds, and its success moves the ladder on to 60.
  EXPECT_EQ(nextPolls(2), (std::vector<int>{30, 60}));
  EXPECT_TRUE(game.heard.empty());
}

TEST_F(SponsorpayBackendTest, ClosingTheOfferwallAnswersAndPollsOneSecondLater) {
  VirtualCurrencyManager* manager = configureSponsorpay();
  captureLogs([&] {
    manager->requestCurrencyUpdate(kModule);
    settle();
  });
  // The next step would now be 60, so the 1 after closing can only come from a restart of the
  // ladder.
  EXPECT_EQ(nextPolls(3), (std::vector<int>{1, 10, 30}));
  manager->requestOffers(kModule);
  settle();
  OfferwallScreen* screen = OfferwallScreen::shownScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(game.heard.empty());
  captureLogs([&] {
    tap(screen->getCloseButton());
    settle();
  });
  EXPECT_EQ(game.take(), (Heard{"closed SponsorpayOfferwall"}));
  EXPECT_EQ(secondsToNextPoll(), 1) << "the ladder starts again";

  // A screen that cannot be shown ends the same way.
  OfferwallScreen* other = OfferwallScreen::create({}, nullptr, nullptr);
  // While this screen is up the backend cannot show its own. The game must still get its closed
  // answer, or it would wait for an offerwall that never appeared.
  ASSERT_TRUE(other->show());
  captureLogs([&] {
    manager->requestOffers(kModule);
    settle();
  });
  EXPECT_EQ(game.take(), (Heard{"closed SponsorpayOfferwall"}));
  EXPECT_EQ(OfferwallScreen::shownScreen(), other);
  other->close();
}

TEST_F(SponsorpayBackendTest, DebugLinesNeverShowTheToken) {
  VirtualCurrencyManager* manager = configureSponsorpay({{"SponsorpayOfferwall.sponsorpay.debug.logs", "1"}});
  std::string log = captureLogs([&] {
    manager->requestCurrencyUpdate(kModule);
    settle();
    // A failed ASSERT leaves only the lambda; the checks after it still run on what was logged so
    // far.
    ASSERT_TRUE(ledger().credit(3));
    for (int i = 0; i < 2; ++i) tick(1.0);
    settle();
  });
  // Disposal is logged while the manager is torn down, so it needs a capture of its own, added to
  // the first for the token search. `manager` must not be used after this.
  log += captureLogs([&] {
    VirtualCurrencyManager::purgeInstance();
    settle();
  });
  EXPECT_NE(log.find("VirtualCurrencyBackendSponsorpay(SponsorpayOfferwall): requestCurrencyUpdate()\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("    Coins: 3\n    Thread: UI Thread\n"), std::string::npos) << log;
  EXPECT_NE(log.find("VirtualCurrencyBackendSponsorpay(SponsorpayOfferwall): dispose()\n"), std::string::npos) << log;
  EXPECT_EQ(log.find(kToken), std::string::npos) << log;
}

TEST_F(SponsorpayBackendTest, AMissingIdOrTokenLeavesTheModuleOnTheDummy) {
  const std::string header =
      "VirtualCurrencyBackendSponsorpay(SponsorpayOfferwall): init()\n    ERROR initializing the plugin\n";
  // Compared letter for letter, spelling included, so a change to the backend's message has to be
  // made here too.
  const std::string idLine =
      "    Missing application identifier, use sponsorpay.application.identifier to specifiy a correct identifier\n";
  const std::string tokenLine =
      "    Missing security token, use sponsorpay.security.token to specifiy a correct token\n";
  const std::string id = "SponsorpayOfferwall.sponsorpay.application.identifier";
  const std::string token = "SponsorpayOfferwall.sponsorpay.security.token";
  // `lines` holds the messages init() owes for the row. An empty id counts as missing, and when
  // both are missing the id is named before the token.
  const struct {
    const char* name;
    Items items;
    std::string lines;
  } rows[] = {
      {"no id", {{token, kToken}}, idLine},
      {"no token", {{id, applicationId()}}, tokenLine},
      {"an empty id", {{id, ""}, {token, kToken}}, idLine},
      {"neither", {}, idLine + tokenLine},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Items items = {{"module.SponsorpayOfferwall", "sponsorpay"}};
    items.insert(items.end(), row.items.begin(), row.items.end());
    VirtualCurrencyManager* manager = nullptr;
    // The backend is created inside configure(), so the capture has to enclose that call.
    const std::string log = captureLogs([&] { manager = configure(items); });
    EXPECT_EQ(log, header + row.lines + "Failed to create backend VirtualCurrencyBackendSponsorpay\n");
    EXPECT_EQ(manager->getBackendName(kModule), "dummy");
  }
}

TEST_F(SponsorpayBackendTest, TheNetworkStartsOncePerProcessWithOneApplicationId) {
  // Makes sure the network is started whichever tests ran before. The count belongs to the
  // process, so it is only compared with the value read next.
  SponsorpayManager::create(applicationId(), kToken);
  const int starts = SponsorpayManager::getStartCount();
  SponsorpayManager::create(applicationId(), "another token");
  EXPECT_EQ(SponsorpayManager::getStartCount(), starts + 1) << "the same id only counts";
  EXPECT_EQ(zqplatform::sponsorpaykit::startedApplicationId(), applicationId());
  // Written out by hand because the text is checked as well as the type; the refused call must
  // also leave the count alone.
  try {
    SponsorpayManager::create("4711", kToken);
    FAIL() << "a second application id is a programming error";
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()),
              "Tried to initialize the SDK again with applicationID 4711 . However the SDK was previously "
              "initialized with applicationID " +
                  applicationId() + " . Sponsorpay no longer supports multiple identifiers with one application");
  }
  EXPECT_EQ(SponsorpayManager::getStartCount(), starts + 1);
}

// The game's configuration: the pool "Offerwall" over Sponsorpay (weight 1) and Supersonic
// (weight 0); the game asks for an update once after initialising.
TEST_F(SponsorpayBackendTest, TheGamesOfferwallEndToEnd) {
  useCatalogue(R"({"offers": [{"title": "Watch a trailer", "coins": 2.7}, {"title": "Install", "coins": 50}]})");
  const zqplatform::OfferwallSettings& settings = zqplatform::offerwallSettings();
  // The ids and tokens under the "linux." prefix reach the modules like plain keys, as the backend
  // names and polls below show.
  const Items items = {
      {"module.SponsorpayOfferwall", "sponsorpay"},
      {"module.SuperSonicOfferwall", "supersonic"},
      {"module.Offerwall", "metaconfig"},
      {"linux.SponsorpayOfferwall.sponsorpay.application.identifier", settings.sponsorpayApplicationId},
      {"linux.SponsorpayOfferwall.sponsorpay.security.token", settings.sponsorpaySecurityToken},
      {"linux.SuperSonicOfferwall.supersonic.application.identifier", settings.supersonicApplicationKey},
      {"SuperSonicOfferwall.supersonic.application.name", settings.supersonicApplicationName},
      {"Offerwall.backend.0", "SponsorpayOfferwall"},
      {"Offerwall.backend.1", "SuperSonicOfferwall"},
      {"Offerwall.SponsorpayOfferwall.weight", "1"},
      {"Offerwall.SuperSonicOfferwall.weight", "0"}};
  // Run twice to imitate a restart of the game; the pointer from the first run has to be replaced
  // by the second.
  auto start = [&] {
    VirtualCurrencyManager* manager = configure(items);
    captureLogs([&] {
      manager->requestCurrencyUpdate("Offerwall");
      settle();
    });
    return manager;
  };
  VirtualCurrencyManager* manager = start();
  EXPECT_EQ(manager->getBackendName("SuperSonicOfferwall"), "supersonic");
  EXPECT_EQ(secondsToNextPoll(), 1);

  manager->requestOffers("Offerwall");
  settle();
  OfferwallScreen* screen = OfferwallScreen::shownScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->getOffers().size(), 2u);
  // Index 1 is the offer worth 50 coins, the amount expected in the update. The game hears it
  // under the pool's name, not the module's.
  tap(screen->getCompleteButton(1));
  EXPECT_TRUE(screen->isOfferDone(1));
  captureLogs([&] {
    tap(screen->getCloseButton());
    settle();
  });
  EXPECT_EQ(game.take(), (Heard{"closed Offerwall"}));
  EXPECT_EQ(secondsToNextPoll(), 1);
  // One such tick was enough for a single module; through the pool the update is given two.
  tick(0);
  tick(0);
  EXPECT_EQ(game.take(), (Heard{"update Offerwall 50"}));
  EXPECT_EQ(nextPolls(2), (std::vector<int>{10, 30}));
  EXPECT_TRUE(game.heard.empty()) << "reported once";

  // A new start of the game reports nothing again.
  manager = start();
  // The ladder begins at 1 again, but the 50 coins stay marked as reported in the ledger, which
  // outlives the manager.
  EXPECT_EQ(nextPolls(3), (std::vector<int>{1, 10, 30}));
  tick(0);
  EXPECT_TRUE(game.heard.empty());
}

}  // namespace

}  // namespace sponsorpay_backend_test
