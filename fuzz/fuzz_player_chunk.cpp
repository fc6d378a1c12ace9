// A player chunk tree read through the neutral player's initFromChunk, as a loaded battle reads
// its players (see PlayerChunkFuzzSupport.h for the input's forms). A player that reads must save
// and read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PlayerChunkFuzzSupport.h"
#include "battle/NeutralPlayer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  playerfuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorrak::DataChunk* tree =
      playerfuzz::treeOf(std::string(reinterpret_cast<const char*>(data), size), vorrak::kNeutralPlayerChunk);
  vorrak::NeutralPlayer* player = vorrak::NeutralPlayer::createFromChunk(tree);
  vorrak::NeutralPlayer* again = vorrak::NeutralPlayer::createFromChunk(player->save());
  if (!playerfuzz::sameState(player, again)) __builtin_trap();
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
  return 0;
}
