#include "worldmap/LocationRestore.h"

#include "core/DataChunk.h"
#include "worldmap/Location.h"
#include "worldmap/WorldMapLayer.h"

namespace vorrak {

RestoredLocation restoreLocation(WorldMapLayer* layer, DataChunk* chunk) {
  RestoredLocation restored;
  if (!layer || !chunk) return restored;
  DataChunkInputStream& in = *chunk->getInputStream();
  const std::string name = in.readString();
  restored.location = layer->findLocationByName(name);
  if (!restored.location) {
    const int kind = in.readShort();
    const int difficultyIndex = in.readShort();
    WorldMapLocationData data;
    data.load(in);
    restored.location = Location::create(layer, data, kind);
    if (!restored.location) return restored;
    restored.location->setQuestGenerated(chunk->getVersion() != 0 && in.readShort() != 0);
    restored.location->setDifficultyIndex(difficultyIndex);
    restored.created = true;
  }
  restored.location->load(chunk, in, layer);
  return restored;
}

}  // namespace vorrak
