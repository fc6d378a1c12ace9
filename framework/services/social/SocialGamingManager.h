#ifndef ZQUTIL_SOCIALGAMINGMANAGER_H
#define ZQUTIL_SOCIALGAMINGMANAGER_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/services/AbstractManager.h"
#include "framework/services/social/SocialGamingConnector.h"
#include "framework/services/social/SocialGamingDelegate.h"

namespace zqutil {

/// The game network: the player's login, leaderboard scores, achievements and the network's
/// own screens. The backend "gamecenter" is the local game network of this computer; any other
/// leaves the dummy, which never answers.
///
/// Every operation does nothing until initialize and for a module without a connector; the
/// answers arrive on later frames as delegate callbacks (see SocialGamingMessages.h).
class SocialGamingManager : public zqinternal::AbstractManager<SocialGamingManager, zqinternal::SocialGamingConnector,
                                                               SocialGamingDelegate> {
 public:
  SocialGamingManager();
  /// Releases the local player, the players, the requests and the selection.
  ~SocialGamingManager() override;

  void login(const std::string& moduleId = "");
  void sendScore(const std::string& leaderboardId, int64_t score, const std::string& moduleId = "");
  /// `option` is passed on (the local network ignores it); time scopes as the network numbers them.
  void showLeaderboard(const std::string& leaderboardId, int32_t option, int32_t timeScope,
                       const std::string& moduleId = "");
  void unlockAchievement(const std::string& achievementId, bool resubmit, const std::string& moduleId = "");
  /// Steps reached of steps needed; the backend turns them into a percentage.
  void setAchievementProgress(const std::string& achievementId, int32_t current, int32_t target, bool resubmit,
                              const std::string& moduleId = "");
  void showAchievements(const std::string& moduleId = "");
  void requestAchievements(const std::string& moduleId = "");

  /// The logged-in player, null when nobody is; one for every module (the id is not used).
  SocialGamingPlayer* getLocalPlayer(const std::string& moduleId = "") const { return m_localPlayer; }
  /// The player filed under the identifier, or null.
  SocialGamingPlayer* getPlayer(const std::string& playerId) const;
  /// The request filed under the identifier, or null.
  SocialGamingRequest* getRequest(const std::string& requestId) const;
  /// Files (and retains) a request under its identifier, unless one is filed there.
  void addRequest(SocialGamingRequest* request);
  /// Entries may be null.
  const std::vector<SocialGamingRequest*>& getSelectedRequests() const { return m_selectedRequests; }
  void setSelectedRequests(const std::vector<SocialGamingRequest*>& requests);

  /// Keeps the data only for a request or a quest it made from it.
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override;

 protected:
  std::unique_ptr<zqinternal::SocialGamingConnector> createDummyBackend(const std::string& moduleId) override;
  void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) override;

 private:
  /// Null before initialize and for a module without a connector.
  zqinternal::SocialGamingConnector* activeConnector(const std::string& moduleId);
  bool handleMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                     uint64_t dataLength, unsigned char* data);
  void deliverImage(const std::string& moduleId, const std::vector<std::string>& args, uint64_t dataLength,
                    const unsigned char* data);
  /// The requests filed under the texts from `first` on, null where none is filed.
  std::vector<SocialGamingRequest*> requestList(const std::vector<std::string>& args, size_t first) const;
  void setLocalPlayer(SocialGamingPlayer* player);

  std::map<std::string, SocialGamingPlayer*> m_players;    ///< retained
  std::map<std::string, SocialGamingRequest*> m_requests;  ///< retained
  std::vector<SocialGamingRequest*> m_selectedRequests;    ///< retained, may hold nulls
  SocialGamingPlayer* m_localPlayer = nullptr;             ///< retained
};

}  // namespace zqutil

#endif
