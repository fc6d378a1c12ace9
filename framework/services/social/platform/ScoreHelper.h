#ifndef ZQPLATFORM_SCOREHELPER_H
#define ZQPLATFORM_SCOREHELPER_H

#include <cstdint>
#include <memory>
#include <string>

#include "framework/services/social/platform/LocalGameNetwork.h"

namespace zqplatform {

class SocialGamingBackendGameCenter;

/// The game network backend's scores: submitting, loading and the leaderboard screen.
class ScoreHelper {
 public:
  static std::unique_ptr<ScoreHelper> createWithBackend(std::weak_ptr<SocialGamingBackendGameCenter> backend,
                                                        bool enableDebug);

  /// Submitted or failed, with the leaderboard and the score.
  void sendScore(const std::string& leaderboardId, int64_t score);
  /// Player scope 0 everyone, 1 friends, 2 only the local player's score; time scope 0 today,
  /// 1 this week, 2 to 4 all time. Each entry's player is answered before the list.
  void requestScores(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope,
                     bool includeLocalPlayer);
  /// The leaderboard screen (every leaderboard with scores for an empty id); the option is
  /// not used. Signed out or without a window: answers at once that the screen closed.
  void showLeaderboard(const std::string& leaderboardId, int32_t option, int32_t timeScope);

  /// How the engine's scopes read on the network.
  static LeaderboardQuery makeQuery(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope);

 private:
  ScoreHelper(std::weak_ptr<SocialGamingBackendGameCenter> backend, bool enableDebug)
      : m_backend(std::move(backend)), m_enableDebugLogs(enableDebug) {}
  std::string moduleId() const;
  void log(const char* operation, const std::optional<std::string>& errorLine = std::nullopt) const;

  std::weak_ptr<SocialGamingBackendGameCenter> m_backend;
  bool m_enableDebugLogs;
};

}  // namespace zqplatform

#endif
