// A unit's influence grids read from its component chunk, as a loaded battle restores them. The
// input is a whole component chunk when it frames as one; otherwise it is split at "--\n" into
// the payloads of a chunk 11 and a chunk 12 under a component chunk. Grids that read must write
// out and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"
#include "units/Unit.h"
#include "units/UnitInfluenceComponent.h"

namespace {

vorrak::LevelData s_level;
vorrak::UnitInfluenceComponent* s_reader = nullptr;
vorrak::UnitInfluenceComponent* s_copy = nullptr;

vorrak::DataChunk* componentChunkOf(const std::string& bytes) {
  std::istringstream framed(bytes);
  if (vorrak::DataChunk* record = vorrak::DataChunk::read(framed)) return record;
  vorrak::DataChunk* states = vorrak::DataChunk::create(vorrak::kComponentStatesChunk, 0);
  const size_t cut = bytes.find("--\n");
  vorrak::DataChunk* first = vorrak::DataChunk::create(vorrak::kUnitInfluenceMapChunk, 0);
  first->setPayload(bytes.substr(0, cut));
  states->addChild(first);
  if (cut != std::string::npos) {
    vorrak::DataChunk* second = vorrak::DataChunk::create(vorrak::kUnitSecondInfluenceMapChunk, 0);
    second->setPayload(bytes.substr(cut + 3));
    states->addChild(second);
  }
  return states;
}

bool sameGrid(const vorrak::InfluenceMap& a, const vorrak::InfluenceMap& b) {
  for (int x = 0; x < a.getWidth(); ++x) {
    for (int y = 0; y < a.getHeight(); ++y) {
      const float cellA = a.get({x, y});
      const float cellB = b.get({x, y});
      if (std::memcmp(&cellA, &cellB, sizeof cellA) != 0) return false;
    }
  }
  return a.getCounter() == b.getCounter();
}

vorrak::UnitInfluenceComponent* makeWatcher() {
  vorrak::Unit* unit = vorrak::Unit::create(false);
  unit->retain();
  auto* component = vorrak::UnitInfluenceComponent::create(unit, 0, vorrak::UnitInfluenceComponent::kName);
  unit->addComponent(component);
  return component;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  gx::GxDirector::sharedDirector();
  // A 4 x 3 map, so that a grid of its size is read cell by cell.
  vorrak::levelStores().tileTypes.resize(1);
  s_level.width = 4;
  s_level.height = 3;
  s_level.tileWidth = 64;
  s_level.tileHeight = 20;
  s_level.tileGrid.assign(12, 0);
  vorrak::HexMap::create(nullptr, &s_level, nullptr, {}, nullptr, true, nullptr)->retain();
  s_reader = makeWatcher();
  s_copy = makeWatcher();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  s_reader->readChunks(componentChunkOf(std::string(reinterpret_cast<const char*>(data), size)));
  vorrak::DataChunk* written = vorrak::DataChunk::create(vorrak::kComponentStatesChunk, 0);
  s_reader->writeChunks(written);
  s_copy->readChunks(written);
  if (!sameGrid(s_reader->getAllyMap(), s_copy->getAllyMap()) ||
      !sameGrid(s_reader->getEnemyMap(), s_copy->getEnemyMap())) {
    __builtin_trap();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
