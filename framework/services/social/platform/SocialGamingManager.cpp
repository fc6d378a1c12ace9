/*
 * Carries calls and answers between the engine and a module's social backend. Calls from the
 * engine are handed to run() as a module id and a lambda that makes the matching call on the
 * backend it is given. Answers come back through the fireOn methods, which flatten their values
 * into an ordered list of strings and pass it to fire(), or to fireWithData() when raw bytes go
 * along. The order and number of those strings are the contract with the receiver, so a change
 * here must be matched where the messages are read.
 */
#include "framework/services/social/platform/SocialGamingManager.h"

#include "framework/services/social/SocialGamingMessages.h"

namespace zqplatform {

namespace {

using namespace zqinternal;

// Unsigned platform values go out cut to 32 bits, as signed numbers.
std::string as32(uint64_t value) { return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(value))); }

// Booleans travel as "1" or "0", never as words.
const char* flag(bool value) { return value ? "1" : "0"; }

}  // namespace

// The backend's methods return nothing, so the outcome is not known when this call ends; it
// arrives as a message from one of the fireOn methods, here fireOnLogin() or fireOnLoginFailed().
void SocialGamingManager::login(const std::string& moduleId) {
  run(moduleId, [](SocialGamingBackend& backend) { backend.login(); });
}

void SocialGamingManager::logout(const std::string& moduleId) {
  run(moduleId, [](SocialGamingBackend& backend) { backend.logout(); });
}

// The strings are captured by value, so the lambda does not depend on the caller's arguments
// staying alive. The other calls that take strings do the same.
void SocialGamingManager::requestImage(const std::string& moduleId, const std::string& identifier, int32_t imageKind,
                                       const std::string& extra) {
  run(moduleId,
      [identifier, imageKind, extra](SocialGamingBackend& backend) { backend.requestImage(identifier, imageKind, extra); });
}

// The score stays 64 bits wide on the way in and is written out in full by fireOnScoreSubmitted().
void SocialGamingManager::sendScore(const std::string& moduleId, const std::string& leaderboardId, int64_t score) {
  run(moduleId, [leaderboardId, score](SocialGamingBackend& backend) { backend.sendScore(leaderboardId, score); });
}

// Capturing with [=] copies the string behind the reference, not the reference itself.
void SocialGamingManager::requestScores(const std::string& moduleId, const std::string& leaderboardId,
                                        int32_t playerScope, int32_t timeScope, bool includeLocalPlayer) {
  run(moduleId, [=](SocialGamingBackend& backend) {
    backend.requestScores(leaderboardId, playerScope, timeScope, includeLocalPlayer);
  });
}

void SocialGamingManager::showLeaderboard(const std::string& moduleId, const std::string& leaderboardId,
                                          int32_t option, int32_t timeScope) {
  run(moduleId, [=](SocialGamingBackend& backend) { backend.showLeaderboard(leaderboardId, option, timeScope); });
}

void SocialGamingManager::unlockAchievement(const std::string& moduleId, const std::string& achievementId,
                                            bool resubmit) {
  run(moduleId, [=](SocialGamingBackend& backend) { backend.unlockAchievement(achievementId, resubmit); });
}

// Current and target pass through unchecked and unscaled; a target of zero or a current above the
// target reaches the backend as given.
void SocialGamingManager::setAchievementProgress(const std::string& moduleId, const std::string& achievementId,
                                                 int32_t current, int32_t target, bool resubmit) {
  run(moduleId,
      [=](SocialGamingBackend& backend) { backend.setAchievementProgress(achievementId, current, target, resubmit); });
}

void SocialGamingManager::showAchievements(const std::string& moduleId) {
  run(moduleId, [](SocialGamingBackend& backend) { backend.showAchievements(); });
}

void SocialGamingManager::requestAchievements(const std::string& moduleId) {
  run(moduleId, [](SocialGamingBackend& backend) { backend.requestAchievements(); });
}

void SocialGamingManager::showRequests(const std::string& moduleId) {
  run(moduleId, [](SocialGamingBackend& backend) { backend.showRequests(); });
}

// Both byte blocks are copied into the lambda along with the text, so large ones cost a copy here.
void SocialGamingManager::sendRequest(const std::string& moduleId, int32_t type, const SocialGamingBytes& first,
                                      const SocialGamingBytes& second, const std::string& text) {
  run(moduleId, [=](SocialGamingBackend& backend) { backend.sendRequest(type, first, second, text); });
}

// Within this method the parameter hides the flag() helper above.
void SocialGamingManager::getRequests(const std::string& moduleId, bool flag) {
  run(moduleId, [flag](SocialGamingBackend& backend) { backend.getRequests(flag); });
}

void SocialGamingManager::acceptRequest(const std::string& moduleId, const std::string& requestId) {
  run(moduleId, [requestId](SocialGamingBackend& backend) { backend.acceptRequest(requestId); });
}

void SocialGamingManager::dismissRequest(const std::string& moduleId, const std::string& requestId) {
  run(moduleId, [requestId](SocialGamingBackend& backend) { backend.dismissRequest(requestId); });
}

void SocialGamingManager::showQuests(const std::string& moduleId, const std::string& questId) {
  run(moduleId, [questId](SocialGamingBackend& backend) { backend.showQuests(questId); });
}

void SocialGamingManager::loadQuests(const std::string& moduleId) {
  run(moduleId, [](SocialGamingBackend& backend) { backend.loadQuests(); });
}

void SocialGamingManager::acceptQuest(const std::string& moduleId, const std::string& questId) {
  run(moduleId, [questId](SocialGamingBackend& backend) { backend.acceptQuest(questId); });
}

void SocialGamingManager::claimQuest(const std::string& moduleId, const std::string& questId,
                                     const std::string& text) {
  run(moduleId, [questId, text](SocialGamingBackend& backend) { backend.claimQuest(questId, text); });
}

// Passes the value on as a plain number; a backend may answer nothing at all to this call.
void SocialGamingManager::sendQuestEvent(const std::string& moduleId, const std::string& identifier, int32_t value) {
  run(moduleId, [identifier, value](SocialGamingBackend& backend) { backend.sendQuestEvent(identifier, value); });
}

// Sends the id alone. The name and tag belong to fireOnCreatePlayer(), which the backend fires
// first.
void SocialGamingManager::fireOnLogin(const std::string& moduleId, const std::string& playerId) {
  fire(kSocialLogin, moduleId, {playerId});
}

// Carries no reason: an error text from the network stays in the backend's log lines.
void SocialGamingManager::fireOnLoginFailed(const std::string& moduleId) { fire(kSocialLoginFailed, moduleId); }

void SocialGamingManager::fireOnLogout(const std::string& moduleId) { fire(kSocialLogout, moduleId); }

// Order is id, name, tag. The id is the key that later messages, such as the login, refer to.
void SocialGamingManager::fireOnCreatePlayer(const std::string& moduleId, const std::string& playerId,
                                             const std::string& name, const std::string& tag) {
  fire(kSocialCreatePlayer, moduleId, {playerId, name, tag});
}

// Sends four strings and the pixels beside them. A loaded 64 × 64 picture gives kind "0", "64",
// "64" and 16384 bytes; a failed one gives "-1", "-1", a null pointer and length 0.
void SocialGamingManager::fireOnImageLoaded(const std::string& moduleId, const std::string& identifier,
                                            uint32_t imageKind, int64_t width, int64_t height,
                                            const std::vector<unsigned char>* pixels) {
  // Only the kind is cut to 32 bits; width and height are written from their full 64-bit values,
  // which keeps the -1 of a failure.
  fireWithData(kSocialImageLoaded, moduleId, {identifier, as32(imageKind), std::to_string(width), std::to_string(height)},
               pixels ? pixels->data() : nullptr, pixels ? pixels->size() : 0);
}

// Does not say which screen closed: leaderboards, requests and quests would look alike to the
// receiver.
void SocialGamingManager::fireOnSocialGamingUIClosed(const std::string& moduleId) { fire(kSocialUIClosed, moduleId); }

void SocialGamingManager::fireOnScoreSubmitted(const std::string& moduleId, const std::string& leaderboardId,
                                               int64_t score) {
  fire(kSocialScoreSubmitted, moduleId, {leaderboardId, std::to_string(score)});
}

// Has the same two strings as the success message, so the receiver can tell which submission
// failed and still has the score at hand.
void SocialGamingManager::fireOnFailedToSubmitScore(const std::string& moduleId, const std::string& leaderboardId,
                                                    int64_t score) {
  fire(kSocialFailedToSubmitScore, moduleId, {leaderboardId, std::to_string(score)});
}

// Flattens the scores into pairs after the leaderboard id, in the order given. Two scores of 100
// and 90 for p1 and p2 on board b give "b", "p1", "100", "p2", "90", so a list of n strings holds
// (n - 1) / 2 scores.
void SocialGamingManager::fireOnScoresReceived(const std::string& moduleId, const std::string& leaderboardId,
                                               const std::vector<SocialGamingScore>& scores) {
  std::vector<std::string> args{leaderboardId};
  for (const SocialGamingScore& score : scores) {
    args.push_back(score.playerIdentifier());
    args.push_back(std::to_string(score.score()));
  }
  // No scores is still a success: the message then holds the leaderboard id alone.
  fire(kSocialScoresReceived, moduleId, args);
}

void SocialGamingManager::fireOnFailedToReceiveScores(const std::string& moduleId, const std::string& leaderboardId) {
  fire(kSocialFailedToReceiveScores, moduleId, {leaderboardId});
}

// Flattens into threes: id, progress, unlocked. There is no leading string, so n strings hold n /
// 3 achievements, and an empty list sends a message without arguments. For example, a1 at 40 and
// locked, then a2 at 100 and unlocked, give "a1", "40", "0", "a2", "100", "1".
void SocialGamingManager::fireOnAchievementsReceived(const std::string& moduleId,
                                                     const std::vector<SocialGamingAchievement>& achievements) {
  std::vector<std::string> args;
  for (const SocialGamingAchievement& achievement : achievements) {
    args.push_back(achievement.achievementIdentifier());
    args.push_back(std::to_string(achievement.currentProgress()));
    args.push_back(flag(achievement.isUnlocked()));
  }
  fire(kSocialAchievementsReceived, moduleId, args);
}

void SocialGamingManager::fireOnFailedToReceiveAchievements(const std::string& moduleId) {
  fire(kSocialFailedToReceiveAchievements, moduleId);
}

// Same shape as the submitted message below; only the message kind tells an unlock from a
// submission.
void SocialGamingManager::fireOnAchievementUnlocked(const std::string& moduleId, const std::string& achievementId) {
  fire(kSocialAchievementUnlocked, moduleId, {achievementId});
}

void SocialGamingManager::fireOnAchievementSubmitted(const std::string& moduleId, const std::string& achievementId) {
  fire(kSocialAchievementSubmitted, moduleId, {achievementId});
}

void SocialGamingManager::fireOnFailedToSubmitAchievement(const std::string& moduleId,
                                                          const std::string& achievementId) {
  fire(kSocialFailedToSubmitAchievement, moduleId, {achievementId});
}

// The type is cut to 32 bits and read as signed: 3000000000 goes out as "-1294967296", and the
// receiver must turn it back if it needs the unsigned value. Null data is allowed and sent as a
// null pointer with length 0.
void SocialGamingManager::fireOnCreateNativeRequest(const std::string& moduleId, const std::string& requestId,
                                                    const std::string& sender, uint64_t type,
                                                    const std::vector<unsigned char>* data) {
  fireWithData(kSocialCreateNativeRequest, moduleId, {requestId, sender, as32(type)}, data ? data->data() : nullptr,
               data ? data->size() : 0);
}

// Describes one recipient, so a request with several needs one call for each, tied together by
// requestId. Status 2 and consumed give "2" and "1".
void SocialGamingManager::fireOnAddNativeRequestRecipient(const std::string& moduleId, const std::string& requestId,
                                                          const std::string& recipientId, uint64_t status,
                                                          bool consumed) {
  fire(kSocialAddNativeRequestRecipient, moduleId, {requestId, recipientId, as32(status), flag(consumed)});
}

void SocialGamingManager::fireOnRequestSent(const std::string& moduleId) { fire(kSocialRequestSent, moduleId); }

// The value goes out as "1" or "0"; no request id is sent, since the method is not given one.
void SocialGamingManager::fireOnFailedToSendRequest(const std::string& moduleId, bool value) {
  fire(kSocialFailedToSendRequest, moduleId, {flag(value)});
}

void SocialGamingManager::fireOnRequestAccepted(const std::string& moduleId, const std::string& requestId) {
  fire(kSocialRequestAccepted, moduleId, {requestId});
}

void SocialGamingManager::fireOnFailedToAcceptRequest(const std::string& moduleId, const std::string& requestId) {
  fire(kSocialFailedToAcceptRequest, moduleId, {requestId});
}

void SocialGamingManager::fireOnRequestDismissed(const std::string& moduleId, const std::string& requestId) {
  fire(kSocialRequestDismissed, moduleId, {requestId});
}

void SocialGamingManager::fireOnFailedToDismissRequest(const std::string& moduleId, const std::string& requestId) {
  fire(kSocialFailedToDismissRequest, moduleId, {requestId});
}

void SocialGamingManager::fireOnReceivedRequests(const std::string& moduleId,
                                                 const std::vector<SocialGamingRequest>& requests) {
  std::vector<std::string> args;
  for (const SocialGamingRequest& request : requests) {
    // Called before the id is listed, because the list message carries ids alone and the receiver
    // should know the requests by the time it reads them.
    request.createNativeRequest();
    args.push_back(request.requestIdentifier());
  }
  // With no requests the message still goes out, without arguments, so an empty answer differs
  // from a failure.
  fire(kSocialReceivedRequests, moduleId, args);
}

void SocialGamingManager::fireOnFailedToReceiveRequests(const std::string& moduleId) {
  fire(kSocialFailedToReceiveRequests, moduleId);
}

void SocialGamingManager::fireOnRequestReceived(const std::string& moduleId, const SocialGamingRequest& request) {
  // Same order as for a list: the native request first, then the message that names it.
  request.createNativeRequest();
  fire(kSocialRequestReceived, moduleId, {request.requestIdentifier()});
}

void SocialGamingManager::fireOnRequestRemoved(const std::string& moduleId, const std::string& requestId) {
  fire(kSocialRequestRemoved, moduleId, {requestId});
}

// The flag comes first and the ids follow, so the ids start at the second string: true with r1 and
// r2 gives "1", "r1", "r2". An empty selection sends the flag alone.
void SocialGamingManager::fireOnRequestsSelected(const std::string& moduleId,
                                                 const std::vector<SocialGamingRequest>& requests, bool value) {
  std::vector<std::string> args{flag(value)};
  for (const SocialGamingRequest& request : requests) {
    request.createNativeRequest();
    args.push_back(request.requestIdentifier());
  }
  fire(kSocialRequestsSelected, moduleId, args);
}

void SocialGamingManager::fireOnQuestAccepted(const std::string& moduleId, const std::string& questId) {
  fire(kSocialQuestAccepted, moduleId, {questId});
}

void SocialGamingManager::fireOnFailedToAcceptQuest(const std::string& moduleId, const std::string& questId) {
  fire(kSocialFailedToAcceptQuest, moduleId, {questId});
}

void SocialGamingManager::fireOnQuestClaimed(const std::string& moduleId, const std::string& questId) {
  fire(kSocialQuestClaimed, moduleId, {questId});
}

// The text passes through as the backend gave it, which lets a claim's own text come back with its
// failure.
void SocialGamingManager::fireOnFailedToClaimQuest(const std::string& moduleId, const std::string& questId,
                                                   const std::string& text) {
  fire(kSocialFailedToClaimQuest, moduleId, {questId, text});
}

// Sends one quest as eleven strings, with optional raw bytes beside them; null data becomes a null
// pointer with length 0.
void SocialGamingManager::fireOnQuestReceived(const std::string& moduleId, const std::string& questId,
                                              const zqutil::SocialGamingQuestValues& values,
                                              const std::vector<unsigned char>* data) {
  // Position is all the receiver has to go by. The numbers are split by two texts: number1 and
  // number2 sit at indexes 4 and 5, text4 and text5 at 6 and 7, number3 and number4 at 8 and 9,
  // and value last at 10. Adding a field in the middle would shift what follows it.
  const std::vector<std::string> args{questId,
                                      values.text1,
                                      values.text2,
                                      values.text3,
                                      std::to_string(values.number1),
                                      std::to_string(values.number2),
                                      values.text4,
                                      values.text5,
                                      std::to_string(values.number3),
                                      std::to_string(values.number4),
                                      std::to_string(values.value)};
  fireWithData(kSocialQuestReceived, moduleId, args, data ? data->data() : nullptr, data ? data->size() : 0);
}

// Carries no quests itself; their details have their own message in fireOnQuestReceived().
void SocialGamingManager::fireOnQuestsLoaded(const std::string& moduleId) { fire(kSocialQuestsLoaded, moduleId); }

void SocialGamingManager::fireOnFailedToLoadQuests(const std::string& moduleId) {
  fire(kSocialFailedToLoadQuests, moduleId);
}

// The quest id comes first and the text second, the same order as in the failed claim.
void SocialGamingManager::fireOnQuestCompleted(const std::string& moduleId, const std::string& questId,
                                               const std::string& text) {
  fire(kSocialQuestCompleted, moduleId, {questId, text});
}

}  // namespace zqplatform
