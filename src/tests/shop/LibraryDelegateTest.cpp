/*
 * Exercises the shop's LibraryDelegate from three sides, each with its own fixture. The first
 * records the items and calls the delegate sends to the interstitial, currency and dialog services
 * while it is created, so settings, texts and profile values have to be in place before the first
 * getInstance(). The second replaces the video and banner services with doubles and moves a clock
 * by hand to follow rewards, messages, muting and the interstitial's states. The third runs the
 * installed settings against the sandbox ad network until gold arrives. Two plain tests cover the
 * parsing of the settings file. The profile, blackboard and services are shared singletons, which
 * is why each fixture undoes its own changes in TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "base/GxDictionary.h"
#include "base/GxString.h"
#include "base/GxValues.h"
#include "battle/GameSceneServices.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryManager.h"
#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "files/GxAtomicFile.h"
#include "framework/core/Configuration.h"
#include "framework/core/MainDispatchQueue.h"
#include "framework/services/dialog/DialogManager.h"
#include "framework/services/interstitial/InterstitialManager.h"
#include "framework/services/interstitial/platform/AdSandbox.h"
#include "framework/services/virtualcurrency/VirtualCurrencyManager.h"
#include "framework/services/virtualcurrency/platform/OfferwallSettings.h"
#include "hud/BattleScreenServices.h"
#include "hud/HudSceneServices.h"
#include "shop/LibraryDelegate.h"
#include "shop/PurchaseDelegate.h"
#include "shop/ServiceModuleSettings.h"
#include "sound/SoundSystem.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/shop/ShopTestSupport.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/PauseOverlaySwitch.h"

namespace vorrak::test {
namespace {

using Lines = std::vector<std::string>;
using Service = ServiceModuleWriter::Service;
using std::chrono::seconds;

// Goes through the profile singleton on each call, so it reads the current profile even after a
// test has purged and reloaded it.
uint64_t gold() { return PlayerProfile::getInstance()->getInventory()->getTotalCount(kItemGold); }

// Searching backwards from position 0 can only match at index 0, so the text is not scanned any
// further when the prefix differs.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// A file that can't be opened gives an empty text and no error here. Callers therefore notice it
// only when they parse the result.
std::string readFile(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

/// The delegate's configuration of the services, recorded, with settings whose every value
/// is its own and the gold word "Gold".
class LibraryConfigurationTest : public UiProfileTest {
 protected:
  // The delegate picks up these values while it is being created, so everything here has to be set
  // before configure(). The base fixture comes first because it prepares the profile the delegate
  // works with.
  void SetUp() override {
    UiProfileTest::SetUp();
    services.emplace(distinctServiceSettings());
    zqplatform::offerwallSettings().sponsorpayApplicationId = "sponsorpay-app-desk";
    zqplatform::offerwallSettings().sponsorpaySecurityToken = "sponsorpay-token-desk";
    zqplatform::offerwallSettings().supersonicApplicationKey = "supersonic-app-desk";
    getTextTable()["T_GAME_GOLD"] = "Gold";
    getTextTable()["T_INFO_FONT_LORA"] = "Fonts";
  }
  // Undoes SetUp in reverse: the recorder goes before the service scope and the base fixture comes
  // last. The two words are erased because the text table outlives the fixture and later tests
  // would otherwise still find them.
  void TearDown() override {
    getTextTable().erase("T_GAME_GOLD");
    getTextTable().erase("T_INFO_FONT_LORA");
    writer.reset();
    services.reset();
    UiProfileTest::TearDown();
  }
  /// The calls of the delegate's first creation.
  const Lines& configure(bool forward = false) {
    // The recorder has to exist before getInstance(), since the calls are made during the
    // delegate's creation. With forward set, the items also reach the real services. A second
    // configure() in one test records a configuration only if the delegate is created anew, so
    // writer and services are both reset before it.
    writer.emplace(forward);
    LibraryDelegate::getInstance();
    return writer->calls;
  }
  /// The calls from the one equal to `from` (exclusive) for `count` calls.
  Lines after(const std::string& from, size_t count) const {
    // Compares whole recorded lines, service word included, for example "currency
    // Offerwall.backend.1=SuperSonicOfferwall". When the line is absent, the result holds one
    // "missing ..." entry, so a comparison with expected lines fails with a readable reason and
    // not with an empty list.
    const Lines& calls = writer->calls;
    auto at = std::find(calls.begin(), calls.end(), from);
    if (at == calls.end()) return {"missing " + from};
    ++at;
    // Clamped to what is left, so a count past the end yields fewer lines and no overrun. The
    // template argument is spelled out because count is unsigned while the iterator difference is
    // signed.
    return Lines(at, at + std::min<size_t>(count, calls.end() - at));
  }

  // Held as optionals so that a test can end and rebuild them in the middle, as the one for the
  // platform items does to try a second set of settings.
  std::optional<AdServicesScope> services;
  std::optional<RecordingModuleWriter> writer;
};

// Splits the recorded calls into two views: the sequence of steps, which are the calls without
// "=", and the module declarations of each service. The other items are passed over here; the
// tests below check their values.
TEST_F(LibraryConfigurationTest, TheThreeTablesGoOutInOrderEachBeforeItsServiceStarts) {
  const Lines& calls = configure();
  Lines steps;
  std::map<std::string, Lines> modules;
  std::string lastService;
  for (const std::string& call : calls) {
    // Each service's items lie together, before its delegate and start.
    const std::string service = call.substr(0, call.find(' '));
    // A marker is added whenever the leading service word changes. If the items of one service
    // were interrupted by another, its marker would appear twice and the comparison of the steps
    // would fail.
    if (service != lastService) steps.push_back("-- " + service);
    lastService = service;
    if (call.find('=') == std::string::npos) {
      // Module declarations have the form "dialogs module.InfoDialog=info". The match begins at
      // the blank, and skipping the 8 characters of " module." leaves "InfoDialog=info".
      steps.push_back(call);
    } else if (const size_t at = call.find(" module."); at != std::string::npos) {
      modules[service].push_back(call.substr(at + 8));
    }
  }
  // The interstitial and currency services get their delegate before they are initialized, so no
  // answer of a started service can miss it. The currency service is then asked for one update of
  // the offerwall, while the dialog service is purged before it is set up.
  EXPECT_EQ(steps, (Lines{"-- interstitials", "interstitials delegate", "interstitials initialize", "-- currency",
                          "currency delegate", "currency initialize", "currency update Offerwall", "-- dialogs",
                          "dialogs purge", "dialogs initialize"}));
  // The order matters as well as the content: the metaconfig module closes the list, after the
  // modules it refers to as backends 0 to 3.
  EXPECT_EQ(modules["interstitials"],
            (Lines{"RewardedInterstitialAdColony=adcolony", "RewardedInterstitialAdColonyDoubleDaily=adcolony",
                   "AdmobInterstitials=admob", "AdColonyInterstitials=adcolony", "ChartboostInterstitials=chartboost",
                   "SponsorpayInterstitials=sponsorpay", "DefaultInterstitials=metaconfig"}));
  EXPECT_EQ(modules["currency"],
            (Lines{"SponsorpayOfferwall=sponsorpay", "SuperSonicOfferwall=supersonic", "Offerwall=metaconfig"}));
  EXPECT_EQ(modules["dialogs"], (Lines{"InfoDialog=info", "RemoveAds=purchase", "RateMe=rateme",
                                       "FacebookLike=facebook", "DialogPool=metaconfig"}));
  // The last interstitial item comes just before the service starts.
  EXPECT_EQ(after("interstitials DefaultInterstitials.backend.3=AdColonyInterstitials", 1).size(), 1u);
  EXPECT_EQ(after("interstitials interstitialmanager.debug.logs=false", 1), Lines{"interstitials delegate"});
}

// Each platform item is written three times, under the prefixes "android.", "ios." and "linux.",
// and the plain key must stay absent, because a plain item would apply to every platform.
TEST_F(LibraryConfigurationTest, PlatformItemsAreWrittenForAndroidIosAndThisDesktopFromTheSettings) {
  configure();
  // The desktop column shows where a value came from. Those ending in "-linux" belong to the
  // service settings, while those ending in "-desk" are the offerwall settings from SetUp, which
  // step in for SponsorPay and SuperSonic.
  const struct {
    Service service;
    const char* key;
    const char* android;
    const char* ios;
    const char* desktop;
  } rows[] = {
      {ServiceModuleWriter::kInterstitials, "RewardedInterstitialAdColony.adcolony.application.identifier",
       "adcolony-app-android", "adcolony-app-ios", "adcolony-app-linux"},
      {ServiceModuleWriter::kInterstitials, "RewardedInterstitialAdColony.adcolony.zone.identifier",
       "zone-rewarded-android", "zone-rewarded-ios", "zone-rewarded-linux"},
      {ServiceModuleWriter::kInterstitials, "RewardedInterstitialAdColonyDoubleDaily.adcolony.application.identifier",
       "adcolony-app-android", "adcolony-app-ios", "adcolony-app-linux"},
      {ServiceModuleWriter::kInterstitials, "RewardedInterstitialAdColonyDoubleDaily.adcolony.zone.identifier",
       "zone-daily-android", "zone-daily-ios", "zone-daily-linux"},
      {ServiceModuleWriter::kInterstitials, "AdmobInterstitials.admob.application.identifier", "admob-app-android",
       "admob-app-ios", "admob-app-linux"},
      {ServiceModuleWriter::kInterstitials, "AdColonyInterstitials.adcolony.application.identifier",
       "adcolony-app-android", "adcolony-app-ios", "adcolony-app-linux"},
      {ServiceModuleWriter::kInterstitials, "AdColonyInterstitials.adcolony.zone.identifier",
       "zone-interstitial-android", "zone-interstitial-ios", "zone-interstitial-linux"},
      {ServiceModuleWriter::kInterstitials, "ChartboostInterstitials.chartboost.application.identifier",
       "chartboost-app-android", "chartboost-app-ios", "chartboost-app-linux"},
      {ServiceModuleWriter::kInterstitials, "ChartboostInterstitials.chartboost.application.signature",
       "chartboost-signature-android", "chartboost-signature-ios", "chartboost-signature-linux"},
      {ServiceModuleWriter::kInterstitials, "SponsorpayInterstitials.sponsorpay.application.identifier",
       "sponsorpay-app-android", "sponsorpay-app-ios", "sponsorpay-app-desk"},
      {ServiceModuleWriter::kInterstitials, "SponsorpayInterstitials.sponsorpay.security.token",
       "sponsorpay-token-android", "sponsorpay-token-ios", "sponsorpay-token-desk"},
      {ServiceModuleWriter::kVirtualCurrency, "SponsorpayOfferwall.sponsorpay.application.identifier",
       "sponsorpay-app-android", "sponsorpay-app-ios", "sponsorpay-app-desk"},
      {ServiceModuleWriter::kVirtualCurrency, "SponsorpayOfferwall.sponsorpay.security.token",
       "sponsorpay-token-android", "sponsorpay-token-ios", "sponsorpay-token-desk"},
      {ServiceModuleWriter::kVirtualCurrency, "SuperSonicOfferwall.supersonic.application.identifier",
       "supersonic-app-android", "supersonic-app-ios", "supersonic-app-desk"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(writer->valueOf(row.service, std::string("android.") + row.key), row.android);
    EXPECT_EQ(writer->valueOf(row.service, std::string("ios.") + row.key), row.ios);
    EXPECT_EQ(writer->valueOf(row.service, std::string("linux.") + row.key), row.desktop);
    EXPECT_EQ(writer->valueOf(row.service, row.key), std::nullopt) << "never for every platform";
  }
  // A desktop account of the service settings wins over the offerwall settings' placeholder.
  writer.reset();
  // The scope carries the settings, so changed ones need a new scope. The writer is dropped first,
  // in the same order as in TearDown.
  services.reset();
  ServiceModuleSettings settings = distinctServiceSettings();
  settings.sponsorpayApplication.desktop = "sponsorpay-app-own";
  services.emplace(settings);
  configure();
  // The offerwall settings still hold "sponsorpay-app-desk" from SetUp, so reading
  // "sponsorpay-app-own" proves which of the two sources takes precedence.
  EXPECT_EQ(writer->valueOf(ServiceModuleWriter::kVirtualCurrency,
                            "linux.SponsorpayOfferwall.sponsorpay.application.identifier"),
            "sponsorpay-app-own");
}

// These items carry no platform prefix and so count for all platforms. Switches and weights travel
// as text, which is why "true", "false" and "1" are compared as strings.
TEST_F(LibraryConfigurationTest, CommonItemsCarryTheTablesValues) {
  configure();
  const struct {
    Service service;
    const char* key;
    const char* value;
  } rows[] = {
      {ServiceModuleWriter::kInterstitials, "RewardedInterstitialAdColony.adcolony.use.rewarded.interstitial", "true"},
      {ServiceModuleWriter::kInterstitials, "RewardedInterstitialAdColony.adcolony.reward.show.confirm.dialog", "true"},
      {ServiceModuleWriter::kInterstitials,
       "RewardedInterstitialAdColonyDoubleDaily.adcolony.reward.show.results.dialog", "true"},
      {ServiceModuleWriter::kInterstitials, "RewardedInterstitialAdColony.adcolony.store", "google"},
      {ServiceModuleWriter::kInterstitials, "RewardedInterstitialAdColony.adcolony.debug.logs", "false"},
      {ServiceModuleWriter::kInterstitials, "RewardedInterstitialAdColony.adcolony.client.options", ""},
      {ServiceModuleWriter::kInterstitials, "AdColonyInterstitials.adcolony.use.rewarded.interstitial", "false"},
      {ServiceModuleWriter::kInterstitials, "AdColonyInterstitials.adcolony.reward.show.results.dialog", "false"},
      {ServiceModuleWriter::kInterstitials, "AdmobInterstitials.admob.currency.name", "Gold"},
      {ServiceModuleWriter::kInterstitials, "ChartboostInterstitials.chartboost.debug.logs", "false"},
      {ServiceModuleWriter::kInterstitials, "SponsorpayInterstitials.sponsorpay.currency.name", "Gold"},
      {ServiceModuleWriter::kInterstitials, "DefaultInterstitials.backend.0", "AdmobInterstitials"},
      {ServiceModuleWriter::kInterstitials, "DefaultInterstitials.backend.1", "ChartboostInterstitials"},
      {ServiceModuleWriter::kInterstitials, "DefaultInterstitials.backend.2", "SponsorpayInterstitials"},
      {ServiceModuleWriter::kInterstitials, "DefaultInterstitials.backend.3", "AdColonyInterstitials"},
      {ServiceModuleWriter::kInterstitials, "interstitialmanager.debug.logs", "false"},
      {ServiceModuleWriter::kVirtualCurrency, "SponsorpayOfferwall.sponsorpay.currency.name", "Gold"},
      {ServiceModuleWriter::kVirtualCurrency, "SuperSonicOfferwall.supersonic.application.name", "vorrak"},
      {ServiceModuleWriter::kVirtualCurrency, "SuperSonicOfferwall.supersonic.currency.name", "Gold"},
      {ServiceModuleWriter::kVirtualCurrency, "Offerwall.backend.0", "SponsorpayOfferwall"},
      {ServiceModuleWriter::kVirtualCurrency, "Offerwall.backend.1", "SuperSonicOfferwall"},
      {ServiceModuleWriter::kDialogs, "InfoDialog.info.custom.text", "Fonts"},
      {ServiceModuleWriter::kDialogs, "RemoveAds.purchase.store.item", "com.zq.vorrakfree.remove_ads"},
      {ServiceModuleWriter::kDialogs, "RemoveAds.purchase.store.module", "MyBilling"},
      {ServiceModuleWriter::kDialogs, "RemoveAds.purchase.virtual.currency.item", "REMOVE_ADS"},
      {ServiceModuleWriter::kDialogs, "RemoveAds.purchase.virtual.currency.module", "SponsorpayOfferwall"},
      {ServiceModuleWriter::kDialogs, "RateMe.rateme.application.identifier", "store-id"},
      {ServiceModuleWriter::kDialogs, "FacebookLike.facebook.like.url", "https://page.example/vorrak"},
      {ServiceModuleWriter::kDialogs, "DialogPool.backend.0", "RateMe"},
      {ServiceModuleWriter::kDialogs, "DialogPool.RateMe.weight", "1"},
      {ServiceModuleWriter::kDialogs, "DialogPool.RemoveAds.weight", "1"},
      {ServiceModuleWriter::kDialogs, "DialogPool.FacebookLike.weight", "1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.key);
    // valueOf() gives an optional, so an item that was not written fails the comparison just as a
    // wrong value does.
    EXPECT_EQ(writer->valueOf(row.service, row.key), row.value);
  }
}

// Values kept in the profile are written after the fixed table of their service, so for the same
// key the later one can replace the table's. They have to be set before configure(), because the
// delegate reads them once while it writes the tables.
TEST_F(LibraryConfigurationTest, OverridesFollowTheirTableInKeyOrderBeforeTheServiceStarts) {
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setInterstitialWeight("DefaultInterstitials.backend.0.weight", 5);
  profile->setInterstitialWeight("AAA.extra", -2);
  profile->setOfferwallWeight("Offerwall.SuperSonicOfferwall.weight", 3);
  // Removes timeouts already in the profile. The comparison at the end allows only the six rows
  // below between the dialog table and the service's start.
  profile->clearRateMeTimeouts();
  // Minutes become seconds with a lower limit of one: 2 gives 120, while 0 and -3 both give 1. The
  // large rows check that numbers are written out in full digits, so 20000 minutes must read
  // "1200000".
  const struct {
    const char* key;
    int minutes;
    const char* seconds;
  } dialogRows[] = {
      {"RateMe.rateme.timeout.0", 0, "1"},           {"RateMe.rateme.timeout.1", 2, "120"},
      {"RateMe.rateme.timeout.2", -3, "1"},          {"RateMe.rateme.timeout.3", 16666, "999960"},
      {"RateMe.rateme.timeout.4", 20000, "1200000"}, {"RateMe.rateme.timeout.5", 2000000, "120000000"},
  };
  // Collects the expected lines in the order of the rows, which is also their key order. The
  // closing "dialogs initialize" proves that nothing else is written between the last timeout and
  // the start.
  Lines dialogOverrides;
  for (const auto& row : dialogRows) {
    profile->setRateMeTimeout(row.key, row.minutes);
    dialogOverrides.push_back(std::string("dialogs ") + row.key + "=" + row.seconds);
  }
  dialogOverrides.push_back("dialogs initialize");
  configure();

  // The order is that of plain character comparison: "AAA.extra" leads, and "backend" follows the
  // names in capitals because lower case letters sort after upper case ones. The weights 6, 4, 2
  // and 0 are not set by this test. The negative value passes unchanged, unlike a negative
  // timeout.
  EXPECT_EQ(after("interstitials DefaultInterstitials.backend.3=AdColonyInterstitials", 7),
            (Lines{"interstitials AAA.extra=-2", "interstitials DefaultInterstitials.AdColonyInterstitials.weight=6",
                   "interstitials DefaultInterstitials.AdmobInterstitials.weight=4",
                   "interstitials DefaultInterstitials.ChartboostInterstitials.weight=2",
                   "interstitials DefaultInterstitials.SponsorpayInterstitials.weight=0",
                   "interstitials DefaultInterstitials.backend.0.weight=5",
                   "interstitials interstitialmanager.debug.logs=false"}));
  // The test sets only the SuperSonic weight. It appears with 3 next to the SponsorPay weight of
  // 1, and the delegate is attached straight after.
  EXPECT_EQ(after("currency Offerwall.backend.1=SuperSonicOfferwall", 3),
            (Lines{"currency Offerwall.SponsorpayOfferwall.weight=1", "currency Offerwall.SuperSonicOfferwall.weight=3",
                   "currency delegate"}));
  EXPECT_EQ(after("dialogs DialogPool.FacebookLike.weight=1", dialogOverrides.size()), dialogOverrides);
}

// The ads are switched off before the delegate exists, so the very first dialog table already has
// weight 0 for the offer, where it is 1 otherwise.
TEST_F(LibraryConfigurationTest, WithAdsRemovedTheRemoveAdsOfferWeighsNothing) {
  PlayerProfile::getInstance()->setAdsEnabled(false);
  configure();
  EXPECT_EQ(writer->valueOf(ServiceModuleWriter::kDialogs, "DialogPool.RemoveAds.weight"), "0");
  // Paying the offer with offerwall currency again changes nothing.
  writer->calls.clear();
  // With the ads already gone, the dialogs are not purged and written again, so the recorder
  // cleared just above stays empty.
  LibraryDelegate::getInstance()->onVirtualCurrencyItemPurchased("SponsorpayOfferwall", "REMOVE_ADS");
  EXPECT_EQ(writer->calls, Lines{});
}

TEST_F(LibraryConfigurationTest, TheOfferPaidWithOfferwallCurrencyRemovesTheAds) {
  // Declared ahead of the double that writes into it, so that it is destroyed after it.
  std::vector<std::string> ads;
  AdServiceDouble banner(&ads);
  configure();
  writer->calls.clear();
  LibraryDelegate* delegate = LibraryDelegate::getInstance();
  // Another item from the same module must leave both the ads and the dialogs as they are; only
  // REMOVE_ADS is acted on.
  delegate->onVirtualCurrencyItemPurchased("SponsorpayOfferwall", "SOMETHING_ELSE");
  EXPECT_EQ(writer->calls, Lines{});
  EXPECT_TRUE(PlayerProfile::getInstance()->isAdsEnabled());

  // The purchase has three effects: the profile's ads go off, the banner is hidden, and the dialog
  // service is purged and filled again so that the offer gets weight 0. As the recorder was
  // cleared beforehand, the "0" read below can only come from this second pass.
  delegate->onVirtualCurrencyItemPurchased("SponsorpayOfferwall", "REMOVE_ADS");
  EXPECT_FALSE(PlayerProfile::getInstance()->isAdsEnabled());
  EXPECT_EQ(ads, Lines{"ad visible 0"});
  EXPECT_EQ(writer->calls.front(), "dialogs purge");
  EXPECT_EQ(writer->valueOf(ServiceModuleWriter::kDialogs, "DialogPool.RemoveAds.weight"), "0");
  // Dropping the profile forces the next getInstance() to load it anew, so the check sees what was
  // saved and not what was still in memory.
  PlayerProfile::purgeInstance();
  EXPECT_FALSE(PlayerProfile::getInstance()->isAdsEnabled()) << "saved";
}

// Two sources can name the page, and the configuration's is taken first. It has to be loaded
// before configure(), which writes the address into the dialog table.
TEST_F(LibraryConfigurationTest, TheConfigurationsFacebookPageWinsOverTheSetting) {
  gx::GxDictionary* feature = gx::GxDictionary::create();
  feature->setObject(gx::GxString::create("https://configured.example/page"), "url");
  gx::GxDictionary* root = gx::GxDictionary::create();
  // "facebook.button" is a single key with a dot in it, not a path through two dictionaries; the
  // address lies one level below under "url".
  root->setObject(feature, "facebook.button");
  zqutil::Configuration::getInstance()->load(root);
  configure();
  EXPECT_EQ(writer->valueOf(ServiceModuleWriter::kDialogs, "FacebookLike.facebook.like.url"),
            "https://configured.example/page");
  // The configuration is shared by the whole process, and another test expects the page from the
  // service settings, so the loaded one has to go.
  zqutil::Configuration::purgeInstance();
}

TEST_F(LibraryConfigurationTest, TheRealServicesTakeTheModulesAndRefuseItemsOnceStarted) {
  // The offerwall network takes one application for the whole process: the placeholder.
  zqplatform::offerwallSettings() = zqplatform::OfferwallSettings();
  // Forwarding lets the real managers receive the items while they are recorded, so this test can
  // ask the managers themselves what they took.
  configure(true);
  zqutil::InterstitialManager* interstitials = zqutil::InterstitialManager::getInstance();
  EXPECT_TRUE(interstitials->isInitialized());
  EXPECT_TRUE(zqutil::VirtualCurrencyManager::getInstance()->isInitialized());
  EXPECT_TRUE(zqutil::DialogManager::getInstance()->isInitialized());
  EXPECT_EQ(interstitials->getBackendName("DefaultInterstitials"), "metaconfig");
  EXPECT_EQ(zqutil::VirtualCurrencyManager::getInstance()->getBackendName("SponsorpayOfferwall"), "sponsorpay");
  EXPECT_EQ(zqutil::DialogManager::getInstance()->getBackendName("InfoDialog"), "info");
  // This desktop's items reach the modules; the phones' are left out.
  const auto items = interstitials->getModuleItemData("RewardedInterstitialAdColony");
  // The module's data is keyed without the platform prefix and without the module name:
  // "linux.RewardedInterstitialAdColony.adcolony.zone.identifier" arrives as
  // "adcolony.zone.identifier".
  EXPECT_EQ(items.at("adcolony.zone.identifier"), "zone-rewarded-linux");
  EXPECT_EQ(items.at("adcolony.use.rewarded.interstitial"), "true");
  EXPECT_EQ(interstitials->getModuleItemData("DefaultInterstitials").at("AdColonyInterstitials.weight"), "6");

  // Backend 4 would be the next free index after 0 to 3, so the item is refused for its timing
  // alone. The refusal is a line on standard output, which is why the output is captured.
  const std::string log = gxtest::captureStdout([] {
    ServiceModuleWriter::get().setItemData(ServiceModuleWriter::kInterstitials, "DefaultInterstitials.backend.4", "x");
  });
  EXPECT_EQ(log, "Gx: Cannot set item data for key DefaultInterstitials.backend.4: Backend is already initialized.\n");
}

// Ties two separately kept files together: an account or zone id changed in the installed settings
// must also change in the sandbox file, or the desktop build finds no videos to play.
TEST(ServiceModuleSettingsTest, TheInstalledSettingsNameTheSandboxNetworksAccounts) {
  ServiceModuleSettings settings;
  std::string error;
  ASSERT_TRUE(parseServiceModuleSettings(readFile(VORRAK_RESOURCE_DIR "/service-modules.json"), settings, error))
      << error;
  zqplatform::AdSandbox sandbox;
  ASSERT_TRUE(zqplatform::parseAdSandbox(readFile(VORRAK_SOURCE_DIR "/tools/sandbox-ads.json"), sandbox, error))
      << error;
  EXPECT_EQ(settings.adColonyApplication.desktop, sandbox.application);
  // The zone is held by reference into settings, which lives until the end of the test. Each row
  // pairs a zone id from the settings with the module the sandbox must list for it.
  const struct {
    const std::string& zone;
    const char* module;
  } zones[] = {{settings.adColonyRewardedZone.desktop, "RewardedInterstitialAdColony"},
               {settings.adColonyDoubleDailyZone.desktop, "RewardedInterstitialAdColonyDoubleDaily"},
               {settings.adColonyInterstitialZone.desktop, "AdColonyInterstitials"}};
  for (const auto& zone : zones) {
    SCOPED_TRACE(zone.module);
    const zqplatform::AdSandboxZone* found = sandbox.findZone(zone.zone);
    // A fatal check, because the zone is dereferenced on the next line. The streamed id tells
    // which one is absent from the sandbox file.
    ASSERT_NE(found, nullptr) << zone.zone;
    EXPECT_EQ(found->module, zone.module);
  }
  // The phones' signatures and tokens, as the stores issued them.
  EXPECT_EQ(settings.chartboostSignature.android.size(), 40u);
  EXPECT_EQ(settings.chartboostSignature.ios.size(), 40u);
  EXPECT_EQ(settings.sponsorpaySecurityToken.android.size(), 32u);
  EXPECT_EQ(settings.sponsorpaySecurityToken.ios.size(), 32u);
  // An empty desktop token is intended: a value here would win over the one in the offerwall
  // settings.
  EXPECT_TRUE(settings.sponsorpaySecurityToken.desktop.empty()) << "the offerwall settings' placeholder serves";
  EXPECT_FALSE(settings.facebookPageUrl.empty());
}

TEST(ServiceModuleSettingsTest, ASettingsFileThatDoesNotFitIsRefusedWhole) {
  // The parser names the innermost key that does not fit and what it expected there. The same key
  // can need different types: "application" is an object with one value per platform under
  // "adcolony", but a plain text under "rateMe", where null is refused too.
  const struct {
    const char* text;
    const char* error;
  } rows[] = {
      {"not json", "not a JSON object"},
      {"[1]", "not a JSON object"},
      {R"({"admob": 3})", "\"admob\" must be an object"},
      {R"({"adcolony": {"application": "app"}})", "\"application\" must be an object"},
      {R"({"adcolony": {"application": {"linux": 7}}})", "\"linux\" must be a text of at most 512 bytes"},
      {R"({"rateMe": {"application": null}})", "\"application\" must be a text of at most 512 bytes"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    ServiceModuleSettings settings;
    // Filled beforehand to show that a refused file also clears the settings passed in. A caller
    // must not count on keeping its earlier values after a failure.
    settings.rateMeApplication = "left over";
    std::string error;
    EXPECT_FALSE(parseServiceModuleSettings(row.text, settings, error));
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(settings.rateMeApplication, "");
  }
  ServiceModuleSettings settings;
  std::string error;
  // One byte more than the 512 the parser accepts, so this probes the limit itself.
  const std::string longValue(513, 'x');
  EXPECT_FALSE(parseServiceModuleSettings(R"({"facebook": {"pageUrl": ")" + longValue + "\"}}", settings, error));
  // Parts it does not know are left alone; what it knows is read.
  ASSERT_TRUE(parseServiceModuleSettings(
      R"({"future": {"x": 1}, "admob": {"application": {"ios": "a", "other": 2}}, "facebook": {"pageUrl": "p"}})",
      settings, error))
      << error;
  // The unknown "other" platform beside "ios" and the unknown "future" part do not make the parse
  // fail, so newer files with extra parts can still be read.
  EXPECT_EQ(settings.admobApplication.ios, "a");
  EXPECT_EQ(settings.admobApplication.android, "");
  EXPECT_EQ(settings.facebookPageUrl, "p");
}

/// A battle side that is human or not.
class Side : public TestPlayer {
 public:
  // Being human is fixed at construction, because the delegate's gold message depends on how many
  // human players are listed.
  explicit Side(bool human) : m_human(human) {}
  bool isHuman() const override { return m_human; }

 private:
  bool m_human;
};

/// The delegate on a video network the test plays, with the banner service recorded, the
/// profile's saves counted and the messages it sends recorded.
class LibraryDelegateTest : public UiProfileTest {
 protected:
  // The doubles and the recorder stand before the delegate is created, so it meets them from its
  // first call on. Only the six message types named here are recorded, and the expected lines in
  // the tests start with the number of the message.
  void SetUp() override {
    UiProfileTest::SetUp();
    services.emplace();
    videos.emplace(std::initializer_list<std::string>{LibraryDelegate::kRewardedModule,
                                                      LibraryDelegate::kDoubleDailyModule,
                                                      LibraryDelegate::kDefaultInterstitialsModule});
    banner.emplace(&ads);
    messages.emplace(std::initializer_list<int>{kMsgGoldCredited, kMsgInterstitialShowing,
                                                kMsgInterstitialsFinished, kMsgRewardedVideoReady,
                                                kMsgRewardedVideoFinished, kMsgOfferwallClosed});
    // Counts the saves of the user file only and then really writes it, so the profile behaves as
    // usual. The function captures the fixture, so TearDown has to take it out again.
    PlayerProfile::setFileWriter([this](const std::string& path, const void* data, size_t size) {
      if (path.find("user.sav") != std::string::npos) ++saves;
      return gx::gxWriteFileAtomically(path, data, size);
    });
    delegate = LibraryDelegate::getInstance();
    LibraryDelegate::setClock([this] { return now; });
    SoundSystem::getInstance();
  }
  void TearDown() override {
    // The file writer goes first because it points into this fixture. The overlay switch and the
    // blackboard are global: a test may end while an interstitial is still showing, and players or
    // the tutorial flag would otherwise reach the next test.
    PlayerProfile::setFileWriter({});
    setPauseOverlaySuppressed(false);
    Utility::resetBlackboard();
    messages.reset();
    banner.reset();
    videos.reset();
    services.reset();
    UiProfileTest::TearDown();
  }
  /// Plays a video of the module to its end: offered, shown, answered, and the posted 107.
  void playVideo(const std::string& module, int rewardType, int amount) {
    // The first step lets the offer arrive as ready, and the second plays the shown video to its
    // end, including the reward and the closing.
    videos->offer(module, amount);
    step();
    delegate->showRewardedInterstitial(module, rewardType);
    step();
    // The answer 107 is posted and not sent at once, so it waits for the dispatcher's next update.
    // That is why it comes last in the expected lines, after 104.
    GameEventDispatcher::getInstance()->update(0);
  }
  // Puts a fresh player list on the blackboard, with one player per flag. An empty list is a valid
  // case and stands for no players.
  static void listPlayers(std::initializer_list<bool> humans) {
    gx::GxArray* list = gx::GxArray::create();
    for (bool human : humans) {
      Player* player = new Side(human);
      list->addObject(player);
      // Gives up the reference from the creation, which leaves the list as the owner of the
      // player.
      player->release();
    }
    Utility::getBlackboard()->setObject(kKeyPlayerList, list);
  }
  // Mute reasons are bits of one number, so several can hold at the same time. In these tests
  // videos and interstitials use bit 2 and the offerwall bit 3, and clearing one leaves the other
  // in force.
  static bool muted(unsigned reason) { return (SoundSystem::getInstance()->getMuteReasons() >> reason) & 1u; }

  std::optional<AdServicesScope> services;
  std::optional<VideoServiceDouble> videos;
  std::optional<AdServiceDouble> banner;
  std::optional<MessageRecorder> messages;
  Lines ads;
  int saves = 0;
  // The delegate's clock. Nothing but the tests moves it, so waits of hundreds of seconds take no
  // time and their limits can be hit to the second.
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point() + seconds(5000);
  LibraryDelegate* delegate = nullptr;
};

// The module and the reward type together decide the outcome. Type 0 on the rewarded module
// credits gold and tells the screens, type 1 credits nothing and answers with 107, and the daily
// module answers with 107 even for type 0.
TEST_F(LibraryDelegateTest, EachRewardTypeEndsItsOwnWay) {
  const std::string rewarded = LibraryDelegate::kRewardedModule;
  const std::string daily = LibraryDelegate::kDoubleDailyModule;
  const struct {
    const char* name;
    const std::string& module;
    int type;
    uint64_t credited;
    Lines heard;  // {total} stands for the gold total after the video
  } rows[] = {
      {"gold", rewarded, 0, 40, {"105 40 0 " + rewarded, "94 {total} {total} none", "104 0 0 " + rewarded}},
      {"nothing is credited for an arena entry",
       rewarded,
       1,
       0,
       {"105 40 0 " + rewarded, "104 0 0 " + rewarded, "107 40 0 " + rewarded}},
      {"the daily module always answers with 107, whatever the type",
       daily,
       0,
       0,
       {"105 40 0 " + daily, "104 0 0 " + daily, "107 40 0 " + daily}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Empties the recorder so that each row is compared with its own messages only.
    messages->take();
    // The gold of earlier rows stays in the profile, so the credit is measured as a difference.
    const uint64_t before = gold();
    playVideo(row.module, row.type, 40);
    EXPECT_EQ(delegate->getCurrentRewardType(), row.type);
    EXPECT_EQ(gold() - before, row.credited);
    Lines expected;
    for (std::string line : row.heard) {
      // Replaces each 7-character mark until none is left. With 40 gold after the first video, "94
      // {total} {total} none" becomes "94 40 40 none". The line is a copy, so the row keeps its
      // marks.
      for (size_t at; (at = line.find("{total}")) != std::string::npos;) line.replace(at, 7, std::to_string(gold()));
      expected.push_back(line);
    }
    EXPECT_EQ(messages->take(), expected);
    EXPECT_FALSE(muted(2)) << "the closed video gives the sound back";
  }
  // The first two rows use the rewarded module and the third the daily one, which makes two shows
  // here.
  EXPECT_EQ(videos->shows(rewarded), 2);
}

// An amount of 0 is still a finished video: it is saved once, reported to analytics and announced.
// The message names a player only if exactly one human is listed; with two humans or none it
// carries "none".
TEST_F(LibraryDelegateTest, AVideoOfNoGoldStillCountsAndTellsTheOneHumanPlayer) {
  AnalyticsHits analytics;
  const struct {
    const char* name;
    std::initializer_list<bool> humans;
    bool tutorial;
    const char* heard;  // null: no 94
  } rows[] = {
      {"one human against the computer", {false, true}, false, "94 0 0 player"},
      {"two humans", {true, true}, false, "94 0 0 none"},
      {"no players", {}, false, "94 0 0 none"},
      {"a tutorial", {true, false}, true, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    listPlayers(row.humans);
    // The flag is stored as an integer object, with 1 for a tutorial. In that case the 94 is left
    // out while the saving and the analytics go on.
    Utility::getBlackboard()->setObject(kKeyGameTutorial, gx::GxInteger::create(row.tutorial ? 1 : 0));
    // Hits and messages from setting up the row and from the previous one are thrown away, and the
    // save counter starts again, so the counts below belong to one video.
    analytics.take();
    messages->take();
    saves = 0;
    playVideo(LibraryDelegate::kRewardedModule, 0, 0);
    EXPECT_EQ(saves, 1);
    Lines earned;
    // Other hits may come in between, so only the amount and the reason are kept, in the order
    // they were sent.
    for (const std::string& hit : analytics.take())
      if (startsWith(hit, "GoldEarned Amount") || startsWith(hit, "GoldEarned Reason")) earned.push_back(hit);
    EXPECT_EQ(earned, (Lines{"GoldEarned Amount=0", "GoldEarned Reason=RewardedInterstitial"}));
    // The optional 94 belongs between the two others: the video is announced as ready, then the
    // gold is credited, and only then is the interstitial reported as finished.
    Lines expected = {"105 0 0 RewardedInterstitialAdColony"};
    if (row.heard) expected.push_back(row.heard);
    expected.push_back("104 0 0 RewardedInterstitialAdColony");
    EXPECT_EQ(messages->take(), expected);
  }
  // In a tutorial the gold still arrives, only the screens are not told.
  playVideo(LibraryDelegate::kRewardedModule, 0, 25);
  // The last row left the tutorial flag on the blackboard, so this video still runs inside a
  // tutorial. The rows before credited 0 each, which makes 25 the whole total.
  EXPECT_EQ(gold(), 25u);
}

TEST_F(LibraryDelegateTest, TheOfferwallCreditsOnlyWhatWasEarnedAndReportsItsClosing) {
  AnalyticsHits analytics;
  listPlayers({true});
  // Unlike a video of no gold, an offerwall update of 0 or less does nothing at all: no gold, no
  // save and no message. A negative amount must not take gold away either.
  for (int amount : {0, -5}) {
    SCOPED_TRACE(amount);
    delegate->onCurrencyUpdate(LibraryDelegate::kOfferwallModule, amount);
  }
  EXPECT_EQ(gold(), 0u);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(messages->take(), Lines{});
  analytics.take();
  delegate->onCurrencyUpdate(LibraryDelegate::kOfferwallModule, 250);
  EXPECT_EQ(gold(), 250u);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(messages->take(), Lines{"94 250 250 player"});
  const Lines hits = analytics.take();
  EXPECT_NE(std::find(hits.begin(), hits.end(), "GoldEarned Reason=Offerwall"), hits.end());

  // Showing and closing are a pair: the first mutes under the offerwall's own reason and
  // suppresses the pause overlay, and the second undoes both and sends 109. Without the closing
  // call the game would stay silent.
  delegate->showOfferwall();
  EXPECT_TRUE(muted(3));
  EXPECT_TRUE(isPauseOverlaySuppressed());
  delegate->onOfferwallClosed(LibraryDelegate::kOfferwallModule);
  EXPECT_FALSE(muted(3));
  EXPECT_FALSE(isPauseOverlaySuppressed());
  EXPECT_EQ(messages->take(), Lines{"109 0 0"});
  Lines views;
  // Keeps only the screen views. The first one must be the offerwall itself.
  for (const std::string& hit : analytics.take())
    if (startsWith(hit, "view ")) views.push_back(hit);
  ASSERT_FALSE(views.empty());
  EXPECT_EQ(views.front(), "view Offerwall");
}

// Without the override used in the next test the delegate treats the player as one without ads.
// Even a video held by the service must then not be requested, reported as ready or shown.
TEST_F(LibraryDelegateTest, WithoutAdsTheBannerAndTheDefaultInterstitialStayAway) {
  videos->offerPlain(LibraryDelegate::kDefaultInterstitialsModule);
  step();
  // Each round jumps 10000 s, far beyond the 600 s interval, so a running timer would have asked
  // by the second round. The state stays idle and the service counts no request.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(delegate->updateInterstitialTimer());
    now += seconds(10000);
  }
  EXPECT_EQ(delegate->getInterstitialState(), LibraryDelegate::kIdle);
  EXPECT_FALSE(delegate->isDefaultInterstitialReady()) << "although the service holds one";
  EXPECT_FALSE(delegate->showDefaultInterstitial());
  EXPECT_EQ(videos->requests(LibraryDelegate::kDefaultInterstitialsModule), 0);
  // Asking for the banner leaves no trace in the record, while hiding is passed on regardless.
  // That explains the single line expected below.
  delegate->showBanner(true);
  EXPECT_FALSE(delegate->isBannerShown());
  delegate->hideBanner();
  EXPECT_EQ(ads, Lines{"ad visible 0"}) << "hiding asks no switch";
  // The battle reaches the same delegate through the screens' services.
  BattleScreenServices battle;
  // The same three questions asked through the battle's interface must give the same refusals,
  // since it passes them to this delegate.
  EXPECT_FALSE(battle.requestInterstitialIfDue());
  EXPECT_FALSE(battle.isDefaultInterstitialReady());
  EXPECT_FALSE(battle.displayDefaultInterstitial());
  EXPECT_EQ(messages->take(), Lines{});
}

// Follows one interstitial through waiting, requested, ready and showing and back to waiting, with
// the clock moved by hand. updateInterstitialTimer() returns true only in the calls that send a
// request, so its result and the request count rise together.
TEST_F(LibraryDelegateTest, TheDefaultInterstitialRunsThroughItsStatesWhenAdsAreOn) {
  LibraryDelegate::setHasAdsOverride(true);
  const std::string module = LibraryDelegate::kDefaultInterstitialsModule;
  auto requests = [&] { return videos->requests(module); };

  // The first call only starts the wait. With the clock at 5000 s the request becomes due at 5600:
  // 5599 is still too early.
  EXPECT_FALSE(delegate->updateInterstitialTimer());
  EXPECT_EQ(delegate->getInterstitialState(), LibraryDelegate::kWaiting);
  now += seconds(599);
  EXPECT_FALSE(delegate->updateInterstitialTimer());
  now += seconds(1);
  EXPECT_TRUE(delegate->updateInterstitialTimer()) << "600 s, the profile's refresh interval";
  EXPECT_EQ(delegate->getInterstitialState(), LibraryDelegate::kRequested);
  EXPECT_EQ(requests(), 1);
  step();  // the network has none: back to waiting, and the next call asks again
  EXPECT_EQ(delegate->getInterstitialState(), LibraryDelegate::kWaiting);
  // An empty answer does not start a new 600 s wait. The interval has already passed, so the next
  // call one second later asks again.
  now += seconds(1);
  EXPECT_TRUE(delegate->updateInterstitialTimer());
  EXPECT_EQ(requests(), 2);

  // A request without any answer is given up after 30 s, and asked again at once.
  now += seconds(29);
  // The second request went out at 5601 s. At 5630 it is 29 s old and still waited for, and at
  // 5631 it counts as lost and is replaced by the third.
  EXPECT_FALSE(delegate->updateInterstitialTimer());
  now += seconds(1);
  EXPECT_TRUE(delegate->updateInterstitialTimer());
  EXPECT_EQ(requests(), 3);
  EXPECT_EQ(delegate->getInterstitialState(), LibraryDelegate::kRequested);

  // Received: ready, as long as the service agrees.
  delegate->onInterstitialReceived(module);
  // The state follows the service's message, but readiness is asked of the service again. As the
  // double holds no video yet, the answer is no and the mismatch is logged; the state stays ready,
  // so the offer that follows makes it true.
  EXPECT_EQ(delegate->getInterstitialState(), LibraryDelegate::kReady);
  const std::string log = gxtest::captureStdout([&] { EXPECT_FALSE(delegate->isDefaultInterstitialReady()); });
  EXPECT_EQ(log, "Gx: DefaultInterstitials: Received onInterstitialReceived, but isInterstitialReady is false\n");
  videos->offerPlain(module);
  EXPECT_TRUE(delegate->isDefaultInterstitialReady());
  // With a video at hand no further one is requested.
  EXPECT_FALSE(delegate->updateInterstitialTimer());

  // The banner is brought up first so that its hiding by the interstitial can be seen. Both
  // records are emptied before the show, so they hold only its effects.
  delegate->showBanner(true);
  ads.clear();
  messages->take();
  // The show reports 103, hides the banner, mutes the sound and suppresses the pause overlay. The
  // closing below gives back the sound and the overlay and reports 104.
  EXPECT_TRUE(delegate->showDefaultInterstitial());
  EXPECT_EQ(delegate->getInterstitialState(), LibraryDelegate::kShowing);
  EXPECT_EQ(messages->take(), Lines{"103 0 0"});
  EXPECT_EQ(ads, Lines{"ad visible 0"});
  EXPECT_TRUE(muted(2));
  EXPECT_TRUE(isPauseOverlaySuppressed());
  EXPECT_FALSE(delegate->showDefaultInterstitial()) << "one at a time";
  step();  // the received answer of the offer, then the play
  EXPECT_EQ(delegate->getInterstitialState(), LibraryDelegate::kWaiting);
  EXPECT_EQ(messages->take(), Lines{"104 0 0 " + module});
  EXPECT_FALSE(muted(2));
  EXPECT_FALSE(isPauseOverlaySuppressed());

  // The next wait runs from the show.
  now += seconds(599);
  // The show took place at 5631 s, so 6230 is one second too early and 6231 is due.
  EXPECT_FALSE(delegate->updateInterstitialTimer());
  now += seconds(1);
  EXPECT_TRUE(delegate->updateInterstitialTimer());
}

// The battle and the HUD hold no ad state of their own; both act on the delegate. The test calls
// through the GameSceneServices interface, as a scene would, and checks the result on the
// delegate.
TEST_F(LibraryDelegateTest, TheBattleAndItsHudReachTheBannerAndTheInterstitialThroughTheDelegate) {
  LibraryDelegate::setHasAdsOverride(true);
  BattleScreenServices screens;
  GameSceneServices& battle = screens;
  // The battle's true asks for a new banner and then makes it visible. The HUD below only switches
  // the visibility.
  battle.showAdBanner(true);
  EXPECT_EQ(ads, (Lines{"ad request", "ad visible 1"}));
  ads.clear();
  HudSceneServices::get().setAdBannerShown(false);
  HudSceneServices::get().setAdBannerShown(true);
  EXPECT_EQ(ads, (Lines{"ad visible 0", "ad visible 1"})) << "the HUD asks for no new banner";
  EXPECT_TRUE(delegate->isBannerShown());

  // The first call starts the wait and so returns false; after 600 s the same call sends the
  // request. The step then delivers the service's answer, which the readiness check needs.
  EXPECT_FALSE(battle.requestInterstitialIfDue());
  videos->offerPlain(LibraryDelegate::kDefaultInterstitialsModule);
  now += seconds(600);
  EXPECT_TRUE(battle.requestInterstitialIfDue());
  step();
  EXPECT_TRUE(battle.isDefaultInterstitialReady());
  EXPECT_TRUE(battle.displayDefaultInterstitial());
  EXPECT_EQ(delegate->getInterstitialState(), LibraryDelegate::kShowing);
}

// Pressing the button only starts the purchase: it is pending, the spinner runs, and no banner
// switch is recorded yet. The product here is not the one the remove-ads dialog is configured
// with.
TEST_F(LibraryDelegateTest, TheRemoveAdButtonBuysTheRemovalOfAds) {
  delegate->onPressRemoveAdButton("Ads");
  EXPECT_TRUE(PurchaseDelegate::getInstance()->isPurchasePending("com.zq.vorrak.remove_ads_p"));
  EXPECT_EQ(ads, Lines{"ad spinner start"});
}

/// The delegate on the desktop's video ad network with the settings installed with the game
/// and a sandbox whose money-box zone fills at once, on a main-queue clock the test moves.
class LibraryVideoNetworkTest : public UiProfileTest {
 protected:
  void SetUp() override {
    UiProfileTest::SetUp();
    ServiceModuleSettings installed;
    std::string error;
    ASSERT_TRUE(parseServiceModuleSettings(readFile(VORRAK_RESOURCE_DIR "/service-modules.json"), installed, error))
        << error;
    services.emplace(installed);
    // Written before any test creates the delegate. The zone id has to be the one the installed
    // settings give the rewarded module on the desktop, otherwise that module would find no video.
    // It loads at once and plays for 2 seconds.
    zqplatform::adNetworkSettings().sandboxFile =
        folder.write("ads.json", R"({"application": "app-vorrak-linux-sandbox", "zones": [{"id": "vz-vorrak-money-box",
          "fills": true, "reward": 40, "currency": "gold", "loadSeconds": 0, "videoSeconds": 2}]})");
    // The main queue's time comes from this fixture, so delayed work runs only when pump() moves
    // it. The function captures the fixture and is removed in TearDown.
    zqplatform::MainDispatchQueue::setClock([this] { return queueTime; });
    messages.emplace(
        std::initializer_list<int>{kMsgGoldCredited, kMsgInterstitialsFinished, kMsgRewardedVideoReady});
  }
  void TearDown() override {
    messages.reset();
    services.reset();
    zqplatform::MainDispatchQueue::setClock(nullptr);
    UiProfileTest::TearDown();
  }
  /// Frames with the main queue after each, over `seconds` of both clocks.
  void pump(double seconds = 0) {
    // The time is split over four frames so that work queued by one frame can be answered in a
    // later one. pump(0.5) moves both clocks by 0.125 s per frame, and pump() still runs four
    // frames without moving them.
    for (int i = 0; i < 4; ++i) {
      queueTime += seconds / 4;
      step(seconds / 4);
      // Drained after the frame, so that whatever the frame queued and is already due runs before
      // the next one.
      zqplatform::MainDispatchQueue::drain();
    }
  }

  gxtest::TempDir folder;
  double queueTime = 100;
  std::optional<AdServicesScope> services;
  std::optional<MessageRecorder> messages;
};

// The whole path with real services: creation, request, load, play and credit. Only three message
// types are recorded in this fixture, so the lists below show nothing about others.
TEST_F(LibraryVideoNetworkTest, TheMoneyBoxVideoOfTheSandboxIsCreditedAsGold) {
  LibraryDelegate* delegate = LibraryDelegate::getInstance();
  pump(0.5);
  EXPECT_EQ(zqutil::InterstitialManager::getInstance()->getBackendName(LibraryDelegate::kRewardedModule), "adcolony");
  delegate->requestRewardedInterstitial(LibraryDelegate::kRewardedModule);
  pump(0.5);
  EXPECT_TRUE(delegate->isRewardedInterstitualReady(LibraryDelegate::kRewardedModule));
  EXPECT_FALSE(delegate->isRewardedInterstitualReady(LibraryDelegate::kDoubleDailyModule)) << "its zone is not filled";
  EXPECT_EQ(messages->take(), Lines{"105 40 0 RewardedInterstitialAdColony"});

  delegate->showRewardedInterstitial(LibraryDelegate::kRewardedModule, 0);
  // After 1 s the 2 s video is half played and nothing may be credited yet. The next pump brings
  // the total to 3 s, past its end, and the 40 gold of the zone arrive before the closing message.
  pump(1);
  EXPECT_EQ(gold(), 0u) << "still playing";
  pump(2);
  EXPECT_EQ(gold(), 40u);
  EXPECT_EQ(messages->take(), (Lines{"94 40 40 none", "104 0 0 RewardedInterstitialAdColony"}));
}

}  // namespace
}  // namespace vorrak::test
