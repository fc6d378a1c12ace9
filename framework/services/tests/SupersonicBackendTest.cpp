/*
 * Drives the Supersonic backend through the manager in its two modes: local callbacks, where the
 * network's credits go straight to the game, and server mode, where they are refused. Tests
 * configure a module, let answers in with settle(), then compare what the game heard with the
 * ledger, whose `reported` figure shows what was acknowledged to the network. The OfferwallAgent
 * is shared by the process and outlives each configuration, so its switches have to be put back
 * between uses.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "OfferwallTestSupport.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/services/virtualcurrency/platform/OfferwallSandbox.h"
#include "framework/services/virtualcurrency/platform/SupersonicKit.h"
#include "framework/services/virtualcurrency/platform/SupersonicManager.h"
#include "framework/services/virtualcurrency/platform/VirtualCurrencyBackendSupersonic.h"
#include "framework/services/virtualcurrency/platform/VirtualCurrencyManager.h"

namespace {

using zqplatform::OfferBalance;
using zqplatform::OfferLedger;
using zqplatform::OfferwallScreen;
using zqplatform::VirtualCurrencyBackendSupersonic;
using zqplatform::supersonickit::OfferwallAgent;
using zqutil::VirtualCurrencyManager;
using Heard = std::vector<std::string>;

constexpr const char* kModule = "SuperSonicOfferwall";
constexpr const char* kKey = "supersonic-key";

// The Supersonic network of the process, its switches reset for every test; the reward server
// is not set, so a check would fail at once.
class SupersonicBackendTest : public zqtest::OfferwallTest {
 protected:
  void SetUp() override {
    OfferwallTest::SetUp();
    OfferwallAgent::sharedAgent()->setClientSideCallbacks(false);
    OfferwallAgent::sharedAgent()->setCustomParameters({});
  }
  static Items moduleItems(const Items& extra) {
    Items items = {{"module.SuperSonicOfferwall", "supersonic"},
                   {"SuperSonicOfferwall.supersonic.application.identifier", kKey}};
    items.insert(items.end(), extra.begin(), extra.end());
    return items;
  }
  // Needs no application name, unlike serverMode(), which is chosen by leaving the local switch
  // out.
  static Items localCallbacks() { return moduleItems({{"SuperSonicOfferwall.supersonic.use.local.callbacks", "1"}}); }
  static Items serverMode() { return moduleItems({{"SuperSonicOfferwall.supersonic.application.name", "vorrak"}}); }
  // Null while the module runs on the dummy, so it is meant for use after a configuration that
  // succeeded. Ask again after each configure(), as the backend is a new one.
  static std::shared_ptr<VirtualCurrencyBackendSupersonic> backend() {
    return std::dynamic_pointer_cast<VirtualCurrencyBackendSupersonic>(
        zqplatform::VirtualCurrencyManager::getBackend(kModule));
  }
  // Opened on the key the module is configured with, so a credit here is one the backend will be
  // offered.
  static OfferLedger ledger() { return OfferLedger("supersonic", kKey); }
};

TEST_F(SupersonicBackendTest, WhatIsMissingIsNamedAndTheModuleRunsOnTheDummy) {
  const std::string header =
      "VirtualCurrencyBackendSuperSonic(SuperSonicOfferwall): init()\n    ERROR initializing the plugin\n";
  // Matched letter for letter, spelling included, together with the order of the lines.
  const std::string keyLine =
      "    Missing application identifier, use supersonic.application.identifier to specifiy a correct identifier\n";
  const std::string nameLine =
      "    Missing application name, use supersonic.application.name to specifiy a correct identifier\n";
  const std::string key = "SuperSonicOfferwall.supersonic.application.identifier";
  const std::string name = "SuperSonicOfferwall.supersonic.application.name";
  const std::string local = "SuperSonicOfferwall.supersonic.use.local.callbacks";
  // The name is required only without local callbacks. With no items at all server mode applies,
  // so both lines are expected, the key's first.
  const struct {
    const char* what;
    Items items;
    std::string lines;  // empty: the backend is made
  } rows[] = {
      {"server mode without a name", {{key, kKey}}, nameLine},
      {"server mode complete", {{key, kKey}, {name, "vorrak"}}, ""},
      {"local callbacks need no name", {{key, kKey}, {local, "1"}}, ""},
      {"no key", {{name, "vorrak"}}, keyLine},
      {"nothing", {}, keyLine + nameLine},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Items items = {{"module.SuperSonicOfferwall", "supersonic"}};
    items.insert(items.end(), row.items.begin(), row.items.end());
    VirtualCurrencyManager* manager = nullptr;
    const std::string log = captureLogs([&] { manager = configure(items); });
    // A successful creation logs nothing, so an empty `lines` also demands an empty log.
    if (row.lines.empty()) {
      EXPECT_EQ(log, "");
      EXPECT_EQ(manager->getBackendName(kModule), "supersonic");
    } else {
      EXPECT_EQ(log, header + row.lines + "Failed to create backend VirtualCurrencyBackendSupersonic\n");
      EXPECT_EQ(manager->getBackendName(kModule), "dummy");
    }
  }
}

TEST_F(SupersonicBackendTest, TheOfferwallOpensOnceTheNetworkIsReady) {
  // Set up step by step so that requestOffers() follows initialize() with no settle() between
  // them. The request has to be kept until the network is ready, not dropped.
  VirtualCurrencyManager* manager = VirtualCurrencyManager::getInstance();
  for (const auto& [key, value] : localCallbacks()) manager->setItemData(key, value);
  manager->addDelegate(&game);
  manager->initialize();
  manager->requestOffers(kModule);  // before the network answered its initialisation
  settle();
  OfferwallScreen* screen = OfferwallScreen::shownScreen();
  ASSERT_NE(screen, nullptr);
  screen->close();
  settle();
  EXPECT_EQ(game.take(), (Heard{"closed SuperSonicOfferwall"}));

  // A show that fails ends as a close.
  OfferwallScreen* other = OfferwallScreen::create({}, nullptr, nullptr);
  // Occupies the display, so the backend's own show fails and the game must still hear that the
  // offerwall closed.
  ASSERT_TRUE(other->show());
  manager->requestOffers(kModule);
  settle();
  EXPECT_EQ(game.take(), (Heard{"closed SuperSonicOfferwall"}));
  other->close();
}

TEST_F(SupersonicBackendTest, AfterAFailedInitialisationAnOpeningIsAnsweredClosedAndTheNextRetries) {
  // Has to be in place before initialize(), which is the call it makes fail.
  useCatalogue(R"({"offers": [], "supersonicInitFails": true})");
  VirtualCurrencyManager* manager = VirtualCurrencyManager::getInstance();
  for (const auto& [key, value] : localCallbacks()) manager->setItemData(key, value);
  manager->addDelegate(&game);
  manager->initialize();
  manager->requestOffers(kModule);
  settle();
  // The game gets an answer although no screen was ever shown, so it is not left waiting.
  EXPECT_EQ(game.take(), (Heard{"closed SuperSonicOfferwall"}));
  EXPECT_EQ(OfferwallScreen::shownScreen(), nullptr);

  // This catalogue lacks the failure switch. Nobody calls initialize() on the manager again; the
  // second requestOffers() alone sets off the new attempt.
  useCatalogue(R"({"offers": [{"title": "Install", "coins": 5}]})");
  manager->requestOffers(kModule);
  settle();
  ASSERT_NE(OfferwallScreen::shownScreen(), nullptr) << "initialised again, then shown";
  EXPECT_TRUE(game.heard.empty());
}

TEST_F(SupersonicBackendTest, LocalCallbacksTakeTheNetworksCreditsWithoutTheServer) {
  // An address is set so that the checks at the end cannot pass merely because there is no server
  // to ask.
  zqplatform::offerwallSettings().rewardServerUrl = "http://127.0.0.1:9/";
  VirtualCurrencyManager* manager = configure(localCallbacks());
  EXPECT_TRUE(OfferwallAgent::sharedAgent()->hasClientSideCallbacks());
  // Of 5.5 coins 5 are reported and acknowledged. The remaining 0.5 makes no whole coin, so the
  // second request stays silent.
  ASSERT_TRUE(ledger().credit(5.5));
  manager->requestCurrencyUpdate(kModule);
  settle();
  EXPECT_EQ(game.take(), (Heard{"update SuperSonicOfferwall 5"}));
  OfferBalance balance;
  ASSERT_TRUE(ledger().read(balance));
  EXPECT_EQ(balance.reported, 5) << "acknowledged to the network";
  manager->requestCurrencyUpdate(kModule);
  settle();
  EXPECT_TRUE(game.heard.empty());

  // An offer completed on the screen is credited at once.
  useCatalogue(R"({"offers": [{"title": "Install", "coins": 7}]})");
  manager->requestOffers(kModule);
  settle();
  ASSERT_NE(OfferwallScreen::shownScreen(), nullptr);
  // The update is read before the screen is closed, which shows that it depends neither on closing
  // nor on a further requestCurrencyUpdate().
  tap(OfferwallScreen::shownScreen()->getCompleteButton(0));
  settle();
  EXPECT_EQ(game.take(), (Heard{"update SuperSonicOfferwall 7"}));
  tap(OfferwallScreen::shownScreen()->getCloseButton());
  settle();
  EXPECT_EQ(game.take(), (Heard{"closed SuperSonicOfferwall"}));
  EXPECT_FALSE(zqplatform::SupersonicManager::sharedInstance().isExchanging()) << "the reward server is not asked";
  // With local callbacks the backend does not register with the reward server's manager either.
  EXPECT_EQ(zqplatform::SupersonicManager::sharedInstance().getListenerCount(), 0u);
}

TEST_F(SupersonicBackendTest, ACreditNoticeIsTakenOnlyWithLocalCallbacks) {
  // The two numbers differ on purpose: the game must hear the 5 of `credits`, not the total of 12.
  const std::map<std::string, std::string> notice = {
      {"credits", "5"}, {"totalCredits", "12"}, {"totalCreditsFlag", "0"}};
  configure(localCallbacks());
  // The return value tells the network whether the coins were taken; true lets it count them as
  // reported.
  EXPECT_TRUE(backend()->onOfferwallCreditReceived(notice));
  EXPECT_TRUE(backend()->onOfferwallCreditReceived({})) << "no credits read as 0";
  settle();
  // Each notice makes its own update, in order, and even one of 0 coins reaches the game.
  EXPECT_EQ(game.take(), (Heard{"update SuperSonicOfferwall 5", "update SuperSonicOfferwall 0"}));

  configure(serverMode());
  // In server mode the same notice is refused and the game hears nothing.
  EXPECT_FALSE(backend()->onOfferwallCreditReceived(notice));
  settle();
  EXPECT_TRUE(game.heard.empty());

  // Coins the application did not take are offered again.
  ASSERT_TRUE(ledger().credit(4));
  // Makes the network offer the 4 coins to the backend. It refuses them, so `reported` stays 0 and
  // they remain due.
  OfferwallAgent::sharedAgent()->getCredits();
  settle();
  OfferBalance balance;
  ASSERT_TRUE(ledger().read(balance));
  EXPECT_EQ(balance.reported, 0);
}

TEST_F(SupersonicBackendTest, TestModeShowsTheNetworkTheTestUserAndDemoCampaigns) {
  configure(moduleItems({{"SuperSonicOfferwall.supersonic.use.local.callbacks", "1"},
                         {"SuperSonicOfferwall.supersonic.debug.testmode", "1"}}));
  EXPECT_EQ(OfferwallAgent::sharedAgent()->getUserId(), zqplatform::offerwallSettings().supersonicTestUserIdentifier);
  EXPECT_EQ(OfferwallAgent::sharedAgent()->getCustomParameters(),
            (std::map<std::string, std::string>{{"demoCampaigns", "1"}}));

  // The agent keeps its parameters across configurations, so they are cleared by hand; the empty
  // map below then shows that normal mode adds none. The user id needs no reset, since it is set
  // anew.
  OfferwallAgent::sharedAgent()->setCustomParameters({});
  configure(localCallbacks());
  EXPECT_EQ(OfferwallAgent::sharedAgent()->getUserId(), zqplatform::FrameworkWrapper::getUniqueInstallationID());
  EXPECT_TRUE(OfferwallAgent::sharedAgent()->getCustomParameters().empty());
}

}  // namespace
