/*
 * Loads the description of the test ad network, an application with its ad zones, from a JSON
 * file. The path comes from an environment variable through adNetworkSettings; loadAdSandbox reads
 * the file and parseAdSandbox checks it field by field. The result is all or nothing: one bad zone
 * rejects the whole file, and the caller gets a default AdSandbox plus a log line. The read
 * functions return false at the first problem and leave its description in the error text.
 */
#include "framework/services/interstitial/platform/AdSandbox.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "framework/core/SystemLog.h"

namespace zqplatform {

namespace {

using Json = nlohmann::json;

// The error texts below spell out the limits for zones, text, reward and seconds, so a changed
// limit needs its text changed as well.
constexpr size_t kMaxZones = 100;
constexpr size_t kMaxTextBytes = 256;
constexpr int kMaxReward = 1000000;
constexpr double kMaxSeconds = 3600;
constexpr std::streamoff kMaxSandboxBytes = 1 << 20;

// The text under `key`, when the key is there; false when it is no text or too long.
bool readText(const Json& object, const char* key, std::string& into, std::string& error) {
  auto found = object.find(key);
  // A missing key is no error: the target keeps the value it had, which makes the defaults of the
  // structs the defaults of the file.
  if (found == object.end()) return true;
  if (!found->is_string() || found->get_ref<const std::string&>().size() > kMaxTextBytes) {
    error = std::string("\"") + key + "\" must be a text of at most 256 bytes";
    return false;
  }
  into = found->get<std::string>();
  return true;
}

bool readSeconds(const Json& object, const char* key, double& into, std::string& error) {
  auto found = object.find(key);
  if (found == object.end()) return true;
  // Written as a negated range, so that NaN, for which both comparisons are false, would be
  // refused too. Whole numbers are accepted as seconds.
  if (!found->is_number() || !(found->get<double>() >= 0 && found->get<double>() <= kMaxSeconds)) {
    error = std::string("\"") + key + "\" must be a number of seconds from 0 to 3600";
    return false;
  }
  into = found->get<double>();
  return true;
}

bool readZone(const Json& item, AdSandboxZone& zone, std::string& error) {
  if (!item.is_object()) {
    error = "a zone is not an object";
    return false;
  }
  if (!readText(item, "id", zone.id, error) || !readText(item, "module", zone.module, error) ||
      !readText(item, "currency", zone.currency, error) || !readSeconds(item, "loadSeconds", zone.loadSeconds, error) ||
      !readSeconds(item, "videoSeconds", zone.videoSeconds, error))
    return false;
  // Checked before the reward, whose error text names the zone by its id.
  if (zone.id.empty()) {
    error = "a zone has no \"id\"";
    return false;
  }
  if (auto fills = item.find("fills"); fills != item.end()) {
    if (!fills->is_boolean()) {
      error = "\"fills\" must be true or false";
      return false;
    }
    zone.fills = fills->get<bool>();
  }
  if (auto reward = item.find("reward"); reward != item.end()) {
    // A reward written as 5.0 counts as a float and is refused. The range is tested in 64 bits
    // before the value is narrowed, so 4294967297 is rejected and does not turn into 1.
    if (!reward->is_number_integer() || reward->get<int64_t>() < 0 || reward->get<int64_t>() > kMaxReward) {
      error = "zone " + zone.id + " has a \"reward\" that is no whole number from 0 to 1000000";
      return false;
    }
    zone.reward = static_cast<int>(reward->get<int64_t>());
  }
  return true;
}

bool readSandbox(const std::string& text, AdSandbox& sandbox, std::string& error) {
  // With exceptions switched off, broken JSON gives a discarded value, which the next test
  // catches.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "not a JSON object";
    return false;
  }
  if (!readText(root, "application", sandbox.application, error)) return false;
  if (sandbox.application.empty()) {
    error = "no \"application\"";
    return false;
  }
  auto zones = root.find("zones");
  if (zones == root.end() || !zones->is_array()) {
    error = "\"zones\" must be a list";
    return false;
  }
  if (zones->size() > kMaxZones) {
    error = "more than 100 zones";
    return false;
  }
  for (const Json& item : *zones) {
    AdSandboxZone zone;
    if (!readZone(item, zone, error)) return false;
    // Searches the zones accepted so far. With at most 100 zones that is 4950 comparisons at
    // worst, so no index is kept.
    if (sandbox.findZone(zone.id)) {
      error = "zone " + zone.id + " is listed twice";
      return false;
    }
    sandbox.zones.push_back(zone);
  }
  return true;
}

AdNetworkSettings makeSettings() {
  AdNetworkSettings settings;
  if (const char* sandbox = std::getenv("VORRAK_AD_SANDBOX")) settings.sandboxFile = sandbox;
  return settings;
}

}  // namespace

// The pointer leads into the zones list; it is valid only until that list changes or the sandbox
// is destroyed.
const AdSandboxZone* AdSandbox::findZone(const std::string& zoneId) const {
  for (const AdSandboxZone& zone : zones)
    if (zone.id == zoneId) return &zone;
  return nullptr;
}

bool parseAdSandbox(const std::string& text, AdSandbox& sandbox, std::string& error) {
  // Emptied first, or zones from an earlier parse would count as duplicates.
  sandbox = AdSandbox();
  if (readSandbox(text, sandbox, error)) return true;
  // Emptied again because a failure can come late: if the third zone is bad, two are already in
  // the list.
  sandbox = AdSandbox();
  return false;
}

AdNetworkSettings& adNetworkSettings() {
  // The environment is read on the first call only. Callers get a reference, so a path set through
  // it later is used by the next loadAdSandbox.
  static AdNetworkSettings settings = makeSettings();
  return settings;
}

AdSandbox loadAdSandbox() {
  const std::string& path = adNetworkSettings().sandboxFile;
  // No path means no sandbox was asked for, so nothing is logged.
  if (path.empty()) return AdSandbox();
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    systemLog("Ad network: sandbox %s could not be read; no zone fills", path.c_str());
    return AdSandbox();
  }
  // The file was opened at its end, so the position is its size. Exactly 1048576 bytes still pass.
  if (file.tellg() > kMaxSandboxBytes) {
    systemLog("Ad network: sandbox %s is larger than %lld bytes; no zone fills", path.c_str(),
              static_cast<long long>(kMaxSandboxBytes));
    return AdSandbox();
  }
  // Back to the start, as reading from the end would give no text. An empty file fails in the
  // parser and is logged as damaged.
  file.seekg(0);
  std::ostringstream text;
  text << file.rdbuf();
  AdSandbox sandbox;
  std::string error;
  if (!parseAdSandbox(text.str(), sandbox, error)) {
    systemLog("Ad network: sandbox %s is damaged (%s); no zone fills", path.c_str(), error.c_str());
    return AdSandbox();
  }
  return sandbox;
}

}  // namespace zqplatform
