/*
 * Turns a GameNetworkStore into its JSON text and back. Reading goes from the root object down
 * through leaderboards to single scores, then to achievements; each reader checks a value before
 * converting it, fills the store as it goes and stops at the first problem, which it describes in
 * the error text. Writing clamps numbers into the ranges that reading accepts, but does not check
 * text lengths or entry counts, so a caller that must be able to read the result again has to
 * parse it first.
 */
#include "framework/services/social/platform/GameNetworkStore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace zqplatform {

namespace {

using Json = nlohmann::json;

constexpr int kVersion = 1;
// Counted in bytes, not characters, so a name in a multi-byte script reaches the limit with fewer
// letters.
constexpr size_t kMaxTextBytes = 256;
constexpr size_t kMaxLeaderboards = 1000;
constexpr size_t kMaxScoresPerLeaderboard = 1000;
constexpr size_t kMaxAchievements = 10000;

bool fits(const std::string& text) { return text.size() <= kMaxTextBytes; }

bool readText(const Json& object, const char* key, std::string& into, std::string& error) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string() || !fits(found->get_ref<const std::string&>())) {
    error = std::string("\"") + key + "\" must be a text of at most 256 bytes";
    return false;
  }
  into = found->get<std::string>();
  return true;
}

// The order matters: each field is looked up and its type checked before get() converts it,
// because get() throws on a mismatched type.
bool readScore(const Json& item, GameNetworkScore& score, std::string& error) {
  if (!item.is_object()) {
    error = "a score is not an object";
    return false;
  }
  if (!readText(item, "player", score.playerId, error) || !readText(item, "name", score.name, error)) return false;
  auto value = item.find("score");
  // The JSON library holds a non-negative integer as unsigned, so a value such as
  // 9223372036854775808 passes the integer check although it does not fit int64_t; the comparison
  // with the signed maximum refuses it. A number with a fraction or exponent, even 12.0, is stored
  // as floating point and is refused too.
  if (value == item.end() || !value->is_number_integer() ||
      (value->is_number_unsigned() &&
       value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))) {
    error = "\"score\" must be a whole number of 64 bits";
    return false;
  }
  score.value = value->get<int64_t>();
  auto date = item.find("date");
  if (date == item.end() || !date->is_number() || !std::isfinite(date->get<double>()) || date->get<double>() < 0) {
    error = "\"date\" must be a number of seconds since 1970";
    return false;
  }
  score.date = date->get<double>();
  return true;
}

bool readLeaderboards(const Json& root, GameNetworkStore& store, std::string& error) {
  auto boards = root.find("leaderboards");
  if (boards == root.end() || !boards->is_object() || boards->size() > kMaxLeaderboards) {
    error = "\"leaderboards\" must be an object of at most 1000 leaderboards";
    return false;
  }
  for (auto board = boards->begin(); board != boards->end(); ++board) {
    if (!fits(board.key()) || !board->is_array() || board->size() > kMaxScoresPerLeaderboard) {
      error = "leaderboard \"" + board.key().substr(0, kMaxTextBytes) + "\" must be a list of at most 1000 scores";
      return false;
    }
    // Indexing creates the entry even when the list is empty, so a leaderboard without scores
    // survives a read.
    std::map<std::string, GameNetworkScore>& scores = store.leaderboards[board.key()];
    for (const Json& item : *board) {
      GameNetworkScore score;
      if (!readScore(item, score, error)) return false;
      // emplace leaves an existing entry alone and returns false in second, which is how a
      // repeated player id is noticed.
      if (!scores.emplace(score.playerId, score).second) {
        error = "a player is listed twice on leaderboard \"" + board.key() + "\"";
        return false;
      }
    }
  }
  return true;
}

bool readAchievements(const Json& root, GameNetworkStore& store, std::string& error) {
  auto achievements = root.find("achievements");
  if (achievements == root.end() || !achievements->is_object() || achievements->size() > kMaxAchievements) {
    error = "\"achievements\" must be an object of at most 10000 achievements";
    return false;
  }
  for (auto achievement = achievements->begin(); achievement != achievements->end(); ++achievement) {
    // is_number() has to come first: the && chain then keeps get<double>() from being called on a
    // string or object, where it would throw.
    const bool isPercent = achievement->is_number() && std::isfinite(achievement->get<double>()) &&
                           achievement->get<double>() >= 0 && achievement->get<double>() <= 100;
    if (!fits(achievement.key()) || !isPercent) {
      error = "achievement \"" + achievement.key().substr(0, kMaxTextBytes) + "\" must be a percentage of 0 to 100";
      return false;
    }
    store.achievements[achievement.key()] = achievement->get<double>();
  }
  return true;
}

bool readStore(const std::string& text, GameNetworkStore& store, std::string& error) {
  // With exceptions turned off, malformed text gives a discarded value, which the next check turns
  // into an ordinary error.
  const Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "not a JSON object";
    return false;
  }
  auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion) {
    error = "\"version\" must be 1";
    return false;
  }
  return readLeaderboards(root, store, error) && readAchievements(root, store, error);
}

}  // namespace

// The store is emptied before reading so old entries cannot mix with new ones, and again after a
// failure because the readers may already have added some boards or achievements.
bool parseGameNetworkStore(const std::string& text, GameNetworkStore& store, std::string& error) {
  store = GameNetworkStore();
  if (readStore(text, store, error)) return true;
  store = GameNetworkStore();
  return false;
}

std::string writeGameNetworkStore(const GameNetworkStore& store) {
  // Created explicitly as an object: a default Json value is null, and an empty store would then
  // be written as null, which readLeaderboards refuses.
  Json boards = Json::object();
  for (const auto& [board, scores] : store.leaderboards) {
    Json list = Json::array();
    for (const auto& [playerId, score] : scores)
      list.push_back({{"player", playerId}, {"name", score.name}, {"score", score.value},
                      {"date", std::isfinite(score.date) ? std::max(0.0, score.date) : 0.0}});
    boards[board] = std::move(list);
  }
  Json achievements = Json::object();
  for (const auto& [achievement, percent] : store.achievements)
    achievements[achievement] = std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0;
  const Json root = {{"version", kVersion}, {"leaderboards", std::move(boards)}, {"achievements", std::move(achievements)}};
  // Invalid UTF-8 in a text is replaced rather than thrown about.
  return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace zqplatform
