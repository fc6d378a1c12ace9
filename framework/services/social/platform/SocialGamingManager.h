/*
 * Declares the two directions of social gaming traffic on the platform side: static operations
 * that carry a call to the backend of one module, and static fire operations that carry a
 * backend's result back. Both kinds take the module id first, while the backend's own methods do
 * not, so a backend has to know its id to answer. None of the calls returns a value; a result
 * arrives later as a separate message, matched to its call by the identifiers it repeats. A
 * message that deals with a request relies on the request itself having been sent ahead of it.
 */
#ifndef ZQPLATFORM_SOCIALGAMINGMANAGER_H
#define ZQPLATFORM_SOCIALGAMINGMANAGER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/services/PlatformManager.h"
#include "framework/services/social/SocialGamingRecords.h"
#include "framework/services/social/platform/SocialGamingValues.h"

namespace zqplatform {

/// A byte block a request carries, or none.
using SocialGamingBytes = std::optional<std::vector<unsigned char>>;

/// A game network backend of the platform side; it answers through SocialGamingManager's fire
/// operations with its own module id.
class SocialGamingBackend : public PlatformBackend {
 public:
  // Returns nothing: the outcome is reported by fireOnLogin with the player id, or by
  // fireOnLoginFailed, which gives no reason.
  virtual void login() = 0;
  virtual void logout() = 0;
  // The identifier and the image kind are repeated in fireOnImageLoaded, so several image requests
  // can be open at once and still be told apart. The kind is signed here and unsigned in the
  // answer.
  virtual void requestImage(const std::string& identifier, int32_t imageKind, const std::string& extra) = 0;
  virtual void sendScore(const std::string& leaderboardId, int64_t score) = 0;
  // The answer names the leaderboard but neither scope, so two open requests for one leaderboard
  // cannot be told apart by what fireOnScoresReceived carries.
  virtual void requestScores(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope,
                             bool includeLocalPlayer) = 0;
  virtual void showLeaderboard(const std::string& leaderboardId, int32_t option, int32_t timeScope) = 0;
  virtual void requestAchievements() = 0;
  virtual void unlockAchievement(const std::string& achievementId, bool resubmit) = 0;
  // Progress goes in as a current and target pair, but SocialGamingAchievement brings it back as
  // one whole percent. The two are different units and must not be mixed.
  virtual void setAchievementProgress(const std::string& achievementId, int32_t current, int32_t target,
                                      bool resubmit) = 0;
  virtual void showAchievements() = 0;
  virtual void acceptRequest(const std::string& requestId) = 0;
  virtual void dismissRequest(const std::string& requestId) = 0;
  // A block that is absent differs from one that is present and empty, so test the optional before
  // reading its size.
  virtual void sendRequest(int32_t type, const SocialGamingBytes& first, const SocialGamingBytes& second,
                           const std::string& text) = 0;
  virtual void getRequests(bool flag) = 0;
  virtual void showRequests() = 0;
  virtual void showQuests(const std::string& questId) = 0;
  virtual void loadQuests() = 0;
  virtual void acceptQuest(const std::string& questId) = 0;
  // The text has a counterpart in fireOnFailedToClaimQuest and fireOnQuestCompleted, but
  // fireOnQuestClaimed reports the quest id alone.
  virtual void claimQuest(const std::string& questId, const std::string& text) = 0;
  // Has no matching fire operation, so the sender gets neither a confirmation nor a failure for
  // it.
  virtual void sendQuestEvent(const std::string& identifier, int32_t value) = 0;
};

/// The platform side of the social gaming service: each operation runs on the module's backend
/// on the main queue, in the order asked; nothing happens for a module that was never created.
/// The fire operations may be called from any thread; numbers go out as decimal texts.
class SocialGamingManager : public PlatformManager<SocialGamingManager, SocialGamingBackend> {
 public:
  // For an unknown module neither fireOnLogin nor fireOnLoginFailed follows, so a caller must not
  // wait for an answer without a limit.
  static void login(const std::string& moduleId);
  static void logout(const std::string& moduleId);
  static void requestImage(const std::string& moduleId, const std::string& identifier, int32_t imageKind,
                           const std::string& extra);
  // Both possible answers repeat the leaderboard id and the score, so the receiver can match them
  // without remembering what it sent.
  static void sendScore(const std::string& moduleId, const std::string& leaderboardId, int64_t score);
  static void requestScores(const std::string& moduleId, const std::string& leaderboardId, int32_t playerScope,
                            int32_t timeScope, bool includeLocalPlayer);
  static void showLeaderboard(const std::string& moduleId, const std::string& leaderboardId, int32_t option,
                              int32_t timeScope);
  static void unlockAchievement(const std::string& moduleId, const std::string& achievementId, bool resubmit);
  static void setAchievementProgress(const std::string& moduleId, const std::string& achievementId, int32_t current,
                                     int32_t target, bool resubmit);
  static void showAchievements(const std::string& moduleId);
  static void requestAchievements(const std::string& moduleId);
  static void showRequests(const std::string& moduleId);
  // The type is a signed 32-bit number on the way out, while a request that comes in carries an
  // unsigned 64-bit one; do not narrow the latter to compare them.
  static void sendRequest(const std::string& moduleId, int32_t type, const SocialGamingBytes& first,
                          const SocialGamingBytes& second, const std::string& text);
  static void getRequests(const std::string& moduleId, bool flag);
  static void acceptRequest(const std::string& moduleId, const std::string& requestId);
  static void dismissRequest(const std::string& moduleId, const std::string& requestId);
  /// An empty quest id stands for every quest.
  static void showQuests(const std::string& moduleId, const std::string& questId);
  static void loadQuests(const std::string& moduleId);
  static void acceptQuest(const std::string& moduleId, const std::string& questId);
  static void claimQuest(const std::string& moduleId, const std::string& questId, const std::string& text);
  static void sendQuestEvent(const std::string& moduleId, const std::string& identifier, int32_t value);

  // Carries the player's id alone; the name and tag travel in fireOnCreatePlayer under the same
  // id.
  static void fireOnLogin(const std::string& moduleId, const std::string& playerId);
  static void fireOnLoginFailed(const std::string& moduleId);
  static void fireOnLogout(const std::string& moduleId);
  static void fireOnCreatePlayer(const std::string& moduleId, const std::string& playerId, const std::string& name,
                                 const std::string& tag);
  /// `pixels` null: no picture (width and height are then -1).
  static void fireOnImageLoaded(const std::string& moduleId, const std::string& identifier, uint32_t imageKind,
                                int64_t width, int64_t height, const std::vector<unsigned char>* pixels);
  // Does not say which screen closed: leaderboard, achievement, request and quest screens have no
  // closing message of their own.
  static void fireOnSocialGamingUIClosed(const std::string& moduleId);
  static void fireOnScoreSubmitted(const std::string& moduleId, const std::string& leaderboardId, int64_t score);
  static void fireOnFailedToSubmitScore(const std::string& moduleId, const std::string& leaderboardId, int64_t score);
  // An empty list is still an answer, distinct from fireOnFailedToReceiveScores, which carries no
  // scores at all.
  static void fireOnScoresReceived(const std::string& moduleId, const std::string& leaderboardId,
                                   const std::vector<SocialGamingScore>& scores);
  static void fireOnFailedToReceiveScores(const std::string& moduleId, const std::string& leaderboardId);
  static void fireOnAchievementsReceived(const std::string& moduleId,
                                         const std::vector<SocialGamingAchievement>& achievements);
  static void fireOnFailedToReceiveAchievements(const std::string& moduleId);
  // Unlocking and submitting are separate messages, and a failure is reported for the submission;
  // no message tells of a failed unlock.
  static void fireOnAchievementUnlocked(const std::string& moduleId, const std::string& achievementId);
  static void fireOnAchievementSubmitted(const std::string& moduleId, const std::string& achievementId);
  static void fireOnFailedToSubmitAchievement(const std::string& moduleId, const std::string& achievementId);
  // First half of sending a request: SocialGamingRequest::createNativeRequest calls it before it
  // adds recipients. A null `data` means the request has no data block.
  static void fireOnCreateNativeRequest(const std::string& moduleId, const std::string& requestId,
                                        const std::string& sender, uint64_t type,
                                        const std::vector<unsigned char>* data);
  // Called once for each recipient after fireOnCreateNativeRequest; the request id is what ties
  // the recipient to the request made there.
  static void fireOnAddNativeRequestRecipient(const std::string& moduleId, const std::string& requestId,
                                              const std::string& recipientId, uint64_t status, bool consumed);
  static void fireOnRequestSent(const std::string& moduleId);
  static void fireOnFailedToSendRequest(const std::string& moduleId, bool flag);
  static void fireOnRequestAccepted(const std::string& moduleId, const std::string& requestId);
  static void fireOnFailedToAcceptRequest(const std::string& moduleId, const std::string& requestId);
  static void fireOnRequestDismissed(const std::string& moduleId, const std::string& requestId);
  static void fireOnFailedToDismissRequest(const std::string& moduleId, const std::string& requestId);
  /// Each request sends itself first.
  static void fireOnReceivedRequests(const std::string& moduleId, const std::vector<SocialGamingRequest>& requests);
  static void fireOnFailedToReceiveRequests(const std::string& moduleId);
  // Takes the whole record because the receiver may not know the request yet, whereas
  // fireOnRequestRemoved needs just the id.
  static void fireOnRequestReceived(const std::string& moduleId, const SocialGamingRequest& request);
  static void fireOnRequestRemoved(const std::string& moduleId, const std::string& requestId);
  static void fireOnRequestsSelected(const std::string& moduleId, const std::vector<SocialGamingRequest>& requests,
                                     bool flag);
  static void fireOnQuestAccepted(const std::string& moduleId, const std::string& questId);
  static void fireOnFailedToAcceptQuest(const std::string& moduleId, const std::string& questId);
  static void fireOnQuestClaimed(const std::string& moduleId, const std::string& questId);
  static void fireOnFailedToClaimQuest(const std::string& moduleId, const std::string& questId,
                                       const std::string& text);
  // Carries one quest with its values. fireOnQuestsLoaded has no list, so a backend passes the
  // contents of the loaded quests through this call.
  static void fireOnQuestReceived(const std::string& moduleId, const std::string& questId,
                                  const zqutil::SocialGamingQuestValues& values,
                                  const std::vector<unsigned char>* data);
  static void fireOnQuestsLoaded(const std::string& moduleId);
  static void fireOnFailedToLoadQuests(const std::string& moduleId);
  static void fireOnQuestCompleted(const std::string& moduleId, const std::string& questId, const std::string& text);
};

}  // namespace zqplatform

#endif
