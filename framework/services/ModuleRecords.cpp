// The module records of the framework's services, their backends and the outside libraries
// they stand for, in the order the information text lists them, with the sound engine's
// own record in its place among them.
#include "framework/core/ModuleRegistry.h"
#include "framework/core/audio/SoundEngine.h"
#include "framework/services/AbstractManager.h"

namespace zqinternal {
namespace managerdetail {

namespace {

struct RecordText {
  const char* name;
  const char* version;
  const char* disclaimer;
};

constexpr RecordText kRecords[] = {
    {"DialogBackend-MetaConfig", "2.0.0", ""},
    {"InterstitialBackend-MetaConfig", "2.0.0", ""},
    {"AnalyticsManager", "2.0.0", ""},
    {"AdManager", "2.0.0", ""},
    {"BillingManager", "2.0.0", ""},
    {"CloudStorageManager", "2.0.0", ""},
    {"DialogManager", "2.0.0", ""},
    {"HapticsManager", "2.0.0", ""},
    {"InterstititalManager", "2.0.0", ""},
    {"MoreGamesManager", "2.0.0", ""},
    {"MoreGamesBackend-RichMoreGames", "2.0.0", ""},
    {"SocialGamingManager", "2.0.0", ""},
    {"VirtualCurrencyManager", "2.0.0", ""},
    {"InterstitialBackend-AdColony", "2.0.0", ""},
    {"ExternalLibrary-AdColony", "2.6.1", ""},
    {"ExternalLibrary-Sponsorpay", "8.3.0", ""},
    {"VirtualCurrencyBackend-SponsorPay", "2.0.0", ""},
    {"VirtualCurrencyBackend-SuperSonic", "2.0.0", ""},
    {"ExternalLibrary-Supersonic", "6.4.3", ""},
    {"BillingBackend-AppStore", "2.0.0", ""},
    {"SocialGamingBackend-GameCenter", "2.0.0", ""},
    {"AnalyticsBackend-Google", "2.0.0", "T_INFO_DISCLAIMER_GOOGLE"},
    {"ExternalLibrary-GoogleAnalytics", "3.15", ""},
    {"DialogBackend-Info", "2.0.0", ""},
    {"DialogBackend-RateMe", "2.0.0", ""},
    {"VirtualCurrencyBackend-MetaConfig", "2.0.0", ""},
};
// The sound engine's record goes before this one.
constexpr size_t kSoundEngineRecordIndex = std::size(kRecords) - 1;

ModuleInfo g_records[std::size(kRecords)];

// Before main, so the list is complete before anything reads it.
const bool g_registered = (registerModuleRecords(), true);

}  // namespace

void registerModuleRecords() {
  static bool done = false;
  if (done) return;
  done = true;
  for (size_t i = 0; i < std::size(kRecords); ++i) {
    if (i == kSoundEngineRecordIndex) zqutil::SoundEngine::registerModuleRecord();
    ModuleRegistry::registerModule(g_records[i], kRecords[i].name, kRecords[i].version, kRecords[i].disclaimer);
  }
}

}  // namespace managerdetail
}  // namespace zqinternal
