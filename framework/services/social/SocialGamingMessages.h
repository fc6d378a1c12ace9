/*
 * Numbers the native social messages so that a kind can travel as a plain integer. The values are
 * written out and run from 0 to 35 without a gap or a duplicate, so a switch or a table over them
 * needs no holes.
 */
#ifndef ZQINTERNAL_SOCIALGAMINGMESSAGES_H
#define ZQINTERNAL_SOCIALGAMINGMESSAGES_H

namespace zqinternal {

/// The native message kinds by which the social gaming service's platform side answers.
enum SocialGamingMessage {
  // This is also the value of a zero-initialised kind, so a message whose kind was never set reads
  // as this one.
  kSocialLogin = 0,
  kSocialLoginFailed = 1,
  kSocialLogout = 2,
  kSocialCreatePlayer = 3,
  kSocialImageLoaded = 4,
  kSocialUIClosed = 5,
  kSocialScoreSubmitted = 6,
  kSocialFailedToSubmitScore = 7,
  kSocialScoresReceived = 8,
  kSocialFailedToReceiveScores = 9,
  kSocialAchievementsReceived = 10,
  kSocialFailedToReceiveAchievements = 11,
  kSocialAchievementUnlocked = 12,
  kSocialAchievementSubmitted = 13,
  kSocialFailedToSubmitAchievement = 14,
  kSocialCreateNativeRequest = 15,
  kSocialAddNativeRequestRecipient = 16,
  kSocialRequestSent = 17,
  kSocialFailedToSendRequest = 18,
  kSocialRequestAccepted = 19,
  kSocialFailedToAcceptRequest = 20,
  kSocialRequestDismissed = 21,
  kSocialFailedToDismissRequest = 22,
  kSocialReceivedRequests = 23,
  kSocialFailedToReceiveRequests = 24,
  kSocialRequestReceived = 25,
  kSocialRequestRemoved = 26,
  kSocialRequestsSelected = 27,
  kSocialQuestAccepted = 28,
  kSocialFailedToAcceptQuest = 29,
  kSocialQuestClaimed = 30,
  kSocialFailedToClaimQuest = 31,
  kSocialQuestReceived = 32,
  kSocialQuestsLoaded = 33,
  kSocialFailedToLoadQuests = 34,
  // The highest number in use; a further kind takes 36, because renumbering an existing one
  // changes what a stored or passed integer means.
  kSocialQuestCompleted = 35,
};

}  // namespace zqinternal

#endif
