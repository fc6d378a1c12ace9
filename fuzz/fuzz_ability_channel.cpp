// A channelled cast's save chunk (45) restored onto a unit through its ability component, as a
// battle load does; a record the unit keeps must save and restore to the same bytes again. The
// input is the chunk's payload.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "abilities/AbilityComponent.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxSharedPtr.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/AbilityData.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitSaveState.h"

namespace {

vorrak::LevelData level;
vorrak::HexMap* map = nullptr;
vorrak::Unit* unit = nullptr;
vorrak::AbilityComponent* component = nullptr;

/// The unit's save with its channel chunk, or an empty string when it keeps no channel.
std::string savedChannel() {
  vorrak::UnitSaveState state;
  state.componentChunk = gx::gxShared(vorrak::DataChunk::create(vorrak::kComponentStatesChunk, 0));
  unit->executeTask(vorrak::UnitStorageTaskData(vorrak::OBJECT_TASK_SAVE, &state));
  vorrak::DataChunk* chunk = state.componentChunk->getChild(vorrak::kAbilityCastChunk);
  return chunk ? chunk->getPayload() : std::string();
}

void restore(const std::string& payload) {
  vorrak::UnitSaveState state;
  state.componentChunk = gx::gxShared(vorrak::DataChunk::create(vorrak::kComponentStatesChunk, 0));
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(vorrak::kAbilityCastChunk, 0);
  chunk->setPayload(payload);
  state.componentChunk->addChild(chunk);
  unit->executeTask(vorrak::UnitStorageTaskData(vorrak::OBJECT_TASK_LOAD, &state));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  vorrak::LevelStores& stores = vorrak::levelStores();
  stores.tileTypes.resize(1);
  stores.abilities = std::vector<vorrak::AbilityData>(2);
  stores.abilities[0].id = "storm";
  stores.abilities[1].id = "bolt";
  stores.units = std::vector<vorrak::UnitData>(1);
  stores.units[0].id = "knight";
  level.width = 4;
  level.height = 3;
  level.tileWidth = 64;
  level.tileHeight = 20;
  level.tileGrid.assign(12, 0);
  map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
  map->retain();
  unit = vorrak::Unit::create(false);
  unit->retain();
  component = vorrak::AbilityComponent::create(unit, 0, "ability_component");
  unit->addComponent(component);
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  restore(std::string(reinterpret_cast<const char*>(data), size));
  if (component->getChannelingInfo()) {
    const std::string saved = savedChannel();
    if (saved.empty() || !component->getChannelingInfo()->ability) __builtin_trap();
    restore(saved);
    if (savedChannel() != saved) __builtin_trap();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
