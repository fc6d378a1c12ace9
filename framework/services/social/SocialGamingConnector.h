/*
 * Declares what the social gaming manager can ask of a backend, with two implementations: one for
 * the platform and one with empty bodies. The operations return nothing, so a result can't be read
 * from the call; it comes back later as a message that the manager handles. Quests are stored
 * here, while the manager keeps players and requests. addOrUpdateQuest files a quest, and getQuest
 * and getQuests read the same map. The store belongs to one connector, so two modules can hold
 * different quests under one identifier.
 */
#ifndef ZQINTERNAL_SOCIALGAMINGCONNECTOR_H
#define ZQINTERNAL_SOCIALGAMINGCONNECTOR_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/services/AbstractBackendConnector.h"
#include "framework/services/social/SocialGamingRecords.h"

namespace zqutil {
// Only the name is needed here, as a template argument. Including the manager's header instead
// would be circular, because that header includes this one.
class SocialGamingManager;
}

namespace zqinternal {

/// One module of the social gaming service, with the network quests it delivered.
class SocialGamingConnector : public AbstractBackendConnector<zqutil::SocialGamingManager> {
 public:
  using AbstractBackendConnector::AbstractBackendConnector;
  /// Releases the quests.
  ~SocialGamingConnector() override;

  virtual void login() = 0;
  // The manager clears its local player when the logout message arrives, not when this is called.
  virtual void logout() = 0;
  /// Image kind 0: a player's picture; 1 and 2: a quest's two pictures.
  virtual void requestImage(const std::string& identifier, int32_t imageKind, const std::string& extra) = 0;
  virtual void sendScore(const std::string& leaderboardId, int64_t score) = 0;
  // The answer names players by identifier, so each player has to be reported to the manager
  // before the scores that mention it.
  virtual void requestScores(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope,
                             bool includeLocalPlayer) = 0;
  virtual void showLeaderboard(const std::string& leaderboardId, int32_t option, int32_t timeScope) = 0;
  virtual void unlockAchievement(const std::string& achievementId, bool resubmit) = 0;
  // The manager passes both numbers on unchecked, so an implementation has to expect a target of 0
  // or a current above the target.
  virtual void setAchievementProgress(const std::string& achievementId, int32_t current, int32_t target,
                                      bool resubmit) = 0;
  virtual void showAchievements() = 0;
  virtual void requestAchievements() = 0;
  virtual void showRequests() = 0;
  virtual void sendRequest(int32_t type, const unsigned char* firstData, int32_t firstLength,
                           const unsigned char* secondData, int32_t secondLength, const std::string& text) = 0;
  virtual void getRequests(bool flag) = 0;
  // The answer names the request by identifier and the manager looks it up; the request stays
  // filed there afterwards.
  virtual void acceptRequest(const std::string& requestId) = 0;
  virtual void dismissRequest(const std::string& requestId) = 0;
  virtual void showQuests(const std::string& questId) = 0;
  // Shares its name with the overload above. A subclass that overrides just one of them hides the
  // other from calls made through the subclass type.
  virtual void showQuests() = 0;
  // Each quest arrives in a message of its own. The closing "loaded" message hands out whatever is
  // filed at that moment, so the quests have to come before it.
  virtual void loadQuests() = 0;
  virtual void acceptQuest(const std::string& questId) = 0;
  virtual void claimQuest(const std::string& questId, const std::string& text) = 0;
  virtual void sendQuestEvent(const std::string& identifier, int32_t value) = 0;

  /// The quest filed under the identifier, or null.
  zqutil::SocialGamingQuest* getQuest(const std::string& questId) const;
  /// The quests in ascending identifier order, rebuilt on each call.
  const std::vector<zqutil::SocialGamingQuest*>& getQuests();
  /// A new identifier files a new quest; a known one is updated in place. Takes over `data`.
  void addOrUpdateQuest(const std::string& questId, const zqutil::SocialGamingQuestValues& values,
                        unsigned char* data, uint32_t dataLength);

 private:
  // Keyed by quest identifier. The map's text order gives getQuests its order, so "10" comes
  // before "9".
  std::map<std::string, zqutil::SocialGamingQuest*> m_quests;  ///< retained
  // Storage behind the reference that getQuests returns. The next call refills it, so a caller
  // that keeps the list across other calls needs a copy.
  std::vector<zqutil::SocialGamingQuest*> m_questList;
};

/// Passes every operation to the platform-side social gaming manager.
class SocialGamingConnectorPlatform : public SocialGamingConnector {
 public:
  // The manager's registration passes "gamecenter" as the backend identifier and the name of the
  // platform class as the third text.
  SocialGamingConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                const std::string& backendClass);

  // The overrides mirror the interface one for one. A new pure virtual operation has to be added
  // to both subclasses, or neither can be created any more.
  void login() override;
  void logout() override;
  void requestImage(const std::string& identifier, int32_t imageKind, const std::string& extra) override;
  void sendScore(const std::string& leaderboardId, int64_t score) override;
  void requestScores(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope,
                     bool includeLocalPlayer) override;
  void showLeaderboard(const std::string& leaderboardId, int32_t option, int32_t timeScope) override;
  void unlockAchievement(const std::string& achievementId, bool resubmit) override;
  void setAchievementProgress(const std::string& achievementId, int32_t current, int32_t target,
                              bool resubmit) override;
  void showAchievements() override;
  void requestAchievements() override;
  void showRequests() override;
  /// A block without bytes or with a length of 0 or less passes as none; the bytes are copied.
  void sendRequest(int32_t type, const unsigned char* firstData, int32_t firstLength, const unsigned char* secondData,
                   int32_t secondLength, const std::string& text) override;
  void getRequests(bool flag) override;
  void acceptRequest(const std::string& requestId) override;
  void dismissRequest(const std::string& requestId) override;
  void showQuests(const std::string& questId) override;
  void showQuests() override;
  void loadQuests() override;
  void acceptQuest(const std::string& questId) override;
  void claimQuest(const std::string& questId, const std::string& text) override;
  void sendQuestEvent(const std::string& identifier, int32_t value) override;
};

/// The do-nothing backend: nothing ever answers.
class SocialGamingBackendDummy : public SocialGamingConnector {
 public:
  // Explicit, so that a plain string never turns into a connector by conversion.
  explicit SocialGamingBackendDummy(const std::string& moduleId);

  // A game on this backend gets neither onLogin nor onLoginFailed, so nothing that must go on may
  // wait for one of them.
  void login() override {}
  void logout() override {}
  void requestImage(const std::string& identifier, int32_t imageKind, const std::string& extra) override {}
  void sendScore(const std::string& leaderboardId, int64_t score) override {}
  void requestScores(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope,
                     bool includeLocalPlayer) override {}
  void showLeaderboard(const std::string& leaderboardId, int32_t option, int32_t timeScope) override {}
  void unlockAchievement(const std::string& achievementId, bool resubmit) override {}
  void setAchievementProgress(const std::string& achievementId, int32_t current, int32_t target,
                              bool resubmit) override {}
  void showAchievements() override {}
  void requestAchievements() override {}
  void showRequests() override {}
  void sendRequest(int32_t type, const unsigned char* firstData, int32_t firstLength, const unsigned char* secondData,
                   int32_t secondLength, const std::string& text) override {}
  void getRequests(bool flag) override {}
  void acceptRequest(const std::string& requestId) override {}
  void dismissRequest(const std::string& requestId) override {}
  void showQuests(const std::string& questId) override {}
  void showQuests() override {}
  // The quest store is inherited here too, but with no answers nothing fills it and getQuests
  // gives an empty list.
  void loadQuests() override {}
  void acceptQuest(const std::string& questId) override {}
  void claimQuest(const std::string& questId, const std::string& text) override {}
  void sendQuestEvent(const std::string& identifier, int32_t value) override {}
};

}  // namespace zqinternal

#endif
