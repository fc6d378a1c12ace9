// A player chunk tree read through the neutral player's initFromChunk, as a loaded battle reads
// its players. The input is a whole record when it frames as one; otherwise it is split at
// "--\n" into the player's payload, an inventory child's payload and a threat grid's payload
// (under a component-state child), so that every reader sees the bytes unguarded. A player that
// reads must save and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "ProfileFuzzSupport.h"
#include "core/DataChunk.h"
#include "core/InfluenceMap.h"
#include "core/NeutralPlayer.h"
#include "core/PlayerInfluenceComponent.h"
#include "data/InventoryManager.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "map/HexMap.h"

namespace {

vorrak::LevelData s_level;

vorrak::DataChunk* treeOf(const std::string& bytes) {
  std::istringstream framed(bytes);
  if (vorrak::DataChunk* record = vorrak::DataChunk::read(framed)) return record;
  const std::vector<std::string> parts = profilefuzz::splitParts(bytes);
  vorrak::DataChunk* root = vorrak::DataChunk::create(vorrak::kNeutralPlayerChunk, 0);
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

bool sameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameState(vorrak::Player* a, vorrak::Player* b) {
  const vorrak::InfluenceMap& gridA = a->getInfluenceComponent()->getInfluenceMap();
  const vorrak::InfluenceMap& gridB = b->getInfluenceComponent()->getInfluenceMap();
  for (int x = 0; x < gridA.getWidth(); ++x) {
    for (int y = 0; y < gridA.getHeight(); ++y) {
      if (!sameFloat(gridA.get({x, y}), gridB.get({x, y}))) return false;
    }
  }
  return a->getFactionId() == b->getFactionId() && sameFloat(a->getCameraX(), b->getCameraX()) &&
         sameFloat(a->getCameraY(), b->getCameraY()) && sameFloat(a->getCameraZoom(), b->getCameraZoom()) &&
         a->getAutoBeginTurn() == b->getAutoBeginTurn() && a->getForeignUnitsRemoved() == b->getForeignUnitsRemoved() &&
         a->getSavedStringsA() == b->getSavedStringsA() && a->getSavedStringsB() == b->getSavedStringsB() &&
         a->getInventory()->getCounts() == b->getInventory()->getCounts() && gridA.getCounter() == gridB.getCounter();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  profilefuzz::setUp();
  gx::GxDirector::sharedDirector();
  // A 4 x 3 map, so that a grid of its size is read cell by cell.
  vorrak::levelStores().tileTypes.resize(1);
  s_level.width = 4;
  s_level.height = 3;
  s_level.tileGrid.assign(12, 0);
  vorrak::HexMap::create(nullptr, &s_level, nullptr, {}, nullptr, true, nullptr)->retain();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorrak::DataChunk* tree = treeOf(std::string(reinterpret_cast<const char*>(data), size));
  vorrak::NeutralPlayer* player = vorrak::NeutralPlayer::createFromChunk(tree);
  vorrak::NeutralPlayer* again = vorrak::NeutralPlayer::createFromChunk(player->save());
  if (!sameState(player, again)) __builtin_trap();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
