#ifndef VORRAK_WORLDMAP_LOCATION_H
#define VORRAK_WORLDMAP_LOCATION_H

#include <cstdint>
#include <string>

#include "battle/DifficultyData.h"
#include "nodes/GxNodeRGBA.h"
#include "worldmap/WorldMapLocationData.h"

namespace vorrak {

class DataChunk;
class DataChunkInputStream;
class WorldMapLayer;

/// A location node on the world map. So far its kind (2 is the location made for a random
/// encounter), its data and the values its save record restores.
class Location : public gx::GxNodeRGBA {
 public:
  explicit Location(int kind) : m_kind(kind) {}

  /// A new autoreleased location of the layer for the data; null when its init fails.
  static Location* create(WorldMapLayer* layer, const WorldMapLocationData& data, int kind);
  /// Restores the rest of the location from its record, the stream standing after the fields
  /// read before it, and the layer.
  virtual void load(DataChunk* record, DataChunkInputStream& stream, WorldMapLayer* layer) {}

  int getKind() const { return m_kind; }
  /// The location's name.
  const std::string& getId() const { return m_data.name; }
  const WorldMapLocationData& getData() const { return m_data; }
  /// The layer the location belongs to; not retained.
  WorldMapLayer* getLayer() const { return m_layer; }
  int32_t getDifficultyIndex() const { return m_difficultyIndex; }
  void setDifficultyIndex(int32_t index) { m_difficultyIndex = index; }
  bool isQuestGenerated() const { return m_questGenerated; }
  /// The difficulty of a world-map encounter here: three quarters of the level its first level
  /// entry and difficulty index give, with the offset index given.
  DifficultyData computeEncounterDifficulty(int offsetIndex = 1) const;
  void setQuestGenerated(bool generated) { m_questGenerated = generated; }

 private:
  int m_kind;
  WorldMapLocationData m_data;
  WorldMapLayer* m_layer = nullptr;  ///< not retained
  int32_t m_difficultyIndex = 0;
  bool m_questGenerated = false;
};

}  // namespace vorrak

#endif
