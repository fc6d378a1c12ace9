#ifndef ZQUTIL_SOCIALGAMINGDELEGATE_H
#define ZQUTIL_SOCIALGAMINGDELEGATE_H

#include <cstdint>
#include <string>
#include <vector>

#include "framework/services/social/SocialGamingRecords.h"

namespace zqutil {

/// Hears the social gaming service's answers, on the main thread. Every callback does nothing
/// unless overridden. Records and lists belong to the manager: retain a record to keep it.
class SocialGamingDelegate {
 public:
  virtual ~SocialGamingDelegate() = default;

  /// `player` is null when the network named a player it never reported.
  virtual void onLogin(const std::string& moduleId, SocialGamingPlayer* player) {}
  virtual void onLoginFailed(const std::string& moduleId) {}
  virtual void onLogout(const std::string& moduleId) {}
  virtual void onScoreSubmitted(const std::string& moduleId, const std::string& leaderboardId, uint64_t score) {}
  virtual void onFailedToSubmitScore(const std::string& moduleId, const std::string& leaderboardId, uint64_t score) {}
  virtual void onScoresReceived(const std::string& moduleId, const std::string& leaderboardId,
                                const std::vector<SocialGamingScoreEntry>& scores) {}
  virtual void onFailedToReceiveScores(const std::string& moduleId, const std::string& leaderboardId) {}
  virtual void onAchievementsReceived(const std::string& moduleId,
                                      const std::vector<SocialGamingAchievementEntry>& achievements) {}
  virtual void onFailedToReceiveAchievements(const std::string& moduleId) {}
  virtual void onAchievementUnlocked(const std::string& moduleId, const std::string& achievementId) {}
  virtual void onAchievementSubmitted(const std::string& moduleId, const std::string& achievementId) {}
  virtual void onFailedToSubmitAchievement(const std::string& moduleId, const std::string& achievementId) {}
  /// A screen of the network was closed (or could not be shown).
  virtual void onSocialGamingUIClosed(const std::string& moduleId) {}
  virtual void onRequestSent(const std::string& moduleId) {}
  virtual void onFailedToSendRequest(const std::string& moduleId, bool flag) {}
  // The request callbacks get null for an identifier no request is filed under.
  virtual void onRequestAccepted(const std::string& moduleId, SocialGamingRequest* request) {}
  virtual void onFailedToAcceptRequest(const std::string& moduleId, SocialGamingRequest* request) {}
  virtual void onRequestDismissed(const std::string& moduleId, SocialGamingRequest* request) {}
  virtual void onFailedToDismissRequest(const std::string& moduleId, SocialGamingRequest* request) {}
  virtual void onReceivedRequests(const std::string& moduleId, const std::vector<SocialGamingRequest*>& requests) {}
  virtual void onFailedToReceiveRequests(const std::string& moduleId) {}
  virtual void onRequestReceived(const std::string& moduleId, SocialGamingRequest* request) {}
  virtual void onRequestRemoved(const std::string& moduleId, SocialGamingRequest* request) {}
  virtual void onRequestsSelected(const std::string& moduleId, const std::vector<SocialGamingRequest*>& requests) {}
  virtual void onQuestsLoaded(const std::string& moduleId, const std::vector<SocialGamingQuest*>& quests) {}
  virtual void onFailedToLoadQuests(const std::string& moduleId) {}
  virtual void onQuestAccepted(const std::string& moduleId, SocialGamingQuest* quest) {}
  virtual void onFailedToAcceptQuest(const std::string& moduleId, const std::string& questId) {}
  virtual void onQuestCompleted(const std::string& moduleId, SocialGamingQuest* quest) {}
  virtual void onQuestClaimed(const std::string& moduleId, SocialGamingQuest* quest) {}
  virtual void onFailedToClaimQuest(const std::string& moduleId, const std::string& questId) {}
};

}  // namespace zqutil

#endif
