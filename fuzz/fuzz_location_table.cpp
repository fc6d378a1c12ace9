// The world map's location table and the arena table, read by lookup as the game reads them,
// with the rules files their rows name.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "GxFuzzFiles.h"
#include "battle/FixedLocationData.h"
#include "files/GxFileUtils.h"

namespace {
gxfuzz::MemoryFile* s_locations = nullptr;
gxfuzz::MemoryFile* s_arenas = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  std::filesystem::create_directories(gxfuzz::scratchFolder() + "data/arena");
  s_locations = new gxfuzz::MemoryFile("location_table.csv");
  s_arenas = new gxfuzz::MemoryFile("data/arena/arena_table.csv");
  gx::GxFileUtils::sharedFileUtils()->addSearchPath(gxfuzz::scratchFolder().c_str());
  return 0;
}

// The input is the location table, then (after the first 0 byte) the arena table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  s_locations->write(data, split);
  s_arenas->write(data + std::min(split + 1, size), size - std::min(split + 1, size));
  gx::GxFileUtils::sharedFileUtils()->purgeCachedEntries();
  vorrak::FixedLocationData::loadAll();
  for (const auto& location : vorrak::FixedLocationData::getAll()) {
    location->getQuestFilePath();
    location->getIconPath();
    location->getGameRules();
  }
  return 0;
}
