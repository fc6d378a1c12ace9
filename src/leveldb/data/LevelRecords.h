#ifndef VORRAK_DATA_LEVELRECORDS_H
#define VORRAK_DATA_LEVELRECORDS_H

#include <cstdint>
#include <string>
#include <vector>

#include "data/AbilityFormula.h"

namespace vorrak {

// The records of a campaign as the "CAMP" section stores them. The loader turns them into the
// level model (LevelData); the content compiler writes them.

/// The fields every layer record starts with.
struct LayerHeader {
  std::string name;  ///< "Tiles" and "Units" grid layers fill the level's grids
  int32_t kind = 0;  ///< 0 object layer, anything else grid layer
  int32_t zOrder = 0;
  int32_t value4 = 0;
  std::string text5;  ///< of a "Units" layer: the level's unit shader
  std::string shader;
  std::string requiredTag;
  std::vector<std::string> requiredTags;

  bool isGrid() const { return kind != 0; }
};

/// One cell of a "Units" layer; a negative definition index marks an empty cell.
struct UnitCell {
  int16_t definitionIndex = -1;
  int16_t playerIndex = -1;  ///< -1: the player of the definition's default faction
  int16_t unitValue = 0;
  std::string unitName;
};

/// An object of an object layer as stored: its name is an index into the layer's name table.
struct LevelObjectRecord {
  bool interactive = false;  ///< only in "SpineSkins" layers
  int32_t nameIndex = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t value4 = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t height = 0;
  int32_t offsetX2 = 0;
  int32_t offsetY2 = 0;
  std::string skin;
  std::string animation;
  // Interactable objects only.
  std::string text1;  ///< the object's script
  std::string text2;
  int32_t value1 = 0;
  int32_t iconIndex = -1;  ///< entry of "SpineSkins"; -1 the hand icon
  int32_t value3 = 0;
  int32_t value2 = 0;
  int32_t tileColumn = 0;
  int32_t tileRow = 0;
  int32_t value5 = 0;
  std::string text3;
  std::string text4;
  std::string text5;
  std::string text6;
  std::string text7;
};

/// A layer record: its header and, by kind and name, one of the bodies.
struct LevelLayerRecord {
  LayerHeader header;
  std::vector<int16_t> cells;           ///< grid layers but "Units": column by column
  std::vector<UnitCell> units;          ///< "Units": column by column
  std::vector<LevelObjectRecord> objects;  ///< object layers

  bool isSkeletonLayer() const { return !header.isGrid() && header.name == "SpineSkins"; }
};

struct SoundSpot {
  int32_t x = 0;  ///< column
  int32_t y = 0;  ///< row
  std::string filterName;
  std::string soundName;
  float range = 0.0f;
  bool looping = false;

  /// True when filterName is empty, the list is empty, or every entry's name equals filterName.
  template <class NamedList>
  bool matches(const NamedList& entries) const {
    if (filterName.empty()) return true;
    for (const auto& entry : entries) {
      if (entry.name != filterName) return false;
    }
    return true;
  }
};

struct LevelPoint {
  std::string name;
  int32_t x = 0;
  int32_t y = 0;
};

struct SpawnPoolEntry {
  int32_t column = 0;
  int32_t row = 0;
  int32_t minimumDifficulty = 0;
  int32_t maximumDifficulty = 0;  ///< 0: none
  int32_t value5 = 0;
  std::string text1;
  std::string text2;
  bool allowOccupied = false;
  std::string spawnListName;  ///< the last name the file lists; "" when none
};

struct SpawnPoolData {
  /// True when every tag is active (an empty list always is).
  template <class TagSet>
  bool isActive(const TagSet& active) const {
    for (const std::string& tag : tags) {
      if (active.count(tag) == 0) return false;
    }
    return true;
  }

  std::string name;
  bool alwaysPreload = false;
  int32_t value2 = 0;
  AbilityFormula count;
  std::vector<std::string> tags;  ///< lower-cased
  std::vector<SpawnPoolEntry> entries;
};

struct LevelPlayerSlot {
  int32_t cameraX = 0;
  int32_t cameraY = 0;
  int32_t controller = 0;  ///< 0 human, 1 neutral, 2 computer
  std::string factionId;
};

struct LevelVariant {
  template <class TagSet>
  bool isActive(const TagSet& active) const {
    for (const std::string& tag : tags) {
      if (active.count(tag) == 0) return false;
    }
    return true;
  }

  int32_t startColumn = 0;
  int32_t startRow = 0;
  std::string name;
  std::vector<std::string> tags;
};

/// A level as the database stores it.
struct LevelRecord {
  std::string levelId;
  std::string text2;
  int32_t width = 0;
  int32_t height = 0;
  std::string nameKey;
  std::string text7;
  std::string text8;
  std::vector<LevelLayerRecord> layers;
  std::vector<std::string> themes;
  std::string nextRules;
  std::string nextLevelId;
  std::vector<SoundSpot> soundSpots;
  std::vector<LevelPoint> points;
  std::vector<SpawnPoolData> spawnPools;
  std::vector<int32_t> encounters;
  std::vector<LevelPlayerSlot> playerSlots;
  std::vector<LevelVariant> variants;
};

/// A campaign record: its fields and its levels in order.
struct CampaignRecord {
  std::string id;
  std::string text2;
  bool firstOpen = true;  ///< stored as 0: the first level starts unlocked
  bool allOpen = false;   ///< stored as 1: every level starts unlocked
  std::string text3;
  std::string text4;
  std::string text5;
  int32_t value = 0;
  std::vector<LevelRecord> levels;
};

}  // namespace vorrak

#endif
