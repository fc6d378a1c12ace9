#ifndef ZQINTERNAL_TESTS_INTERSTITIALTESTSUPPORT_H
#define ZQINTERNAL_TESTS_INTERSTITIALTESTSUPPORT_H

#include <string>
#include <utility>
#include <vector>

#include "GxTempDir.h"
#include "files/GxFileUtils.h"
#include "framework/core/LocalizedTextSource.h"
#include "framework/services/interstitial/InterstitialManager.h"
#include "framework/services/interstitial/platform/AdSandbox.h"
#include "framework/services/interstitial/platform/InterstitialBackendAdColony.h"

namespace zqtest {

/// What an interstitial delegate heard, one line per callback: "<callback> <module>[ <number>]".
class RecordingInterstitialDelegate : public zqutil::InterstitialDelegate {
 public:
  using Log = std::vector<std::string>;

  void onInterstitialReceived(const std::string& moduleId) override { add("received", moduleId); }
  void onRewardedInterstitialReceived(const std::string& moduleId, int amount) override {
    add("rewarded", moduleId, amount);
  }
  void onRewardedInterstitialFinished(const std::string& moduleId, int amount) override {
    add("finished", moduleId, amount);
  }
  void onFailedToReceiveInterstitial(const std::string& moduleId, int errorCode) override {
    add("failed", moduleId, errorCode);
  }
  void onPresentInterstitial(const std::string& moduleId) override { add("present", moduleId); }
  void onInterstitialDismissed(const std::string& moduleId) override { add("dismissed", moduleId); }
  void onLeaveApplication(const std::string& moduleId) override { add("leave", moduleId); }

  /// What was heard since the last call.
  Log take() {
    Log taken;
    taken.swap(m_log);
    return taken;
  }

 private:
  void add(const char* callback, const std::string& moduleId) {
    m_log.push_back(std::string(callback) + " " + moduleId);
  }
  void add(const char* callback, const std::string& moduleId, int number) {
    m_log.push_back(std::string(callback) + " " + moduleId + " " + std::to_string(number));
  }

  Log m_log;
};

using Items = std::vector<std::pair<std::string, std::string>>;

/// A fresh interstitial manager with the items in order and the delegate as its global one,
/// initialised.
inline zqutil::InterstitialManager* configureInterstitials(const Items& items, zqutil::InterstitialDelegate* delegate) {
  zqutil::InterstitialManager::purgeInstance();
  zqutil::InterstitialManager* manager = zqutil::InterstitialManager::getInstance();
  for (const auto& [key, value] : items) manager->setItemData(key, value);
  if (delegate) manager->addDelegate(delegate);
  manager->initialize();
  return manager;
}

/// The module's items as the game writes them for this platform ("linux."); an empty value is
/// left out.
inline Items adColonyModule(const std::string& moduleId, const std::string& applicationId, const std::string& zoneId) {
  Items items = {{"module." + moduleId, "adcolony"}};
  if (!applicationId.empty())
    items.emplace_back("linux." + moduleId + ".adcolony.application.identifier", applicationId);
  if (!zoneId.empty()) items.emplace_back("linux." + moduleId + ".adcolony.zone.identifier", zoneId);
  return items;
}

/// One zone of a sandbox file.
inline std::string sandboxZone(const std::string& id, bool fills, int reward, double loadSeconds, double videoSeconds) {
  return "{\"id\": \"" + id + "\", \"fills\": " + (fills ? "true" : "false") +
         ", \"reward\": " + std::to_string(reward) +
         ", \"currency\": \"gold\", \"loadSeconds\": " + std::to_string(loadSeconds) +
         ", \"videoSeconds\": " + std::to_string(videoSeconds) + "}";
}

/// The ad network as one test sees it: a sandbox file in a temporary folder, the video's
/// pictures and texts, and nothing left of the network or the modules' shared state from
/// before or after.
class AdNetworkScope {
 public:
  AdNetworkScope() {
    zqplatform::InterstitialBackendAdColony::resetSharedState();
    m_settings = zqplatform::adNetworkSettings();
    zqplatform::adNetworkSettings().sandboxFile.clear();
    m_paths = gx::GxFileUtils::sharedFileUtils()->getSearchPaths();
    gx::GxFileUtils::sharedFileUtils()->addSearchPath(ZQ_TEST_AD_IMAGES_DIR);
    zqutil::setLocalizedTextSource(&text);
  }
  ~AdNetworkScope() {
    zqplatform::InterstitialBackendAdColony::resetSharedState();
    zqplatform::adNetworkSettings() = m_settings;
    gx::GxFileUtils::sharedFileUtils()->setSearchPaths(m_paths);
    zqutil::setLocalizedTextSource(nullptr);
  }
  /// Names a sandbox of the application with these zones (each from sandboxZone).
  void writeSandbox(const std::string& applicationId, const std::vector<std::string>& zones) {
    std::string list;
    for (const std::string& zone : zones) list += (list.empty() ? "" : ", ") + zone;
    zqplatform::adNetworkSettings().sandboxFile =
        m_dir.write("sandbox.json", "{\"application\": \"" + applicationId + "\", \"zones\": [" + list + "]}");
  }
  const gxtest::TempDir& dir() const { return m_dir; }

  /// The countdowns as "ends <n>" and "reward <n>"; other keys in angle brackets.
  static std::string text(const char* key) {
    const std::string name = key;
    if (name == "T_AD_VIDEO_ENDS_IN") return "ends {SECONDS}";
    if (name == "T_AD_VIDEO_REWARD_IN") return "reward {SECONDS}";
    return "<" + name + ">";
  }

 private:
  gxtest::TempDir m_dir;
  zqplatform::AdNetworkSettings m_settings;
  std::vector<std::string> m_paths;
};

}  // namespace zqtest

#endif
