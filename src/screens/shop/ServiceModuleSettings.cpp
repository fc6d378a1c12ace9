/*
 * Loads the service modules' account values from a JSON file of fixed shape. The first call of
 * serviceModuleSettings reads the file through loadSettings and keeps the result;
 * parseServiceModuleSettings checks the text and hands the root to readSettings, which walks from
 * group to setting to platform. The helpers accept a missing key and reject one of the wrong kind,
 * and the first error ends the walk with all settings empty.
 */
#include "shop/ServiceModuleSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/GxLog.h"
#include "files/GxFileUtils.h"

namespace vorrak {

namespace {

using Json = nlohmann::json;

constexpr const char* kSettingsFile = "service-modules.json";
constexpr size_t kMaxValueBytes = 512;
constexpr std::streamoff kMaxFileBytes = 64 * 1024;

// The object under `key`; null when absent. False when it is there but no object.
bool objectAt(const Json& parent, const char* key, const Json*& object, std::string& error) {
  // Cleared first, since true with a null object is how callers learn that the key is absent. A
  // JSON null is not absence: {"admob": null} fails as no object.
  object = nullptr;
  auto found = parent.find(key);
  if (found == parent.end()) return true;
  if (!found->is_object()) {
    error = std::string("\"") + key + "\" must be an object";
    return false;
  }
  object = &*found;
  return true;
}

// An absent key leaves `into` as it was. The limit counts bytes, not characters: 256 two-byte
// UTF-8 letters fit, 257 do not. The message spells out 512, so it must change together with
// kMaxValueBytes.
bool readText(const Json& parent, const char* key, std::string& into, std::string& error) {
  auto found = parent.find(key);
  if (found == parent.end()) return true;
  if (!found->is_string() || found->get_ref<const std::string&>().size() > kMaxValueBytes) {
    error = std::string("\"") + key + "\" must be a text of at most 512 bytes";
    return false;
  }
  into = found->get<std::string>();
  return true;
}

bool readPerPlatform(const Json* group, const char* key, ServiceModuleSettings::PerPlatform& into, std::string& error) {
  if (!group) return true;
  const Json* values = nullptr;
  if (!objectAt(*group, key, values, error)) return false;
  if (!values) return true;
  return readText(*values, "android", into.android, error) && readText(*values, "ios", into.ios, error) &&
         readText(*values, "linux", into.desktop, error);
}

bool readSettings(const Json& root, ServiceModuleSettings& settings, std::string& error) {
  // Left uninitialised because objectAt sets its pointer before it returns, and a failure leaves
  // this function before any of them is read.
  const Json *adColony, *admob, *chartboost, *sponsorpay, *supersonic, *rateMe, *facebook;
  if (!objectAt(root, "adcolony", adColony, error) || !objectAt(root, "admob", admob, error) ||
      !objectAt(root, "chartboost", chartboost, error) || !objectAt(root, "sponsorpay", sponsorpay, error) ||
      !objectAt(root, "supersonic", supersonic, error) || !objectAt(root, "rateMe", rateMe, error) ||
      !objectAt(root, "facebook", facebook, error))
    return false;
  return readPerPlatform(adColony, "application", settings.adColonyApplication, error) &&
         readPerPlatform(adColony, "rewardedZone", settings.adColonyRewardedZone, error) &&
         readPerPlatform(adColony, "doubleDailyZone", settings.adColonyDoubleDailyZone, error) &&
         readPerPlatform(adColony, "interstitialZone", settings.adColonyInterstitialZone, error) &&
         readPerPlatform(admob, "application", settings.admobApplication, error) &&
         readPerPlatform(chartboost, "application", settings.chartboostApplication, error) &&
         readPerPlatform(chartboost, "signature", settings.chartboostSignature, error) &&
         readPerPlatform(sponsorpay, "application", settings.sponsorpayApplication, error) &&
         readPerPlatform(sponsorpay, "securityToken", settings.sponsorpaySecurityToken, error) &&
         readPerPlatform(supersonic, "application", settings.supersonicApplication, error) &&
         (!rateMe || readText(*rateMe, "application", settings.rateMeApplication, error)) &&
         (!facebook || readText(*facebook, "pageUrl", settings.facebookPageUrl, error));
}

ServiceModuleSettings loadSettings() {
  ServiceModuleSettings settings;
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  const std::string path = files->fullPathForFilename(kSettingsFile);
  // Opened at the end, so that tellg gives the size before anything is read; a file of exactly
  // 65536 bytes is still accepted.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file || !files->fileExists(path)) {
    gx::engineLog("Service modules: no %s; the outside networks' modules have no accounts", kSettingsFile);
    return settings;
  }
  if (file.tellg() > kMaxFileBytes) {
    gx::engineLog("Service modules: %s is larger than %lld bytes; it is not read", kSettingsFile,
                  static_cast<long long>(kMaxFileBytes));
    return settings;
  }
  // Back to the start, or the copy below would find nothing to read.
  file.seekg(0);
  std::ostringstream text;
  text << file.rdbuf();
  // Receives key names and fixed phrases, not the values, so logging it reveals no token.
  std::string error;
  if (!parseServiceModuleSettings(text.str(), settings, error))
    gx::engineLog("Service modules: %s is damaged (%s); it is not used", kSettingsFile, error.c_str());
  return settings;
}

}  // namespace

bool parseServiceModuleSettings(const std::string& text, ServiceModuleSettings& settings, std::string& error) {
  settings = ServiceModuleSettings();
  // The false turns parse exceptions off; malformed text comes back as a discarded value instead.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "not a JSON object";
    return false;
  }
  if (readSettings(root, settings, error)) return true;
  // readSettings may have filled several fields before the one that failed; clearing them keeps
  // the result all or nothing.
  settings = ServiceModuleSettings();
  return false;
}

ServiceModuleSettings& serviceModuleSettings() {
  // Built once and handed out by reference, so a replacement is what later callers see.
  static ServiceModuleSettings settings = loadSettings();
  return settings;
}

}  // namespace vorrak
