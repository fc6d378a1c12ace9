#ifndef ZQPLATFORM_GAMENETWORKSTORE_H
#define ZQPLATFORM_GAMENETWORKSTORE_H

#include <cstdint>
#include <map>
#include <string>

namespace zqplatform {

/// A player's best score on one leaderboard of the local game network.
struct GameNetworkScore {
  std::string playerId;
  /// The player's alias when the score was reported.
  std::string name;
  int64_t value = 0;
  /// When it was reported, in seconds since 1970.
  double date = 0;
};

/// Everything the local game network keeps on this computer: scores per leaderboard and the
/// progress of each achievement. Kept in one JSON file:
///   {"version": 1,
///    "leaderboards": {"<leaderboard>": [{"player": "...", "name": "...", "score": 12,
///                                         "date": 1700000000}]},
///    "achievements": {"<achievement>": 75.5}}
struct GameNetworkStore {
  /// Leaderboard id to player id to the player's best score.
  std::map<std::string, std::map<std::string, GameNetworkScore>> leaderboards;
  /// Achievement id to percent complete, 0 to 100.
  std::map<std::string, double> achievements;
};

/// Reads a store from its file's text. False, with `error` set and the store empty, for a text
/// that does not fit: no JSON object, another version, wrong types, texts over 256 bytes, more
/// than 1000 leaderboards, players per leaderboard or 10000 achievements, a player listed twice
/// on a leaderboard, a negative or non-finite date, a percentage outside 0 to 100.
bool parseGameNetworkStore(const std::string& text, GameNetworkStore& store, std::string& error);

/// The file's text; parseGameNetworkStore reads it back as it was (percentages are held to 0
/// to 100 and dates to 0 or later first).
std::string writeGameNetworkStore(const GameNetworkStore& store);

}  // namespace zqplatform

#endif
