#ifndef VORRAK_WORLDMAP_LOCATION_H
#define VORRAK_WORLDMAP_LOCATION_H

#include <cstdint>
#include <string>
#include <vector>

#include "battle/DifficultyData.h"
#include "core/Coordinate.h"
#include "nodes/GxNodeRGBA.h"
#include "worldmap/GeneratedMapData.h"
#include "worldmap/LocationRecords.h"
#include "worldmap/WorldMapLocationData.h"

namespace vorrak {

class DataChunk;
class DataChunkInputStream;
class WorldMapLayer;

/// A location node on the world map. So far its kind (1 fixed, 2 random encounter, 3 world
/// event, 4 waypoint), its data, tile, generated record, quest overrides and the values its
/// save record restores.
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
  /// The world-map tile the location stands on.
  const Coordinate& getTile() const { return m_tile; }
  void setTile(const Coordinate& tile) { m_tile = tile; }
  /// The encounter or event record of kinds 2 and 3; null otherwise.
  const GeneratedMapData::Handle& getGeneratedData() const { return m_generatedData; }
  void setGeneratedData(const GeneratedMapData::Handle& data) { m_generatedData = data; }

  /// Appends a quest override; only the first one is in force.
  void addOverride(const std::string& overrideId, const std::string& map, int mode, int difficulty);
  /// After a won map: the first override goes when it is used up by winning (mode 0).
  void popOverride();
  /// Oldest first.
  const std::vector<LocationOverride>& getOverrides() const { return m_overrides; }

 private:
  int m_kind;
  WorldMapLocationData m_data;
  WorldMapLayer* m_layer = nullptr;  ///< not retained
  int32_t m_difficultyIndex = 1;
  bool m_questGenerated = false;
  Coordinate m_tile;
  GeneratedMapData::Handle m_generatedData;
  std::vector<LocationOverride> m_overrides;
};

}  // namespace vorrak

#endif
