#ifndef VORRAK_TESTS_SCENES_MAINMENUTESTSUPPORT_H
#define VORRAK_TESTS_SCENES_MAINMENUTESTSUPPORT_H

#include <string>

#include "data/PlayerProfile.h"
#include "framework/core/platform/PlatformSettings.h"
#include "framework/services/ServiceSettings.h"
#include "scenes/MainMenuScene.h"
#include "services/VorrakCloudManager.h"

namespace vorrak::test {

/// For the scope, the main menu's start-up finds nothing due on the sandbox's profile: the
/// analytics question answered, no cloud, a machine of another maker, a news server that is not
/// there, and the game network counted as started. Tests change the parts they look at.
class QuietMenuStartup {
 public:
  QuietMenuStartup() {
    m_socialStarted = MainMenuScene::isSocialGamingStarted();
    MainMenuScene::setSocialGamingStarted(true);
    zqplatform::PlatformSettings& platform = zqplatform::platformSettings();
    m_vendorFile = platform.vendorFile;
    m_newsPageUrl = platform.newsPageUrl;
    platform.vendorFile = "/nonexistent/sys_vendor";
    // Nothing listens on the discard port: the count fails at once.
    platform.newsPageUrl = "http://127.0.0.1:9/news";
    zqplatform::ServiceSettings& services = zqplatform::serviceSettings();
    m_cloudBackend = services.cloudBackend;
    services.cloudBackend = "dummy";
    VorrakCloudManager::purgeInstance();
    PlayerProfile::getInstance()->setAnalyticsAccepted(true);
  }
  ~QuietMenuStartup() {
    VorrakCloudManager::purgeInstance();
    zqplatform::serviceSettings().cloudBackend = m_cloudBackend;
    zqplatform::platformSettings().vendorFile = m_vendorFile;
    zqplatform::platformSettings().newsPageUrl = m_newsPageUrl;
    MainMenuScene::setSocialGamingStarted(m_socialStarted);
  }
  QuietMenuStartup(const QuietMenuStartup&) = delete;
  QuietMenuStartup& operator=(const QuietMenuStartup&) = delete;

 private:
  bool m_socialStarted = false;
  std::string m_vendorFile;
  std::string m_newsPageUrl;
  std::string m_cloudBackend;
};

}  // namespace vorrak::test

#endif
