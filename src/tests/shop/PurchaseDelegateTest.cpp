/*
 * Checks what a finished, restored or failed store purchase does to the profile, and in which
 * order the saves, messages and service calls come. Most cases call the delegate's callbacks
 * directly and compare one shared log, which the recorders append to and takeEvents() empties. The
 * store fixture sends requests through the billing manager and the local store instead; there the
 * answers arrive later, so a test has to pump the main queue with settle() before it looks. The
 * sound fixture stands apart and watches the audio players. Where a grant has to survive a kill,
 * the profile is dropped and read again from its files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "files/GxAtomicFile.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/billing/BillingManager.h"
#include "framework/services/billing/platform/LocalStore.h"
#include "shop/LibraryDelegate.h"
#include "shop/PurchaseDelegate.h"
#include "shop/ShopData.h"
#include "shop/StoreCatalogueChoice.h"
#include "tests/shop/ShopTestSupport.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/PauseOverlaySwitch.h"

namespace vorrak::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Goes through getInstance() on each call, so it reads the new profile after restart() has
// replaced the old one.
uint64_t gold() { return PlayerProfile::getInstance()->getInventory()->getTotalCount(kItemGold); }

/// The purchase delegate with the profile in a fresh folder, the ad delegate's configuration
/// recorded, and one log in the order things happened: profile saves ("saved ads=<0|1>"), the
/// banner service's operations, messages 101, 108, 256 and 271, and the dialog service's
/// configuration.
class PurchaseDelegateTest : public UiProfileTest {
 protected:
  // The recorders are given the address of the shared log, and the log is emptied as the very last
  // step, so a test sees only what it caused itself.
  void SetUp() override {
    UiProfileTest::SetUp();
    services.emplace(distinctServiceSettings());
    writer.echo = &events;
    messages.emplace(
        std::initializer_list<int>{kMsgPurchaseInfoReceived, kMsgPurchaseEnded, kMsgPartySlotBought, kMsgRemoveAdsPurchased});
    messages->echo = &events;
    ads.emplace(&events);
    // The hook logs first and then really writes the file. The ads flag is read at the moment of
    // writing, so a save made before the flag changed would show up as "saved ads=1". The real
    // write is what gives restart() something to load.
    PlayerProfile::setFileWriter([this](const std::string& path, const void* data, size_t size) {
      // A prefix match: file names that merely begin with "user.sav" are logged too, while other
      // files are written without a line.
      if (fs::path(path).filename().string().rfind("user.sav", 0) == 0) {
        const std::string line = std::string("saved ads=") + (PlayerProfile::getInstance()->isAdsEnabled() ? "1" : "0");
        // Equal lines in a row are folded into one, so a save that writes several matching files
        // counts once. Two saves with nothing logged between them look like one as well.
        if (events.empty() || events.back() != line) events.push_back(line);
      }
      return gx::gxWriteFileAtomically(path, data, size);
    });
    store = PurchaseDelegate::getInstance();
    // The ad delegate's first use, which configures the services, lies behind.
    LibraryDelegate::getInstance();
    events.clear();
  }
  // The writer hook captures this fixture and is taken out first, before anything it uses goes
  // away. The scopes are emptied here by hand, so they end before the base class tears down.
  void TearDown() override {
    PlayerProfile::setFileWriter({});
    // Requesting a purchase switches this on and a failure leaves it on, so without the reset it
    // would carry over into the next test.
    setPauseOverlaySuppressed(false);
    messages.reset();
    ads.reset();
    services.reset();
    UiProfileTest::TearDown();
  }
  /// The events without the dialog items other than the remove-ads weight (the configuration
  /// tests look at them).
  Lines takeEvents() {
    // Each call hands over what was logged since the previous one. "dialogs purge" and "dialogs
    // DialogPool.RemoveAds.weight=0" stay in; another "dialogs ..." setting is left out, so the
    // expected lists need not repeat the whole dialog configuration.
    Lines kept;
    for (const std::string& event : events) {
      const bool dialogItem = event.rfind("dialogs ", 0) == 0 && event != "dialogs purge" &&
                              event != "dialogs initialize" && event.find("RemoveAds.weight") == std::string::npos;
      if (!dialogItem) kept.push_back(event);
    }
    events.clear();
    return kept;
  }
  /// A start without the shop screen's save: the profile as its files hold it.
  static void restart() {
    // Dropping the instance makes getInstance() build a new one, so a value read afterwards comes
    // from disk and not from memory.
    PlayerProfile::purgeInstance();
    PlayerProfile::getInstance();
  }

  // Declared before the recorders that point to it, and therefore destroyed after them.
  Lines events;
  RecordingModuleWriter writer;
  std::optional<MessageRecorder> messages;
  std::optional<AdServicesScope> services;
  std::optional<AdServiceDouble> ads;
  PurchaseDelegate* store = nullptr;
};

// All rows run on the same profile, so gold piles up from row to row. That is why the test
// compares differences: the second row expects 75000 more than it started with, whatever the first
// one left behind.
TEST_F(PurchaseDelegateTest, EachProductGrantsItsGoldOrBonusAndTheGrantIsOnDiskBeforeTheStoreHearsOfIt) {
  const struct {
    // A reference member: the literal in the last row makes a temporary string, and the brace
    // initialisation keeps it alive as long as the array.
    const std::string& product;
    uint64_t gold;
    int bonus;  // 0: none
    // The save has to come first. Message 108 ends the purchase, and the slot's extra message 256
    // falls between the two, so a listener to either finds the grant already on disk.
    Lines events;
  } rows[] = {
      {kProductGoldPack1, 35000, 0, {"saved ads=1", "108 0 0"}},
      {kProductGoldPack2, 75000, 0, {"saved ads=1", "108 0 0"}},
      {kProductGoldPack3, 160000, 0, {"saved ads=1", "108 0 0"}},
      {kProductGoldPack4, 450000, 0, {"saved ads=1", "108 0 0"}},
      {kProductGoldPack5, 950000, 0, {"saved ads=1", "108 0 0"}},
      {kProductDoubleXp, 0, 3, {"saved ads=1", "108 0 0"}},
      {kProductDoubleRegen, 0, 10, {"saved ads=1", "108 0 0"}},
      {kProductDoubleLoot, 0, 11, {"saved ads=1", "108 0 0"}},
      {"com.zq.vorrakandkin.5th_slot", 0, 2, {"saved ads=1", "256 0 0", "108 0 0"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.product);
    const uint64_t before = gold();
    store->onRequestPurchaseSuccess("MyBilling", row.product);
    EXPECT_EQ(gold() - before, row.gold);
    if (row.bonus) EXPECT_TRUE(PlayerProfile::getInstance()->hasBonus(row.bonus));
    EXPECT_EQ(takeEvents(), row.events);
    // Killed right after the grant, before the shop screen could save: the next start has it.
    restart();
    EXPECT_EQ(gold() - before, row.gold);
    if (row.bonus) EXPECT_TRUE(PlayerProfile::getInstance()->hasBonus(row.bonus));
  }
}

TEST_F(PurchaseDelegateTest, GoldPackThreeIsOneInAppPurchaseEarningOfItsAmount) {
  AnalyticsHits analytics;
  // Throws away the hits collected so far, so that only those of the two purchases are counted.
  analytics.take();
  store->onRequestPurchaseSuccess("", kProductGoldPack3);
  store->onRequestPurchaseSuccess("", kProductDoubleXp);  // no gold, no earning
  Lines earned;
  // Hits about GoldEarned that mention PlayerLevel are left out; the amount and the reason remain,
  // one hit for each.
  for (const std::string& hit : analytics.take())
    if (hit.rfind("GoldEarned ", 0) == 0 && hit.find("PlayerLevel") == std::string::npos) earned.push_back(hit);
  EXPECT_EQ(earned, (Lines{"GoldEarned Amount=160000", "GoldEarned Reason=InAppPurchase"}));
}

TEST_F(PurchaseDelegateTest, AnUnknownProductGrantsNothingButEndsItsPurchase) {
  // Requested first so that there is a pending entry to remove; otherwise the check below would
  // hold without the callback doing anything.
  store->requestPurchase("com.zq.vorrak.unknown_p");
  const uint64_t before = gold();
  store->onRequestPurchaseSuccess("", "com.zq.vorrak.unknown_p");
  EXPECT_EQ(gold(), before);
  EXPECT_FALSE(store->isPurchasePending("com.zq.vorrak.unknown_p"));
  EXPECT_EQ(takeEvents(), Lines{"108 0 0"}) << "nothing changed, nothing saved";
}

TEST_F(PurchaseDelegateTest, RemovingAdsSwitchesThemOffInOrderAndARestoreDoesItAgain) {
  // The flag is saved before anything visible changes, so a kill halfway through still leaves ads
  // off at the next start. The dialog weight is set between purge and initialize, and 108 closes
  // the sequence as it does for other products.
  const Lines removal = {"saved ads=0",        "ad spinner stop 0",
                         "ad visible 0",       "271 0 0",
                         "dialogs purge",      "dialogs DialogPool.RemoveAds.weight=0",
                         "dialogs initialize", "108 0 0"};
  store->onRequestPurchaseSuccess("", kProductRemoveAds);
  EXPECT_FALSE(PlayerProfile::getInstance()->isAdsEnabled());
  EXPECT_EQ(takeEvents(), removal);

  // Ads are off already, yet a restore runs the full sequence again, including the save.
  store->onTransactionRestored("", kProductRemoveAds);
  EXPECT_EQ(takeEvents(), removal);
  restart();
  EXPECT_FALSE(PlayerProfile::getInstance()->isAdsEnabled());
}

TEST_F(PurchaseDelegateTest, AFailureGrantsNothingAndKeepsTheRemoveAdButton) {
  store->requestPurchase(kProductRemoveAds);
  EXPECT_TRUE(isPauseOverlaySuppressed()) << "the store's sheet does not bring up the pause overlay";
  // The last argument is 0 here and 2 further down, and the log is the same for both.
  store->onRequestPurchaseFailure("", kProductRemoveAds, 0);
  EXPECT_FALSE(store->isPurchasePending(kProductRemoveAds));
  EXPECT_TRUE(PlayerProfile::getInstance()->isAdsEnabled());
  // The first number after 108 tells the outcome: 1 for a failure, 0 for a success. No "saved"
  // line appears, because the profile was not touched.
  EXPECT_EQ(takeEvents(), (Lines{"ad spinner stop 1", "108 1 0"}));
  // A failure of a purchase that was never started still ends as a failure.
  store->onRequestPurchaseFailure("", kProductGoldPack1, 2);
  EXPECT_EQ(takeEvents(), (Lines{"ad spinner stop 1", "108 1 0"}));
  EXPECT_TRUE(isPauseOverlaySuppressed()) << "the application clears it when it comes back";
}

TEST_F(PurchaseDelegateTest, EveryRequestIsPendingUntilItsOwnAnswer) {
  store->requestPurchase(kProductGoldPack2);
  store->requestPurchase(kProductGoldPack2);
  store->requestPurchase(kProductGoldPack1);
  // The pending list keeps duplicates and the order of requests. From [2, 2, 1] a success for pack
  // 2 removes one entry and leaves [2, 1]; a failure for pack 5, which was not requested, changes
  // nothing; a failure for pack 2 then leaves [1].
  EXPECT_EQ(store->getPendingPurchases(), (Lines{kProductGoldPack2, kProductGoldPack2, kProductGoldPack1}));
  store->onRequestPurchaseSuccess("", kProductGoldPack2);
  EXPECT_TRUE(store->isPurchasePending(kProductGoldPack2));
  EXPECT_EQ(store->getPendingPurchases(), (Lines{kProductGoldPack2, kProductGoldPack1}));
  store->onRequestPurchaseFailure("", kProductGoldPack5, 0);
  EXPECT_EQ(store->getPendingPurchases(), (Lines{kProductGoldPack2, kProductGoldPack1}));
  store->onRequestPurchaseFailure("", kProductGoldPack2, 0);
  EXPECT_FALSE(store->isPurchasePending(kProductGoldPack2));
  EXPECT_FALSE(store->isPurchasePending("com.zq.vorrak.gold_pack_1"));  // no prefix match
  EXPECT_TRUE(store->isPurchasePending(kProductGoldPack1));
}

/// The delegate on the local store, set up as the splash scene does, with the game's built
/// resources as the resource folder.
class PurchaseStoreTest : public PurchaseDelegateTest {
 protected:
  void SetUp() override {
    // The root is set and the old file utilities are dropped before the base class starts, so that
    // whatever it loads is already looked up in the built resources.
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    PurchaseDelegateTest::SetUp();
    // Starts each test with no catalogue chosen. The store is reloaded after the field is cleared,
    // so it does not keep working from an earlier choice.
    zqplatform::serviceSettings().storeCatalogueFile.clear();
    zqplatform::LocalStore::reload();
  }
  void TearDown() override {
    PurchaseDelegateTest::TearDown();
    zqplatform::LocalStore::reload();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
    gx::GxFileUtils::purgeFileUtils();
  }
  /// The billing module of the game's start-up, with the delegate registered.
  zqutil::BillingManager* startBilling() {
    // Products are listed under numbered keys, and the numbers start at 0 separately for
    // consumable and managed items. The data is set before initialize(), and the delegate is
    // registered before prices are requested, so that it hears the answer.
    zqutil::BillingManager* billing = zqutil::BillingManager::getInstance();
    billing->setItemData("module.MyBilling", "appstore");
    const std::string products[] = {kProductGoldPack1, kProductGoldPack2, kProductGoldPack3, kProductGoldPack4,
                                    kProductGoldPack5};
    for (int i = 0; i < 5; ++i)
      billing->setItemData("MyBilling.billingmanager.consumable.item." + std::to_string(i), products[i]);
    billing->setItemData("MyBilling.billingmanager.managed.item.0", kProductDoubleXp);
    billing->setItemData("MyBilling.billingmanager.managed.item.1", kProductDoubleRegen);
    billing->setItemData("MyBilling.billingmanager.managed.item.2", kProductRemoveAds);
    billing->addDelegate(store, "");
    billing->initialize();
    billing->requestInAppPurchaseAvailable("");
    settle();
    return billing;
  }
  void settle() {
    // A step can put work on the main queue, and that work can need another step, so the two
    // alternate. Eight rounds is a fixed number, not a wait for a condition: an exchange that
    // needs more would be cut short.
    for (int i = 0; i < 8; ++i) {
      step();
      zqplatform::MainDispatchQueue::drain();
    }
  }
};

TEST_F(PurchaseStoreTest, TheInstalledCatalogueIsTheStoresUnlessAnotherIsNamed) {
  chooseStoreCatalogue();
  EXPECT_EQ(fs::path(zqplatform::serviceSettings().storeCatalogueFile),
            fs::path(VORRAK_RESOURCE_DIR) / "sandbox-store.json");
  // A name that is already set wins; the installed catalogue is filled in only when the field is
  // empty.
  zqplatform::serviceSettings().storeCatalogueFile = "/elsewhere/catalogue.json";
  chooseStoreCatalogue();
  EXPECT_EQ(zqplatform::serviceSettings().storeCatalogueFile, "/elsewhere/catalogue.json");

  // A build without the catalogue takes no payments.
  gxtest::TempDir empty;
  gx::GxFileUtilsLinux::setResourceRootOverride(empty.path());
  gx::GxFileUtils::purgeFileUtils();
  zqplatform::serviceSettings().storeCatalogueFile.clear();
  const std::string log = gxtest::captureStdout([] { chooseStoreCatalogue(); });
  EXPECT_EQ(log, "Gx: Store: no catalogue installed; purchases are not supported\n");
  EXPECT_EQ(zqplatform::serviceSettings().storeCatalogueFile, "");
}

TEST_F(PurchaseStoreTest, APurchaseOnTheInstalledCatalogueIsPricedGrantedAndFinished) {
  // Has to come before startBilling(), which asks for the prices.
  chooseStoreCatalogue();
  zqutil::BillingManager* billing = startBilling();
  EXPECT_TRUE(store->isInAppPurchaseSupported());
  EXPECT_EQ(takeEvents(), Lines{"101 0 0"}) << "prices were asked for and came";
  const auto prices = billing->getItemInformation("");
  const std::string catalogue[] = {kProductGoldPack1, kProductGoldPack2, kProductGoldPack3,   kProductGoldPack4,
                                   kProductGoldPack5, kProductDoubleXp,  kProductDoubleRegen, kProductRemoveAds};
  for (const std::string& product : catalogue) {
    SCOPED_TRACE(product);
    auto found = prices.find(product);
    ASSERT_NE(found, prices.end());
    // rfind with position 0 looks only at the start of the string, so 0 means that the price
    // begins with the dollar sign.
    EXPECT_EQ(found->second.price.rfind("$", 0), 0u) << found->second.price;
  }
  EXPECT_EQ(prices.at(kProductGoldPack3).price, "$9.99");

  const uint64_t before = gold();
  store->requestPurchase(kProductGoldPack3);
  // The request returns before the store has answered; the grant and the end of the pending state
  // come only while settle() runs.
  EXPECT_TRUE(store->isPurchasePending(kProductGoldPack3));
  settle();
  EXPECT_EQ(gold() - before, 160000u);
  EXPECT_FALSE(store->isPurchasePending(kProductGoldPack3));
  EXPECT_EQ(takeEvents(), (Lines{"saved ads=1", "108 0 0"}));
  EXPECT_TRUE(zqplatform::StorePaymentQueue::defaultQueue().getTransactions().empty()) << "the store was told";
}

TEST_F(PurchaseStoreTest, WithoutACatalogueAStartedPurchaseStaysPending) {
  startBilling();
  EXPECT_FALSE(store->isInAppPurchaseSupported());
  takeEvents();
  // The request is entered as pending without waiting for the store, and with no answer nothing
  // takes it out again: neither a save nor message 108 is logged.
  store->requestPurchase(kProductGoldPack1);
  settle();
  EXPECT_TRUE(store->isPurchasePending(kProductGoldPack1));
  EXPECT_EQ(takeEvents(), Lines{}) << "the store never answers";
}

/// The purchase sound on real sound, with the profile in a fresh folder.
class PurchaseSoundTest : public GameSoundTest {
 protected:
  void SetUp() override {
    GameSoundTest::SetUp();
    scope.emplace();
    profiles.emplace();
    // The tone file has to exist before loadSound() is called for it.
    writeTone("objects/sfx_collect_gold_1", 2205);
    engine->loadSound("ui", "objects/sfx_collect_gold_1");
    writer.emplace();
  }
  void TearDown() override {
    writer.reset();
    scope.reset();
    profiles.reset();
    GameSoundTest::TearDown();
  }

  std::optional<ProfileSandbox> profiles;
  std::optional<AdServicesScope> scope;
  std::optional<RecordingModuleWriter> writer;
};

TEST_F(PurchaseSoundTest, TheSoundPlaysOnlyOnceStartUpIsOver) {
  PurchaseDelegate* store = PurchaseDelegate::getInstance();
  // The flag holds back only the sound; the gold is added either way.
  gameDataLoaded = false;
  store->onRequestPurchaseSuccess("", kProductGoldPack1);
  EXPECT_TRUE(playersOf("objects/sfx_collect_gold_1").empty());
  EXPECT_EQ(gold(), 35000u) << "granted all the same";

  gameDataLoaded = true;
  store->onRequestPurchaseSuccess("", kProductGoldPack1);
  const auto players = playersOf("objects/sfx_collect_gold_1");
  ASSERT_EQ(players.size(), 1u);
  EXPECT_FALSE(players[0]->isLooping());
  advance(0.2);
  store->onRequestPurchaseSuccess("", kProductGoldPack1);
  // Compares the player pointers, so a second player created for the same sound would fail here.
  EXPECT_EQ(playersOf("objects/sfx_collect_gold_1"), players) << "the same player again";
}

}  // namespace
}  // namespace vorrak::test
