// A battle map's saved record loaded onto a small map through the map's own load; a record
// that loads must save and load again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/GxAutoreleasePool.h"
#include "core/DataChunk.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"

namespace {

vorrak::LevelData level;
vorrak::HexMap* map = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  vorrak::levelStores().tileTypes.resize(4);
  level.width = 4;
  level.height = 3;
  level.tileWidth = 64;
  level.tileHeight = 20;
  level.tileGrid.assign(12, 1);
  map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
  map->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(vorrak::kHexMapChunk, 0);
  chunk->setPayload(std::string(reinterpret_cast<const char*>(data), size));
  if (map->load(*chunk)) {
    const std::string saved = map->save()->getPayload();
    vorrak::DataChunk* again = vorrak::DataChunk::create(vorrak::kHexMapChunk, 0);
    again->setPayload(saved);
    if (!map->load(*again) || map->save()->getPayload() != saved) __builtin_trap();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
