// The local game network's store file: JSON text to scores and achievement percentages; what
// it reads must write back as a store that reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/services/social/platform/GameNetworkStore.h"

namespace {

// Walks only a's entries, so the size checks are what make the comparison work both ways: with one
// player in a and the same player plus another in b, each lookup would succeed and the extra one
// would go unnoticed.
bool same(const zqplatform::GameNetworkStore& a, const zqplatform::GameNetworkStore& b) {
  if (a.achievements != b.achievements || a.leaderboards.size() != b.leaderboards.size()) return false;
  for (const auto& [board, scores] : a.leaderboards) {
    auto other = b.leaderboards.find(board);
    if (other == b.leaderboards.end() || other->second.size() != scores.size()) return false;
    for (const auto& [player, score] : scores) {
      auto match = other->second.find(player);
      if (match == other->second.end() || match->second.name != score.name || match->second.value != score.value ||
          match->second.date != score.date || match->second.playerId != score.playerId)
        return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zqplatform::GameNetworkStore store;
  std::string error;
  const bool read =
      zqplatform::parseGameNetworkStore(std::string(reinterpret_cast<const char*>(data), size), store, error);
  if (!read) {
    // A refused text must give a message and leave the store empty, so no half-read scores remain.
    if (error.empty() || !store.leaderboards.empty() || !store.achievements.empty()) __builtin_trap();
    return 0;
  }
  zqplatform::GameNetworkStore again;
  // The order matters: the stores are compared only once the second parse has succeeded, since
  // after a failure the second one holds nothing to compare.
  if (!zqplatform::parseGameNetworkStore(zqplatform::writeGameNetworkStore(store), again, error) || !same(store, again))
    __builtin_trap();
  return 0;
}
