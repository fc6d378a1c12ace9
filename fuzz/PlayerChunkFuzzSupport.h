// Shared by the player-record targets: a 4 x 3 map, a chunk tree built from the input, and the
// comparison of a player read from it with the same player saved and read again.
#ifndef VORRAK_FUZZ_PLAYERCHUNKFUZZSUPPORT_H
#define VORRAK_FUZZ_PLAYERCHUNKFUZZSUPPORT_H

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "ProfileFuzzSupport.h"
#include "battle/Player.h"
#include "battle/PlayerInfluenceComponent.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "data/InventoryManager.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"
#include "map/InfluenceMap.h"

namespace playerfuzz {

/// The input as a whole record when it frames as one; otherwise a record of the type whose
/// payload is the first part, with an inventory child of the second and a threat grid of the
/// third under a component-state child, so that every reader sees the bytes unguarded.
inline vorrak::DataChunk* treeOf(const std::string& bytes, uint16_t type) {
  std::istringstream framed(bytes);
  if (vorrak::DataChunk* record = vorrak::DataChunk::read(framed)) return record;
  const std::vector<std::string> parts = profilefuzz::splitParts(bytes);
  vorrak::DataChunk* root = vorrak::DataChunk::create(type, 0);
  root->setPayload(parts[0]);
  if (parts.size() > 1) {
    vorrak::DataChunk* inventory = vorrak::DataChunk::create(vorrak::kInventoryChunk, 0);
    inventory->setPayload(parts[1]);
    root->addChild(inventory);
  }
  if (parts.size() > 2) {
    vorrak::DataChunk* states = vorrak::DataChunk::create(vorrak::kComponentStatesChunk, 0);
    vorrak::DataChunk* grid = vorrak::DataChunk::create(vorrak::kPlayerInfluenceMapChunk, 0);
    grid->setPayload(parts[2]);
    states->addChild(grid);
    root->addChild(states);
  }
  return root;
}

inline bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool sameGrid(const vorrak::InfluenceMap& a, const vorrak::InfluenceMap& b) {
  if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight() || a.getCounter() != b.getCounter()) return false;
  for (int x = 0; x < a.getWidth(); ++x) {
    for (int y = 0; y < a.getHeight(); ++y) {
      if (!sameFloat(a.get({x, y}), b.get({x, y}))) return false;
    }
  }
  return true;
}

inline bool sameState(vorrak::Player* a, vorrak::Player* b) {
  return sameGrid(a->getInfluenceComponent()->getInfluenceMap(), b->getInfluenceComponent()->getInfluenceMap()) &&
         a->getFactionId() == b->getFactionId() && sameFloat(a->getCameraX(), b->getCameraX()) &&
         sameFloat(a->getCameraY(), b->getCameraY()) && sameFloat(a->getCameraZoom(), b->getCameraZoom()) &&
         a->getAutoBeginTurn() == b->getAutoBeginTurn() && a->getForeignUnitsRemoved() == b->getForeignUnitsRemoved() &&
         a->getSavedStringsA() == b->getSavedStringsA() && a->getSavedStringsB() == b->getSavedStringsB() &&
         a->getInventory()->getCounts() == b->getInventory()->getCounts();
}

/// The profile sandbox, the director and a 4 x 3 map, so that a grid of its size is read cell
/// by cell.
inline void setUp() {
  static vorrak::LevelData level;
  profilefuzz::setUp();
  gx::GxDirector::sharedDirector();
  vorrak::levelStores().tileTypes.resize(1);
  level.width = 4;
  level.height = 3;
  level.tileGrid.assign(12, 0);
  vorrak::HexMap::create(nullptr, &level, nullptr, {}, nullptr, true, nullptr)->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
}

}  // namespace playerfuzz

#endif
