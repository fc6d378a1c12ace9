#include "framework/services/social/SocialGamingManager.h"

#include "base/GxLog.h"

namespace zqutil {

SocialGamingManager* SocialGamingManager::getInstance() {
  static SocialGamingManager instance;
  return &instance;
}

void SocialGamingManager::showAchievements(const std::string&) {
  ++m_achievementRequests;
  gx::engineLog("SocialGaming: no game network here, the achievements are not shown");
}

void SocialGamingManager::showLeaderboard(const std::string& leaderboardId, int timeScope, int value,
                                          const std::string&) {
  ++m_leaderboardRequests;
  gx::engineLog("SocialGaming: no game network here, leaderboard '%s' (scope %d, %d) is not shown",
                leaderboardId.c_str(), timeScope, value);
}

void SocialGamingManager::login(const std::string&) {
  ++m_loginRequests;
  gx::engineLog("SocialGaming: no game network here, nobody signs in");
}

void SocialGamingManager::resetRequests() { m_achievementRequests = m_leaderboardRequests = m_loginRequests = 0; }

}  // namespace zqutil
