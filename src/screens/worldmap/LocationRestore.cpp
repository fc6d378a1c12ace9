#include "worldmap/LocationRestore.h"

#include "base/GxLog.h"
#include "core/ChunkPayloadReader.h"
#include "core/DataChunk.h"
#include "worldmap/Location.h"
#include "worldmap/WorldMapLayer.h"

namespace vorrak {

namespace {

/// Whether the payload holds, after the name, a whole world-event record: kind 3, difficulty
/// index, data, (version 1) the quest flag, generated id, visibility, quest file, stamp and lock
/// conversation, and nothing more. A fixed location's record (no kind block) would otherwise
/// have its visibility read as the kind.
bool holdsWholeEventRecord(const DataChunk& chunk) {
  ChunkPayloadReader reader(chunk.getPayload());
  reader.readString();
  if (reader.readShort() != Location::kKindEvent) return false;
  reader.readShort();
  WorldMapLocationData data;
  data.load(reader.stream());
  if (chunk.getVersion() != 0) reader.readShort();
  reader.readShort();
  reader.readShort();
  reader.readString();
  reader.readShort();
  reader.readString();
  return !reader.failed() && reader.remaining() == 0;
}

}  // namespace

RestoredLocation restoreLocation(WorldMapLayer* layer, DataChunk* chunk) {
  RestoredLocation restored;
  if (!layer || !chunk) return restored;
  DataChunkInputStream& in = *chunk->getInputStream();
  const std::string name = in.readString();
  restored.location = layer->findLocationByName(name);
  if (!restored.location) {
    if (!holdsWholeEventRecord(*chunk)) {
      GXLOG("LocationRestore: the saved location '%s' is not on the map and holds no world event; it is skipped",
            name.c_str());
      return restored;
    }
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
