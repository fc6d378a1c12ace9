#ifndef ZQPLATFORM_SOCIALGAMINGBACKENDGAMECENTER_H
#define ZQPLATFORM_SOCIALGAMINGBACKENDGAMECENTER_H

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/services/social/platform/LocalGameNetwork.h"
#include "framework/services/social/platform/SocialGamingManager.h"

namespace zqplatform {

class AchievementHelper;
class GameNetworkScreen;
class ScoreHelper;

/// The game network backend: logs the local player in, hands scores to ScoreHelper and
/// achievements to AchievementHelper, loads the local player's picture and refuses every
/// request and quest. It answers only with its module id, and keeps no login state of its own:
/// logged in is the network's word.
class SocialGamingBackendGameCenter : public SocialGamingBackend,
                                      public std::enable_shared_from_this<SocialGamingBackendGameCenter> {
 public:
  /// Always makes the backend; "gamecenter.debug.logs" (default true) switches its log lines.
  static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const ItemDictionary& items);
  SocialGamingBackendGameCenter(std::string moduleId, const ItemDictionary& items);
  ~SocialGamingBackendGameCenter() override;

  /// Makes the helpers, then logs in.
  void setup() override;
  /// Drops the helpers and the module id; the network's sign-in answers are no longer heard.
  void dispose() override;

  /// Signed in: the player (3) and the login (0). Otherwise the network's sign-in prompt is
  /// shown, and its answer logs in or fails (1).
  void login() override;
  /// Answers the logout (2); the network stays signed in.
  void logout() override;
  /// Image kind 0 of a player logged in here: w, h and w × h × 4 bytes; anything else -1, -1.
  void requestImage(const std::string& identifier, int32_t imageKind, const std::string& extra) override;
  void sendScore(const std::string& leaderboardId, int64_t score) override;
  void requestScores(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope,
                     bool includeLocalPlayer) override;
  void showLeaderboard(const std::string& leaderboardId, int32_t option, int32_t timeScope) override;
  void requestAchievements() override;
  void unlockAchievement(const std::string& achievementId, bool resubmit) override;
  void setAchievementProgress(const std::string& achievementId, int32_t current, int32_t target,
                              bool resubmit) override;
  void showAchievements() override;
  void acceptRequest(const std::string& requestId) override;
  void dismissRequest(const std::string& requestId) override;
  void sendRequest(int32_t type, const SocialGamingBytes& first, const SocialGamingBytes& second,
                   const std::string& text) override;
  void getRequests(bool flag) override;
  /// Nothing to show: answers that the screen closed.
  void showRequests() override;
  void showQuests(const std::string& questId) override;
  void loadQuests() override;
  void acceptQuest(const std::string& questId) override;
  void claimQuest(const std::string& questId, const std::string& text) override;
  /// Answers nothing.
  void sendQuestEvent(const std::string& identifier, int32_t value) override {}

  const std::string& moduleIdentifier() const { return m_moduleIdentifier; }
  bool isAuthenticated() const;
  bool debugLogs() const { return m_enableDebugLogs; }

  /// Shows a screen of the network over the game; when the player finishes it, it goes and
  /// the backend (while it lives) answers that the screen closed.
  static void presentScreen(GameNetworkScreen* screen, std::weak_ptr<SocialGamingBackendGameCenter> backend);

 private:
  void onAuthenticate(GameNetworkScreen* signInScreen, const std::optional<std::string>& error);
  /// Files the local player and answers the player, then the login.
  void answerLogin();

  std::string m_moduleIdentifier;
  bool m_enableDebugLogs = true;
  std::unique_ptr<AchievementHelper> m_achievementHelper;
  std::unique_ptr<ScoreHelper> m_scoreHelper;
  std::map<std::string, GameNetworkPlayer> m_knownPlayers;
};

/// One operation's debug lines: the first line, the error line when there is one, then the
/// thread line.
void writeGameCenterLines(const std::string& firstLine, const std::optional<std::string>& errorLine = std::nullopt);

}  // namespace zqplatform

#endif
