/*
 * Pins the list of registered module records, with their names, versions and order, and the
 * disclaimers they carry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/ModuleRegistry.h"
#include "framework/services/ad/AdManager.h"

namespace {

using zqinternal::ModuleRegistry;

TEST(ModuleRecordsTest, ServicesRegisterTheirRecordsInOrder) {
  zqutil::AdManager::getInstance();  // any manager makes sure the records exist
  // The records outlive the manager that brought them in: the loop below still finds them after
  // the purge.
  zqutil::AdManager::purgeInstance();
  std::vector<std::string> names;
  std::vector<std::string> disclaimers;
  for (const zqinternal::ModuleInfo* record : ModuleRegistry::getModules()) {
    names.push_back(record->name + " " + record->version);
    const std::string disclaimer = ModuleRegistry::getModuleDisclaimer(record);
    if (!disclaimer.empty()) disclaimers.push_back(disclaimer);
  }
  // Compared as a whole, so adding, removing, renaming or moving a record, or raising its version,
  // needs the same change here. Names are matched letter by letter, InterstititalManager included.
  const std::vector<std::string> expected = {
      "DialogBackend-MetaConfig 2.0.0",
      "InterstitialBackend-MetaConfig 2.0.0",
      "AnalyticsManager 2.0.0",
      "AdManager 2.0.0",
      "BillingManager 2.0.0",
      "CloudStorageManager 2.0.0",
      "DialogManager 2.0.0",
      "HapticsManager 2.0.0",
      "InterstititalManager 2.0.0",
      "MoreGamesManager 2.0.0",
      "MoreGamesBackend-RichMoreGames 2.0.0",
      "SocialGamingManager 2.0.0",
      "VirtualCurrencyManager 2.0.0",
      "InterstitialBackend-AdColony 2.0.0",
      "ExternalLibrary-AdColony 2.6.1",
      "ExternalLibrary-Sponsorpay 8.3.0",
      "VirtualCurrencyBackend-SponsorPay 2.0.0",
      "VirtualCurrencyBackend-SuperSonic 2.0.0",
      "ExternalLibrary-Supersonic 6.4.3",
      "BillingBackend-AppStore 2.0.0",
      "SocialGamingBackend-GameCenter 2.0.0",
      "AnalyticsBackend-Google 2.0.0",
      "ExternalLibrary-GoogleAnalytics 3.15",
      "DialogBackend-Info 2.0.0",
      "DialogBackend-RateMe 2.0.0",
      "SoundBackend-NullSound 1.0.0",
      "VirtualCurrencyBackend-MetaConfig 2.0.0",
  };
  EXPECT_EQ(names, expected);
  // Records with an empty disclaimer were skipped above, so this also states that exactly one of
  // them has a text. It is compared as the key, not as a translated sentence.
  EXPECT_EQ(disclaimers, std::vector<std::string>{"T_INFO_DISCLAIMER_GOOGLE"});
}

}  // namespace
