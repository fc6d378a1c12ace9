// A unit's saved record, with its component chunk, read and applied to a fresh unit on a small
// map; a record that is accepted must save and read again. The first byte is the chunk's version,
// the rest its payload.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/GxAutoreleasePool.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitSaveState.h"

namespace {

vorrak::LevelData level;
vorrak::HexMap* map = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::freopen("/dev/null", "w", stdout);
  vorrak::LevelStores& stores = vorrak::levelStores();
  stores.tileTypes.resize(2);
  // Both abilities must be in place before the knight takes their addresses below; resizing this
  // vector later would leave those pointers dangling.
  stores.abilities = std::vector<vorrak::AbilityData>(2);
  stores.abilities[0].id = "A";
  stores.abilities[1].id = "B";
  stores.buffs = std::vector<vorrak::BuffData>(1);
  stores.buffs[0].id = "b0";
  stores.units = std::vector<vorrak::UnitData>(1);
  vorrak::UnitData& knight = stores.units[0];
  knight.id = "knight";
  knight.unitClass = 6;
  knight.statFormulas[0] = vorrak::AbilityFormula("40");
  knight.abilities = {&stores.abilities[0], &stores.abilities[1]};
  level.width = 4;
  level.height = 3;
  level.tileWidth = 64;
  level.tileHeight = 20;
  // One entry for each cell of the 4 by 3 map; the value 1 stays below the two tile types made
  // above.
  level.tileGrid.assign(12, 1);
  map = vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr);
  // The map is shared by all inputs, so it needs a reference of its own to outlive the pool
  // emptied next.
  map->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vorrak::DataChunk* chunk = vorrak::DataChunk::create(vorrak::kUnitChunk, data[0]);
  chunk->setPayload(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  chunk->addChild(vorrak::DataChunk::create(vorrak::kComponentStatesChunk, 0));
  vorrak::UnitSaveState state;
  if (state.fromDataChunk(chunk)) {
    vorrak::Unit* unit = vorrak::Unit::create(false);
    // Index 0 is the knight, the only unit in the stores; it is set before the stats are
    // recalculated and the saved state is applied.
    unit->setDataIndex(0);
    unit->recalculateStats();
    unit->applySaveState(state);
    vorrak::UnitSaveState again;
    if (!again.fromDataChunk(unit->getSaveState().toDataChunk())) __builtin_trap();
    // Since the map outlives this input, the unit must give up its tiles and leave the scene
    // before teardown, or the next input would start on an occupied map.
    map->vacateTiles(unit);
    unit->getMapRepresentation()->removeFromParentAndCleanup(true);
    unit->teardown();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
