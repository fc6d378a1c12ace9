// The service modules LibraryDelegate declares at its first creation: their backends, the
// account values of the outside networks (per platform, from the settings) and the online
// configuration's overrides.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Localization.h"
#include "data/PlayerProfile.h"
#include "framework/core/Configuration.h"
#include "framework/services/virtualcurrency/platform/OfferwallSettings.h"
#include "shop/LibraryDelegate.h"
#include "shop/ServiceModuleSettings.h"
#include "shop/ServiceModuleWriter.h"

namespace vorrak {

namespace {

using Service = ServiceModuleWriter::Service;
using PerPlatform = ServiceModuleSettings::PerPlatform;

// Item values are text, so this is the word rather than a bool; it serves every module that has a
// debug log item.
constexpr const char* kDebugLogs = "false";
// The "purchase" dialog's products: the store's and the one paid with offerwall currency.
constexpr const char* kRemoveAdsStoreItem = "com.zq.vorrakfree.remove_ads";
constexpr const char* kBillingModule = "MyBilling";

// One key with a value for each platform; write turns it into three separate entries.
struct PlatformItem {
  const char* key;
  PerPlatform value;
};

struct CommonItem {
  const char* key;
  std::string value;
};

/// One module of a service, written in this order: its backend, its platform items (each for
/// android, ios and this desktop), then its common items.
struct Module {
  // Both pointers are borrowed. The tables here fill them with literals and class constants, which
  // outlive the module.
  const char* id;
  const char* backend;
  std::vector<PlatformItem> platformItems;
  std::vector<CommonItem> commonItems;
};

// Flattens a module into key and value items. AdmobInterstitials becomes
// "module.AdmobInterstitials" with the value "admob", then
// "android.AdmobInterstitials.admob.application.identifier" and its ios and linux twins, then
// "AdmobInterstitials.admob.debug.logs" with "false".
void write(Service service, const Module& module) {
  ServiceModuleWriter& writer = ServiceModuleWriter::get();
  const std::string id = module.id;
  writer.setItemData(service, "module." + id, module.backend);
  // The values of all three platforms are written whichever one the game runs on; the prefix tells
  // them apart.
  for (const PlatformItem& item : module.platformItems) {
    const std::string key = id + "." + item.key;
    writer.setItemData(service, "android." + key, item.value.android);
    writer.setItemData(service, "ios." + key, item.value.ios);
    writer.setItemData(service, "linux." + key, item.value.desktop);
  }
  for (const CommonItem& item : module.commonItems) writer.setItemData(service, id + "." + item.key, item.value);
}

// The keys are passed on unchanged, with no module id put in front, so the profile's map must
// already hold full item names. An empty map writes nothing.
void writeOverrides(Service service, const PlayerProfile::StringIntMap& overrides) {
  for (const auto& [key, value] : overrides)
    ServiceModuleWriter::get().setItemData(service, key, std::to_string(value));
}

// One argument sets three switches, so the confirmation and result dialogs go together with
// rewarded mode: "true" for the two rewarded modules, "false" for AdColonyInterstitials.
std::vector<CommonItem> adColonyItems(const char* rewarded) {
  return {{"adcolony.use.rewarded.interstitial", rewarded},
          {"adcolony.reward.show.confirm.dialog", rewarded},
          {"adcolony.reward.show.results.dialog", rewarded},
          {"adcolony.store", "google"},
          {"adcolony.debug.logs", kDebugLogs},
          {"adcolony.client.options", ""}};
}

// The modules share one application and differ only in the zone, so a new video placement needs a
// zone of its own.
std::vector<PlatformItem> adColonyAccount(const ServiceModuleSettings& settings, const PerPlatform& zone) {
  return {{"adcolony.application.identifier", settings.adColonyApplication}, {"adcolony.zone.identifier", zone}};
}

// The offerwall networks' desktop accounts are those of the offerwall settings unless the
// service settings name others.
PerPlatform withDesktop(PerPlatform values, const std::string& desktop) {
  // A desktop value from the service settings wins, and only an empty one is filled in. The
  // parameter is a copy, so the shared settings stay as they were.
  if (values.desktop.empty()) values.desktop = desktop;
  return values;
}

}  // namespace

// Goes through the interstitials, then the virtual currency, in the same order: module items,
// overrides from the profile, this object as delegate, then initialize. Every item has to be
// written before initialize, as a service refuses later ones. The dialogs come last through
// configureDialogs, which can also run by itself.
void LibraryDelegate::configureModules() {
  const std::string gold = getLocalizedText("T_GAME_GOLD");
  const ServiceModuleSettings& settings = serviceModuleSettings();
  const zqplatform::OfferwallSettings& offerwalls = zqplatform::offerwallSettings();
  const PerPlatform sponsorpayApplication =
      withDesktop(settings.sponsorpayApplication, offerwalls.sponsorpayApplicationId);
  const PerPlatform sponsorpayToken = withDesktop(settings.sponsorpaySecurityToken, offerwalls.sponsorpaySecurityToken);
  const PerPlatform supersonicApplication =
      withDesktop(settings.supersonicApplication, offerwalls.supersonicApplicationKey);
  PlayerProfile* profile = PlayerProfile::getInstance();
  ServiceModuleWriter& writer = ServiceModuleWriter::get();

  // The network modules come first, and the "metaconfig" module at the end joins them under one
  // name through its numbered backend items. Those values must match the module ids above them
  // exactly. The two rewarded modules are not listed there, because they are requested by their
  // own ids.
  const Module interstitialModules[] = {
      {kRewardedModule, "adcolony", adColonyAccount(settings, settings.adColonyRewardedZone), adColonyItems("true")},
      {kDoubleDailyModule, "adcolony", adColonyAccount(settings, settings.adColonyDoubleDailyZone),
       adColonyItems("true")},
      {"AdmobInterstitials",
       "admob",
       {{"admob.application.identifier", settings.admobApplication}},
       {{"admob.currency.name", gold}, {"admob.debug.logs", kDebugLogs}}},
      {"AdColonyInterstitials", "adcolony", adColonyAccount(settings, settings.adColonyInterstitialZone),
       adColonyItems("false")},
      {"ChartboostInterstitials",
       "chartboost",
       {{"chartboost.application.identifier", settings.chartboostApplication},
        {"chartboost.application.signature", settings.chartboostSignature}},
       {{"chartboost.currency.name", gold}, {"chartboost.debug.logs", kDebugLogs}}},
      {"SponsorpayInterstitials",
       "sponsorpay",
       {{"sponsorpay.application.identifier", sponsorpayApplication}, {"sponsorpay.security.token", sponsorpayToken}},
       {{"sponsorpay.currency.name", gold}, {"sponsorpay.debug.logs", kDebugLogs}}},
      {kDefaultInterstitialsModule,
       "metaconfig",
       {},
       {{"backend.0", "AdmobInterstitials"},
        {"backend.1", "ChartboostInterstitials"},
        {"backend.2", "SponsorpayInterstitials"},
        {"backend.3", "AdColonyInterstitials"}}},
  };
  for (const Module& module : interstitialModules) write(ServiceModuleWriter::kInterstitials, module);
  // Written after the modules, so where an override names the same item its value is the later
  // one.
  writeOverrides(ServiceModuleWriter::kInterstitials, profile->getInterstitialWeights());
  writer.setItemData(ServiceModuleWriter::kInterstitials, "interstitialmanager.debug.logs", kDebugLogs);
  // Added before initialize, so that a callback raised while the service starts already finds its
  // receiver.
  writer.addDelegate(ServiceModuleWriter::kInterstitials, this);
  writer.initialize(ServiceModuleWriter::kInterstitials);

  // The same pattern as the interstitials: two networks, joined by the module whose id
  // showOfferwall requests.
  const Module offerwallModules[] = {
      {"SponsorpayOfferwall",
       "sponsorpay",
       {{"sponsorpay.application.identifier", sponsorpayApplication}, {"sponsorpay.security.token", sponsorpayToken}},
       {{"sponsorpay.currency.name", gold}}},
      {"SuperSonicOfferwall",
       "supersonic",
       {{"supersonic.application.identifier", supersonicApplication}},
       {{"supersonic.application.name", "vorrak"}, {"supersonic.currency.name", gold}}},
      {kOfferwallModule,
       "metaconfig",
       {},
       {{"backend.0", "SponsorpayOfferwall"}, {"backend.1", "SuperSonicOfferwall"}}},
  };
  for (const Module& module : offerwallModules) write(ServiceModuleWriter::kVirtualCurrency, module);
  writeOverrides(ServiceModuleWriter::kVirtualCurrency, profile->getOfferwallWeights());
  writer.addDelegate(ServiceModuleWriter::kVirtualCurrency, this);
  writer.initialize(ServiceModuleWriter::kVirtualCurrency);
  // Currency earned at the offerwall before this start reaches onCurrencyUpdate.
  writer.requestCurrencyUpdate(kOfferwallModule);

  // A separate method because a remove-ads purchase makes the dialogs anew without touching the
  // other services.
  configureDialogs();
}

void LibraryDelegate::configureDialogs() {
  ServiceModuleWriter& writer = ServiceModuleWriter::get();
  // Needed because this can run a second time: the dialog service of the earlier run is already
  // initialised and would refuse the new items.
  writer.purgeDialogs();
  const ServiceModuleSettings& settings = serviceModuleSettings();
  PlayerProfile* profile = PlayerProfile::getInstance();
  // The online configuration's address wins; the one in the settings serves when that feature has
  // no value.
  std::string facebookPage = zqutil::Configuration::getInstance()->getFeatureValue("config.key.facebook", "url");
  if (facebookPage.empty()) facebookPage = settings.facebookPageUrl;

  // The values are text fixed at this moment. RemoveAds.weight is "1" while the profile has ads
  // enabled and turns to "0" only when this method runs again after ads were switched off.
  const Module dialogModules[] = {
      {"InfoDialog", "info", {}, {{"info.custom.text", getLocalizedText("T_INFO_FONT_LORA")}}},
      {"RemoveAds",
       "purchase",
       {},
       {{"purchase.store.item", kRemoveAdsStoreItem},
        {"purchase.store.module", kBillingModule},
        {"purchase.virtual.currency.item", "REMOVE_ADS"},
        {"purchase.virtual.currency.module", "SponsorpayOfferwall"}}},
      {"RateMe", "rateme", {}, {{"rateme.application.identifier", settings.rateMeApplication}}},
      {"FacebookLike", "facebook", {}, {{"facebook.like.url", facebookPage}}},
      {"DialogPool",
       "metaconfig",
       {},
       {{"backend.0", "RateMe"},
        {"RateMe.weight", "1"},
        {"RemoveAds.weight", profile->isAdsEnabled() ? "1" : "0"},
        {"FacebookLike.weight", "1"}}},
  };
  for (const Module& module : dialogModules) write(ServiceModuleWriter::kDialogs, module);
  // Overrides are minutes; the dialogs take whole seconds, at least one.
  for (const auto& [key, minutes] : profile->getRateMeTimeouts()) {
    // Widened before multiplying, so a large number of minutes does not overflow a 32-bit int. 5
    // minutes give "300", while 0 or a negative value is raised to "1".
    const int64_t seconds = std::max<int64_t>(static_cast<int64_t>(minutes) * 60, 1);
    writer.setItemData(ServiceModuleWriter::kDialogs, key, std::to_string(seconds));
  }
  writer.initialize(ServiceModuleWriter::kDialogs);
}

}  // namespace vorrak
