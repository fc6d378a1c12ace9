// The platform backend classes built into the program, by the class names the services'
// backend registrations give as backend data. A service adds its classes here.
#include <map>

#include "framework/services/PlatformBackend.h"
#include "framework/services/ad/platform/AdBackendNoFill.h"
#include "framework/services/analytics/platform/AnalyticsBackendGoogle.h"
#include "framework/services/billing/platform/BillingBackendAppStore.h"
#include "framework/services/cloudstorage/platform/CloudStorageBackendFolder.h"
#include "framework/services/dialog/platform/DialogBackendInfo.h"
#include "framework/services/dialog/platform/DialogBackendRateMe.h"
#include "framework/services/interstitial/platform/InterstitialBackendAdColony.h"
#include "framework/services/moregames/platform/MoreGamesBackendRichMoreGames.h"
#include "framework/services/social/platform/SocialGamingBackendGameCenter.h"
#include "framework/services/virtualcurrency/platform/VirtualCurrencyBackendSponsorpay.h"
#include "framework/services/virtualcurrency/platform/VirtualCurrencyBackendSupersonic.h"

namespace zqplatform {

// Matches the exact, case-sensitive class name. PlatformManager::createModule calls the factory it
// gets back and casts the new backend to its own service's interface, so a class listed here for
// another service is still refused there.
const PlatformBackendFactory* findPlatformBackendClass(const std::string& className) {
  // Built on the first call, which the language makes safe between threads, and const from then
  // on, so lookups need no lock. Each key must equal the class name a registration passes.
  static const std::map<std::string, PlatformBackendFactory> kClasses = {
      {"AdBackendNoFill", &AdBackendNoFill::create},
      {"AnalyticsBackendGoogle", &AnalyticsBackendGoogle::create},
      {"BillingBackendAppStore", &BillingBackendAppStore::create},
      {"CloudStorageBackendFolder", &CloudStorageBackendFolder::create},
      {"DialogBackendInfo", &DialogBackendInfo::create},
      {"DialogBackendRateMe", &DialogBackendRateMe::create},
      {"InterstitialBackendAdColony", &InterstitialBackendAdColony::create},
      {"MoreGamesBackendRichMoreGames", &MoreGamesBackendRichMoreGames::create},
      {"SocialGamingBackendGameCenter", &SocialGamingBackendGameCenter::create},
      {"VirtualCurrencyBackendSponsorpay", &VirtualCurrencyBackendSponsorpay::create},
      {"VirtualCurrencyBackendSupersonic", &VirtualCurrencyBackendSupersonic::create},
  };
  auto found = kClasses.find(className);
  // Points into the static map, whose elements do not move, so callers may keep the pointer but
  // must not delete it. The null answer is what makes createModule log its failure and return
  // false.
  return found == kClasses.end() ? nullptr : &found->second;
}

}  // namespace zqplatform
