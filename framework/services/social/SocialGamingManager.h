#ifndef ZQUTIL_SOCIALGAMINGMANAGER_H
#define ZQUTIL_SOCIALGAMINGMANAGER_H

#include <string>

namespace zqutil {

/// The game network (achievements, leaderboards, sign-in). No network module is configured
/// on this platform: there is no connector, and each request is written to the log.
class SocialGamingManager {
 public:
  static SocialGamingManager* getInstance();

  /// The connector of the module (the id is ignored); null: no module is configured.
  void* getConnector(const std::string& moduleId = "") const { return nullptr; }
  void showAchievements(const std::string& moduleId = "");
  void showLeaderboard(const std::string& leaderboardId, int timeScope, int value, const std::string& moduleId = "");
  void login(const std::string& moduleId = "");

  /// Requests made so far: achievements, leaderboards and sign-ins.
  int getAchievementRequests() const { return m_achievementRequests; }
  int getLeaderboardRequests() const { return m_leaderboardRequests; }
  int getLoginRequests() const { return m_loginRequests; }
  void resetRequests();

 private:
  int m_achievementRequests = 0;
  int m_leaderboardRequests = 0;
  int m_loginRequests = 0;
};

}  // namespace zqutil

#endif
