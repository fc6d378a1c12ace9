/*
 * Builds the neutral side from a faction and a name or from a saved chunk; setup and saving run
 * through Player, with only the chunk type chosen here.
 */
#include "battle/NeutralPlayer.h"

#include "core/ChunkTypes.h"
#include "core/DataChunk.h"

namespace vorrak {

NeutralPlayer* NeutralPlayer::create(const std::string& factionId, const std::string& name) {
  auto* player = new NeutralPlayer();
  // The view of the map starts at 0, 0.
  if (!player->initWithNames(factionId, name, std::string(), std::string(), 0, 0)) {
    delete player;
    return nullptr;
  }
  return gx::gxAutorelease(player);
}

NeutralPlayer* NeutralPlayer::createFromChunk(DataChunk* chunk) {
  auto* player = new NeutralPlayer();
  player->initFromChunk(chunk);
  return gx::gxAutorelease(player);
}

DataChunk* NeutralPlayer::save() { return saveAs(kNeutralPlayerChunk); }

}  // namespace vorrak
