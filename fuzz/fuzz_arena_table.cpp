// The arena table's text, read into arena locations as the world map's loader reads it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "battle/ArenaLocationData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorrak::ArenaLocationData::readTableText(std::string(reinterpret_cast<const char*>(data), size));
  for (const auto& arena : vorrak::ArenaLocationData::getAll()) {
    const std::string encounters = arena->getGameRules().getProperties().getString("EncounterTable");
    if (arena->getId().empty() || encounters.compare(0, 11, "data/arena/") != 0) __builtin_trap();
  }
  return 0;
}
