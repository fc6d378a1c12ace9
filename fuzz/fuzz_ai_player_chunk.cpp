// The computer player's record (chunk 3) read as a loaded battle reads it, with its threat grid
// (chunk 13), and a unit's ally and enemy grids (chunks 11 and 12) read as its influence
// component reads them. The input is a framed record, or parts cut at "--\n": the player's
// payload, its inventory, its threat grid, then the two unit grids. Whatever reads must save and
// read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PlayerChunkFuzzSupport.h"
#include "battle/ai/AiPlayer.h"
#include "map/InfluenceMap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  playerfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  vorrak::AiPlayer* player = vorrak::AiPlayer::createFromChunk(playerfuzz::treeOf(bytes, vorrak::kAiPlayerChunk));
  vorrak::AiPlayer* again = vorrak::AiPlayer::createFromChunk(player->save());
  if (!playerfuzz::sameState(player, again)) __builtin_trap();
  const std::vector<std::string> parts = profilefuzz::splitParts(bytes);
  const uint16_t unitGrids[] = {vorrak::kUnitInfluenceMapChunk, vorrak::kUnitSecondInfluenceMapChunk};
  for (size_t i = 3; i < parts.size() && i < 5; ++i) {
    vorrak::DataChunk* chunk = vorrak::DataChunk::create(unitGrids[i - 3], 0);
    chunk->setPayload(parts[i]);
    vorrak::InfluenceMap grid(player->getMap());
    if (!grid.fromDataChunk(chunk)) continue;
    vorrak::InfluenceMap copy(player->getMap());
    if (!copy.fromDataChunk(grid.toDataChunk(unitGrids[i - 3])) || !playerfuzz::sameGrid(grid, copy)) __builtin_trap();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
