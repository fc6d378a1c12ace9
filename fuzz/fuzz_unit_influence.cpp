// A unit's influence grids read from its component chunk, as a loaded battle restores them (task
// 5 with the unit's save state). The input is a whole unit record or component chunk when it
// frames as one; otherwise it is split at "--\n" into the payloads of a chunk 11 and a chunk 12
// under a component chunk. Grids that read must save with the unit and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "GxDirector.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxSharedPtr.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitInfluenceComponent.h"
#include "units/UnitSaveState.h"

namespace {

vorrak::LevelData s_level;
vorrak::Unit* s_reader = nullptr;
vorrak::Unit* s_copy = nullptr;

/// The save state to restore from; false for a unit record that is refused.
bool stateOf(const std::string& bytes, vorrak::UnitSaveState& state) {
  std::istringstream framed(bytes);
  vorrak::DataChunk* record = vorrak::DataChunk::read(framed);
  if (record && record->getType() == vorrak::kUnitChunk) return state.fromDataChunk(record);
  if (record) {
    state.componentChunk = gx::gxShared(record);
    return true;
  }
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
  state.componentChunk = gx::gxShared(states);
  return true;
}

void restore(vorrak::Unit* unit, vorrak::UnitSaveState& state) {
  unit->executeTask(vorrak::UnitStorageTaskData(vorrak::OBJECT_TASK_LOAD, &state));
}

const vorrak::UnitInfluenceComponent& gridsOf(vorrak::Unit* unit) {
  return *vorrak::UnitInfluenceComponent::getFrom(unit);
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

vorrak::Unit* makeWatcher() {
  vorrak::Unit* unit = vorrak::Unit::create(false);
  unit->retain();
  unit->addComponent(vorrak::UnitInfluenceComponent::create(unit, 0, vorrak::UnitInfluenceComponent::kName));
  return unit;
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
  vorrak::UnitSaveState state;
  if (stateOf(std::string(reinterpret_cast<const char*>(data), size), state)) {
    restore(s_reader, state);
    vorrak::UnitSaveState saved = s_reader->getSaveState();
    restore(s_copy, saved);
  }
  if (!sameGrid(gridsOf(s_reader).getAllyMap(), gridsOf(s_copy).getAllyMap()) ||
      !sameGrid(gridsOf(s_reader).getEnemyMap(), gridsOf(s_copy).getEnemyMap())) {
    __builtin_trap();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
