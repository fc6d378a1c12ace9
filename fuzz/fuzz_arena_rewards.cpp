// An arena reward table's text, read into reward entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "battle/ArenaRewardData.h"

// Parses the input as a reward table and traps on a kind outside 0 to 4 or a wave that the lookup
// cannot find again.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vorrak::ArenaRewardList rewards =
      vorrak::ArenaRewardLoaderTableFile::parseTable(std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& reward : rewards) {
    if (reward->kind < 0 || reward->kind > 4) __builtin_trap();
    // Wave 0 is exempt; other waves must be found.
    if (reward->wave != 0 && !vorrak::hasArenaRewardForWave(rewards, reward->wave)) __builtin_trap();
  }
  return 0;
}
