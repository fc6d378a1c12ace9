#ifndef VORRAK_DATA_LEVELDATA_H
#define VORRAK_DATA_LEVELDATA_H

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/LevelEnums.h"
#include "data/LevelLayer.h"
#include "data/LevelRecords.h"
#include "data/SheetPreload.h"
#include "data/WorldData.h"

namespace vorrak {

/// A unit standing on a level's "Units" layer.
struct UnitPlacement {
  int32_t column = 0;
  int32_t row = 0;
  int32_t unitDefinitionIndex = 0;
  std::string factionId;
  int32_t unitValue = 0;
  std::string unitName;
  int32_t playerIndex = -1;
  int32_t spare = -1;
};

/// A campaign and the ids of its levels in order.
struct CampaignData {
  static const std::vector<CampaignData>& getTable();
  /// The first campaign with that id, or null.
  static const CampaignData* find(const std::string& id);
  /// Destroys the campaigns from the last to the first.
  static void clearTable();

  std::string id;  ///< also its display text key
  std::string text2;
  bool firstOpen = false;
  bool allOpen = false;
  std::string text3;
  std::string text4;
  std::string text5;
  int32_t value = 1;
  std::vector<std::string> levelIds;
};

/// One level of the level database, and the database's process-wide operations.
class LevelData {
 public:
  using Handle = std::shared_ptr<LevelData>;

  LevelData() = default;
  virtual ~LevelData() = default;
  LevelData(const LevelData&) = delete;
  LevelData& operator=(const LevelData&) = delete;

  /// Reads one database file (resolved through the engine's file utilities) into the stores. A
  /// damaged file changes nothing and logs one line naming the section and record.
  static void loadAll(const std::string& path, NameTableSet& nameTables);
  /// The five files, in the order the boot scene loads them.
  static void loadAnimationsFile(NameTableSet& nameTables);
  static void loadTilesFile(NameTableSet& nameTables);
  static void loadCommonFile(NameTableSet& nameTables);
  static void loadLevelFile(NameTableSet& nameTables);
  static void loadUnitsFile(NameTableSet& nameTables);
  /// The five files above, in that order.
  static void loadAllFiles(NameTableSet& nameTables);
  /// Releases the level list and empties the campaign, unit, ability, faction and tile tables.
  static void clearAll();

  /// The first level with that id, or null.
  static Handle findLevel(const std::string& id);
  static const std::vector<Handle>& getLevels();
  /// The stored rectangle in points; an empty one, stored under the name, when there is none.
  static LevelRect getSkeletonBounds(const std::string& name);
  /// The sprite-sheet paths of the layers: "gfx/" + sheet name without ".xml", then "-hd".
  static void getSheetPaths(const std::vector<const LevelLayer*>& layers, SheetPreloadList& list);

  /// Builds a level from its record; names come from the name tables.
  static Handle create(const LevelRecord& record, const NameTableSet& nameTables, const std::string& campaignId,
                       bool unlocked);

  /// The level's first spawn pool of that name, or null.
  const SpawnPoolData* findSpawnPool(const std::string& name) const;
  /// True for the three special level ids (exact comparison).
  bool isSpecialMap() const;

  const std::string& getLevelId() const { return levelId; }
  const std::string& getNextLevelId() const { return nextLevelId; }
  const std::string& getCampaignId() const { return campaignId; }
  int32_t getWidth() const { return width; }
  int32_t getHeight() const { return height; }
  /// tileGrid[x][y]; callers keep 0 <= x < width and 0 <= y < height.
  int32_t getTileType(int32_t x, int32_t y) const { return tileGrid[static_cast<size_t>(x * height + y)]; }
  /// -1, or the index of the layer that marked the cell.
  int32_t getMarker(int32_t x, int32_t y) const;
  const std::vector<UnitPlacement>& getUnitPlacements() const { return unitPlacements; }
  const std::vector<LevelPlayerSlot>& getPlayerSlots() const { return playerSlots; }
  const std::vector<LevelVariant>& getVariants() const { return variants; }
  const std::string& getNameKey() const { return nameKey; }
  LevelRect getTileSize() const { return {0.0f, 0.0f, tileWidth, tileHeight}; }
  const std::vector<std::string>& getThemes() const { return themes; }
  const std::vector<SpawnPoolData>& getSpawnPools() const { return spawnPools; }
  const std::vector<SoundSpot>& getSoundSpots() const { return soundSpots; }
  const std::vector<LevelPoint>& getPoints() const { return points; }
  const std::string& getUnitShader() const { return unitShader; }
  const std::vector<std::unique_ptr<LevelLayer>>& getLayers() const { return layers; }

  std::vector<LevelPlayerSlot> playerSlots;
  std::vector<std::unique_ptr<LevelLayer>> layers;
  std::vector<LevelVariant> variants;
  bool unlocked = false;
  std::string levelId;
  std::string nextLevelId;
  std::string campaignId;
  std::string text2;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<UnitPlacement> unitPlacements;
  std::vector<int32_t> tileGrid;    ///< column by column; empty without a "Tiles" layer
  std::vector<int32_t> markerGrid;  ///< column by column; empty while no cell is marked
  std::string nameKey;
  std::string text7;
  std::string text8;
  float tileWidth = 72.0f;
  float tileHeight = 54.0f;
  std::vector<std::string> themes;
  std::vector<SpawnPoolData> spawnPools;
  std::vector<SoundSpot> soundSpots;
  std::vector<LevelPoint> points;
  std::string unitShader;
  std::string nextRules;
};

}  // namespace vorrak

#endif
