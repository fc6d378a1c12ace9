/*
 * Plays the part of a game network on one computer: it holds the sign-in state of a single local
 * player, answers score and achievement requests from a store in memory, and writes each accepted
 * change to a JSON file. The store is loaded on first use through store(); changes are made on a
 * copy, which save() checks, writes and only then puts in place of the one in memory. Signing in
 * runs through a prompt whose answer comes back to answerSignIn(), which informs the handler kept
 * at that moment. reset() drops the whole object, so the next shared() starts from the settings
 * and the file again.
 */
#include "framework/services/social/platform/LocalGameNetwork.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/GxLog.h"
#include "files/GxAtomicFile.h"
#include "files/GxFileUtils.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/services/ServiceSettings.h"
#include "framework/services/social/platform/GameNetworkScreens.h"
#include "images/GxImage.h"

namespace zqplatform {

namespace {

constexpr const char* kStoreFileName = "game_network.json";
// A store is a few kilobytes; anything far beyond that is no store of ours.
constexpr std::streamoff kMaxStoreBytes = 16 << 20;
constexpr double kSecondsPerDay = 24 * 60 * 60;

// Returned by reference so that shared() can fill the pointer and reset() can move the object out
// of it.
std::unique_ptr<LocalGameNetwork>& instance() {
  static std::unique_ptr<LocalGameNetwork> network;
  return network;
}

// False when the file is there but cannot be read whole.
bool readWhole(const std::string& path, std::string& text, bool& exists) {
  std::error_code error;
  exists = std::filesystem::exists(path, error);
  if (!exists) return true;
  // Opened at the end so that tellg() gives the size, which is checked against the limit before
  // memory is reserved for it.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return false;
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kMaxStoreBytes) return false;
  text.resize(static_cast<size_t>(size));
  file.seekg(0);
  return static_cast<bool>(file.read(text.data(), size));
}

// The windows roll back from now rather than follow the calendar: a score from 23 hours ago still
// counts for kToday, even if midnight has passed, while one exactly 86400 seconds old does not.
bool withinWindow(const GameNetworkScore& score, LeaderboardQuery::TimeScope scope, double now) {
  switch (scope) {
    case LeaderboardQuery::TimeScope::kToday:
      return now - score.date < kSecondsPerDay;
    case LeaderboardQuery::TimeScope::kWeek:
      return now - score.date < 7 * kSecondsPerDay;
    case LeaderboardQuery::TimeScope::kAllTime:
      break;
  }
  return true;
}

}  // namespace

LocalGameNetwork& LocalGameNetwork::shared() {
  std::unique_ptr<LocalGameNetwork>& network = instance();
  if (!network) network.reset(new LocalGameNetwork());
  return *network;
}

void LocalGameNetwork::reset() {
  // Moving the object out leaves the shared pointer null before the prompt is dismissed, so a
  // shared() call from then on makes a new network. The old one lives until this function returns.
  std::unique_ptr<LocalGameNetwork> leaving = std::move(instance());
  if (leaving && leaving->isPromptOpen()) leaving->m_signInScreen->dismiss();
}

// The settings for the player and the sign-in state are read only here; a later change to them
// takes effect after reset().
LocalGameNetwork::LocalGameNetwork() {
  const ServiceSettings& settings = serviceSettings();
  m_localPlayer.playerId = FrameworkWrapper::getUniqueInstallationID();
  m_localPlayer.alias = settings.gameNetworkAlias;
  m_localPlayer.displayName = settings.gameNetworkDisplayName;
  m_authenticated = !settings.gameNetworkSignedOut;
}

std::string LocalGameNetwork::storePath() {
  const std::string& configured = serviceSettings().gameNetworkStoreFile;
  return configured.empty() ? gx::GxFileUtils::sharedFileUtils()->getWritablePath() + kStoreFileName : configured;
}

const GameNetworkPlayer& LocalGameNetwork::getLocalPlayer() { return m_localPlayer; }

bool LocalGameNetwork::isAuthenticated() { return m_authenticated; }

void LocalGameNetwork::setAuthenticateHandler(AuthenticateHandler handler) {
  m_authenticateHandler = std::move(handler);
  // Without a handler, with a player already signed in, or with a prompt still on screen, the call
  // only replaces the kept handler and calls nobody.
  if (!m_authenticateHandler || m_authenticated || isPromptOpen()) return;
  SignInPrompt* prompt = SignInPrompt::create(m_localPlayer.alias, [this](bool signIn) { answerSignIn(signIn); });
  if (!prompt) {
    // Nowhere to ask: as if the player had said no.
    m_authenticateHandler(nullptr, std::string(kSignInCancelled));
    return;
  }
  m_signInScreen = prompt;
  // Called through a copy, because the handler may itself call setAuthenticateHandler(), and that
  // would replace the function object while it is running.
  AuthenticateHandler current = m_authenticateHandler;
  current(prompt, std::nullopt);
}

bool LocalGameNetwork::isPromptOpen() const {
  // The pointer is not retained and may outlive its screen, so it is only compared by
  // isShownScreen() and must not be dereferenced before that says true.
  return m_signInScreen && GameNetworkScreen::isShownScreen(m_signInScreen);
}

void LocalGameNetwork::answerSignIn(bool signedIn) {
  // Set before the handler runs, so that a handler asking isAuthenticated() already sees the new
  // state.
  if (signedIn) m_authenticated = true;
  // Called by the prompt itself, which is alive.
  GameNetworkScreen* prompt = m_signInScreen;
  // Cleared before the handler is called, so the answered prompt no longer counts as open and a
  // handler installed after a cancel can bring up a new one.
  m_signInScreen = nullptr;
  if (prompt) prompt->dismiss();
  // A copy: the handler may install another.
  AuthenticateHandler handler = m_authenticateHandler;
  if (!handler) return;
  if (signedIn)
    handler(nullptr, std::nullopt);
  else
    handler(nullptr, std::string(kSignInCancelled));
}

GameNetworkStore& LocalGameNetwork::store() {
  if (m_store) return *m_store;
  // Filled before the file is read, so every path below returns a valid store; a missing file
  // leaves it empty without being a problem.
  m_store.emplace();
  const std::string path = storePath();
  std::string text;
  bool exists = false;
  std::string problem;
  if (!readWhole(path, text, exists))
    problem = "it cannot be read";
  else if (exists && !parseGameNetworkStore(text, *m_store, problem))
    m_store.emplace();
  if (problem.empty()) return *m_store;
  // Kept for a look, never deleted; the network starts empty.
  const std::string aside = path + ".damaged";
  std::error_code error;
  std::filesystem::rename(path, aside, error);
  gx::engineLog("Game network: the store %s is damaged (%s); it was set aside as %s and the network starts empty",
                path.c_str(), problem.c_str(), aside.c_str());
  return *m_store;
}

// Expects store() to have been called already, since it assigns through m_store at the end. The
// order keeps memory and file in step: a leaderboard id of 300 bytes, for example, fails the
// read-back, and neither the file nor m_store has been touched.
std::optional<std::string> LocalGameNetwork::save(const GameNetworkStore& changed) {
  const std::string path = storePath();
  const std::string text = writeGameNetworkStore(changed);
  // A store the next start could not read would be set aside whole: refuse the change instead.
  GameNetworkStore readBack;
  std::string problem;
  if (!parseGameNetworkStore(text, readBack, problem))
    return "The game network's store would not read back: " + problem + ".";
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A failure to make the folder is not reported here; the write that follows then fails and gives
  // the error.
  if (!folder.empty()) std::filesystem::create_directories(folder, error);
  if (!gx::gxWriteFileAtomically(path, text.data(), text.size()))
    return std::string("The game network's store could not be written.");
  *m_store = changed;
  return std::nullopt;
}

std::optional<std::string> LocalGameNetwork::reportScore(const std::string& leaderboardId, int64_t value) {
  if (!m_authenticated) return std::string(kNotSignedIn);
  GameNetworkStore changed = store();
  std::map<std::string, GameNetworkScore>& scores = changed.leaderboards[leaderboardId];
  auto previous = scores.find(m_localPlayer.playerId);
  // The better score stays; a report of an equal or lower one changes nothing.
  if (previous != scores.end() && previous->second.value >= value) return save(changed);
  // Reached only for a first score or a better one. With 500 stored, a report of 500 has already
  // returned above, keeping the old alias and date, while 501 replaces all the fields.
  GameNetworkScore& score = scores[m_localPlayer.playerId];
  score.playerId = m_localPlayer.playerId;
  score.name = m_localPlayer.alias;
  score.value = value;
  score.date = wallClockNow();
  return save(changed);
}

std::optional<std::string> LocalGameNetwork::loadScores(const LeaderboardQuery& query, LeaderboardResult& result) {
  result = LeaderboardResult();
  if (!m_authenticated) return std::string(kNotSignedIn);
  const GameNetworkStore& stored = store();
  auto board = stored.leaderboards.find(query.leaderboardId);
  // A leaderboard nobody has scored on is an empty result, not an error.
  if (board == stored.leaderboards.end()) return std::nullopt;
  const double now = wallClockNow();
  std::vector<GameNetworkScore> ranked;
  for (const auto& [playerId, score] : board->second)
    if (withinWindow(score, query.timeScope, now)) ranked.push_back(score);
  // Being stable, the sort leaves equal scores in the map's order, which is by player id, so ranks
  // do not change between calls.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const GameNetworkScore& a, const GameNetworkScore& b) { return a.value > b.value; });
  // Searched in the whole ranked list before the range is cut, so the player's own score is
  // returned even when its rank is outside the range. A score outside the time window is not
  // found.
  for (const GameNetworkScore& score : ranked)
    if (score.playerId == m_localPlayer.playerId) result.localPlayerScore = score;
  // Only the local player plays here, so every player scope reads the same list.
  const size_t first = static_cast<size_t>(std::max(1, query.rangeStart) - 1);
  // Ranks start at 1 and indexes at 0: rangeStart 3 with rangeLength 2 gives first 2 and count 2,
  // so indexes 2 and 3 are copied. A start below 1 reads as 1 and a negative length as 0.
  const size_t count = static_cast<size_t>(std::max(0, query.rangeLength));
  for (size_t i = first; i < ranked.size() && i - first < count; ++i) result.scores.push_back(ranked[i]);
  return std::nullopt;
}

std::vector<std::string> LocalGameNetwork::getLeaderboardIds() {
  std::vector<std::string> ids;
  for (const auto& entry : store().leaderboards) ids.push_back(entry.first);
  return ids;
}

std::vector<GameNetworkPlayer> LocalGameNetwork::loadPlayers(const std::vector<std::string>& playerIds) {
  std::vector<GameNetworkPlayer> players;
  // The result has at most one player, however often the id is repeated in the request.
  if (std::find(playerIds.begin(), playerIds.end(), m_localPlayer.playerId) != playerIds.end())
    players.push_back(m_localPlayer);
  return players;
}

std::optional<std::string> LocalGameNetwork::loadAchievements(std::map<std::string, double>& achievements) {
  achievements.clear();
  if (!m_authenticated) return std::string(kNotSignedIn);
  achievements = store().achievements;
  return std::nullopt;
}

std::optional<std::string> LocalGameNetwork::reportAchievements(const std::map<std::string, double>& percentages) {
  if (!m_authenticated) return std::string(kNotSignedIn);
  GameNetworkStore changed = store();
  for (const auto& [achievement, percent] : percentages) {
    const double held = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
    // Indexing gives a new achievement 0, and max() then keeps the higher value: with 60 kept, a
    // report of 40 leaves 60 and one of 75 stores 75.
    double& kept = changed.achievements[achievement];
    kept = std::max(kept, held);
  }
  // One save for the whole map, so either all the reported percentages are kept or none.
  return save(changed);
}

std::optional<std::string> LocalGameNetwork::loadPhoto(const std::string& playerId, std::vector<unsigned char>& pixels,
                                                       int& width, int& height) {
  pixels.clear();
  width = height = 0;
  if (playerId != m_localPlayer.playerId) return std::string("The player is not known to the game network.");
  gx::GxImage* image = new gx::GxImage();
  const bool read = image->initWithImageFile(kPlayerPicture);
  if (read && image->getData() && image->getWidth() > 0 && image->getHeight() > 0) {
    width = image->getWidth();
    height = image->getHeight();
    const unsigned char* data = image->getData();
    // The pixels are copied at 4 bytes each while the image still owns them; release() must come
    // after. Widening to size_t before multiplying keeps a large picture from overflowing int.
    pixels.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  }
  image->release();
  // Empty pixels stand for each way the picture can fail: not read, no data, or no area.
  if (pixels.empty()) return std::string("The player's picture could not be read.");
  return std::nullopt;
}

}  // namespace zqplatform
