/*
 * Carries score and leaderboard requests from the game to LocalGameNetwork and reports the
 * outcomes as SocialGamingManager events instead of return values. Numeric scopes are translated
 * by makeQuery(), and a player who is not signed in gets the failure or closed event. The backend
 * is held weakly and supplies the module id that goes with the events; each request reads that id
 * once at its start, so all its events carry the same one.
 */
#include "framework/services/social/platform/ScoreHelper.h"

#include "GxDirector.h"
#include "framework/services/social/platform/GameNetworkScreens.h"
#include "framework/services/social/platform/SocialGamingBackendGameCenter.h"

namespace zqplatform {

namespace {

constexpr const char* kNetworkTag = "GC";
// The leaderboard screen shows the best this many.
constexpr int kScreenRanks = 100;

}  // namespace

std::unique_ptr<ScoreHelper> ScoreHelper::createWithBackend(std::weak_ptr<SocialGamingBackendGameCenter> backend,
                                                            bool enableDebug) {
  return std::unique_ptr<ScoreHelper>(new ScoreHelper(std::move(backend), enableDebug));
}

// Once the backend is gone the id is empty, but requests still run and still fire their events.
std::string ScoreHelper::moduleId() const {
  std::shared_ptr<SocialGamingBackendGameCenter> backend = m_backend.lock();
  return backend ? backend->moduleIdentifier() : std::string();
}

void ScoreHelper::log(const char* operation, const std::optional<std::string>& errorLine) const {
  if (m_enableDebugLogs)
    writeGameCenterLines("SocialGamingBackendGameCenter(" + moduleId() + "): " + operation + ":", errorLine);
}

// Values outside the known cases keep the defaults of LeaderboardQuery: global players, all time,
// ranks 1 to 25. Player scope 2 asks for a single rank because requestScores() skips the list for
// it and uses only the local player's own score.
LeaderboardQuery ScoreHelper::makeQuery(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope) {
  LeaderboardQuery query;
  query.leaderboardId = leaderboardId;
  switch (playerScope) {
    case 0:
      query.playerScope = LeaderboardQuery::PlayerScope::kGlobal;
      break;
    case 1:
      query.playerScope = LeaderboardQuery::PlayerScope::kFriendsOnly;
      break;
    case 2:
      query.playerScope = LeaderboardQuery::PlayerScope::kFriendsOnly;
      query.rangeStart = 1;
      query.rangeLength = 1;
      break;
    default:
      break;
  }
  switch (timeScope) {
    case 0:
      query.timeScope = LeaderboardQuery::TimeScope::kToday;
      break;
    case 1:
      query.timeScope = LeaderboardQuery::TimeScope::kWeek;
      break;
    case 2:
    case 3:
    case 4:
      query.timeScope = LeaderboardQuery::TimeScope::kAllTime;
      break;
    default:
      break;
  }
  return query;
}

void ScoreHelper::sendScore(const std::string& leaderboardId, int64_t score) {
  const std::string module = moduleId();
  LocalGameNetwork& network = LocalGameNetwork::shared();
  if (!network.isAuthenticated()) {
    log("sendScore");
    SocialGamingManager::fireOnFailedToSubmitScore(module, leaderboardId, score);
    return;
  }
  // A score lower than the stored one is no error here: the network keeps the better one and the
  // submitted event still fires, with the value passed in.
  if (std::optional<std::string> error = network.reportScore(leaderboardId, score)) {
    log("sendScore", "    Error sending score: " + *error);
    SocialGamingManager::fireOnFailedToSubmitScore(module, leaderboardId, score);
    return;
  }
  log("sendScore");
  SocialGamingManager::fireOnScoreSubmitted(module, leaderboardId, score);
}

void ScoreHelper::requestScores(const std::string& leaderboardId, int32_t playerScope, int32_t timeScope,
                                bool includeLocalPlayer) {
  const std::string module = moduleId();
  LocalGameNetwork& network = LocalGameNetwork::shared();
  LeaderboardResult loaded;
  std::optional<std::string> error;
  // When the player is not signed in, error stays empty, so the failure is logged without an error
  // line; a failed load adds its text.
  if (network.isAuthenticated()) error = network.loadScores(makeQuery(leaderboardId, playerScope, timeScope), loaded);
  if (!network.isAuthenticated() || error) {
    log("requestScores", error ? std::optional<std::string>("    Error loading scores: " + *error) : std::nullopt);
    SocialGamingManager::fireOnFailedToReceiveScores(module, leaderboardId);
    return;
  }
  log("requestScores");

  std::vector<SocialGamingScore> result;
  std::vector<std::string> lookup;
  bool localFound = false;
  if (playerScope != 2) {
    for (const GameNetworkScore& score : loaded.scores) {
      // The local player is recognised through localPlayerScore, which loadScores() fills from the
      // same ranked list, so it is set whenever the player appears among these scores.
      const bool isLocal = loaded.localPlayerScore && score.playerId == loaded.localPlayerScore->playerId;
      if (isLocal && !includeLocalPlayer) continue;
      // The id stands in for the name until loadPlayers() is asked below; a player the network
      // does not know keeps it.
      result.emplace_back(score.playerId, score.playerId, score.value);
      lookup.push_back(score.playerId);
      if (isLocal) localFound = true;
    }
  }
  const GameNetworkPlayer& local = network.getLocalPlayer();
  // Covers player scope 2, a player without a score in the time window, and one ranked beyond the
  // range. A player ranked 40th, with 25 ranks loaded, is added as the 26th entry with their real
  // score; without a score the entry shows 0.
  if (!localFound && includeLocalPlayer) {
    SocialGamingManager::fireOnCreatePlayer(module, local.playerId, local.displayName, kNetworkTag);
    result.emplace_back(local.playerId, local.displayName,
                        loaded.localPlayerScore ? loaded.localPlayerScore->value : 0);
  }
  if (!localFound && loaded.localPlayerScore) lookup.push_back(loaded.localPlayerScore->playerId);

  for (const GameNetworkPlayer& player : network.loadPlayers(lookup))
    for (SocialGamingScore& entry : result)
      if (entry.playerIdentifier() == player.playerId) entry.setPlayerName(player.displayName);
  // The players are announced before the scores, so a listener already knows each identifier when
  // the list arrives.
  for (const SocialGamingScore& entry : result)
    SocialGamingManager::fireOnCreatePlayer(module, entry.playerIdentifier(), entry.playerName(), kNetworkTag);
  SocialGamingManager::fireOnScoresReceived(module, leaderboardId, result);
}

void ScoreHelper::showLeaderboard(const std::string& leaderboardId, int32_t option, int32_t timeScope) {
  const std::string module = moduleId();
  LocalGameNetwork& network = LocalGameNetwork::shared();
  LeaderboardScreen* screen = nullptr;
  // Checked before any loading, since a screen cannot be made without a director.
  if (network.isAuthenticated() && gx::GxDirector::sharedDirectorHasScheduler()) {
    const std::vector<std::string> ids =
        leaderboardId.empty() ? network.getLeaderboardIds() : std::vector<std::string>{leaderboardId};
    std::vector<LeaderboardSection> sections;
    for (const std::string& id : ids) {
      LeaderboardQuery query = makeQuery(id, 0, timeScope);
      query.rangeLength = kScreenRanks;
      LeaderboardResult loaded;
      // The returned error can be ignored: not being signed in is the only one loadScores() gives,
      // and that was ruled out above.
      network.loadScores(query, loaded);
      LeaderboardSection section;
      section.title = gameNetworkText(id + ".title", id);
      // Ranks follow the position in the list, so two equal scores get different ranks, such as 1
      // and 2.
      int rank = query.rangeStart;
      for (const GameNetworkScore& score : loaded.scores) section.rows.push_back({rank++, score.name, score.value});
      sections.push_back(std::move(section));
    }
    screen = LeaderboardScreen::create(sections);
  }
  // Reached when the player is signed out, when there is no director and when create() fails. The
  // closed event is fired at once, so a game waiting for the screen to end is not left waiting.
  if (!screen) {
    SocialGamingManager::fireOnSocialGamingUIClosed(module);
    return;
  }
  SocialGamingBackendGameCenter::presentScreen(screen, m_backend);
}

}  // namespace zqplatform
