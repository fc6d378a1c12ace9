#ifndef ZQPLATFORM_LOCALGAMENETWORK_H
#define ZQPLATFORM_LOCALGAMENETWORK_H

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/services/social/platform/GameNetworkStore.h"

namespace zqplatform {

class GameNetworkScreen;

/// A player of the local game network.
struct GameNetworkPlayer {
  std::string playerId;
  std::string alias;
  std::string displayName;
};

/// Which scores a leaderboard request reads.
struct LeaderboardQuery {
  enum class PlayerScope { kGlobal, kFriendsOnly };
  enum class TimeScope { kToday, kWeek, kAllTime };

  std::string leaderboardId;
  PlayerScope playerScope = PlayerScope::kGlobal;
  TimeScope timeScope = TimeScope::kAllTime;
  /// The first rank and the number of ranks read.
  int rangeStart = 1;
  int rangeLength = 25;
};

/// What a leaderboard request read: scores best first, and the local player's own.
struct LeaderboardResult {
  std::vector<GameNetworkScore> scores;
  std::optional<GameNetworkScore> localPlayerScore;
};

/// The game network of this computer, in place of the phone's: one local player (the
/// installation id, with the alias and display name of the settings) and one store file of
/// scores and achievement progress in the writable folder. The player is signed in from the
/// start, unless the settings say "signed out": then signing in takes the in-game prompt.
/// Main thread only; every answer is given before the call returns.
class LocalGameNetwork {
 public:
  /// Error texts, as the network's errors describe themselves.
  static constexpr const char* kNotSignedIn = "The local player is not signed in.";
  static constexpr const char* kSignInCancelled = "The sign-in was cancelled.";

  /// Called with the sign-in screen to present (and no error), or with an error, or with
  /// neither once the player is signed in.
  using AuthenticateHandler =
      std::function<void(GameNetworkScreen* signInScreen, const std::optional<std::string>& error)>;

  static LocalGameNetwork& shared();
  /// A new run: signs out, closes the prompt and forgets the store; the next use reads the
  /// settings and the store file again.
  static void reset();

  const GameNetworkPlayer& getLocalPlayer();
  bool isAuthenticated();
  /// Keeps the handler (an empty one hears nothing). A signed-out player is then asked to sign
  /// in with a new prompt, unless one is shown, which the handler gets to show; the answer
  /// reaches the handler kept by then.
  void setAuthenticateHandler(AuthenticateHandler handler);

  /// Keeps the better of the player's scores; an error when not signed in, or when the store
  /// could not be written or would not read back (an identifier over 256 bytes, a full store):
  /// nothing is kept then.
  std::optional<std::string> reportScore(const std::string& leaderboardId, int64_t value);
  /// An error when not signed in.
  std::optional<std::string> loadScores(const LeaderboardQuery& query, LeaderboardResult& result);
  /// The leaderboards that have scores, in identifier order.
  std::vector<std::string> getLeaderboardIds();
  /// The players among the identifiers that the network knows.
  std::vector<GameNetworkPlayer> loadPlayers(const std::vector<std::string>& playerIds);

  /// Achievement id to percent complete; an error when not signed in.
  std::optional<std::string> loadAchievements(std::map<std::string, double>& achievements);
  /// Stores the percentages (held to 0 to 100; progress never goes back); an error when not
  /// signed in, or when the store could not be written or would not read back: nothing
  /// changes then.
  std::optional<std::string> reportAchievements(const std::map<std::string, double>& percentages);

  /// The player's photo: premultiplied RGBA rows, top row first. An error for a player the
  /// network does not know or when the picture cannot be read.
  std::optional<std::string> loadPhoto(const std::string& playerId, std::vector<unsigned char>& pixels, int& width,
                                       int& height);

  /// The store file's path.
  static std::string storePath();
  /// The picture every player shows, a resource.
  static constexpr const char* kPlayerPicture = "gamenetwork/player.png";

 private:
  LocalGameNetwork();
  GameNetworkStore& store();
  /// Writes the changed store; on failure the store stays as it was.
  std::optional<std::string> save(const GameNetworkStore& changed);
  void answerSignIn(bool signedIn);
  /// A prompt is shown that has not been answered.
  bool isPromptOpen() const;

  GameNetworkPlayer m_localPlayer;
  bool m_authenticated = false;
  AuthenticateHandler m_authenticateHandler;
  /// The prompt last made; not retained (its parent keeps it while it is shown).
  GameNetworkScreen* m_signInScreen = nullptr;
  std::optional<GameNetworkStore> m_store;
};

}  // namespace zqplatform

#endif
