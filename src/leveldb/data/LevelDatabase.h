#ifndef VORRAK_DATA_LEVELDATABASE_H
#define VORRAK_DATA_LEVELDATABASE_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/AbilityData.h"
#include "data/BuffEffectData.h"
#include "data/LevelData.h"
#include "data/LevelRecords.h"
#include "data/UnitData.h"
#include "data/WorldData.h"

namespace vorrak {

/// The sections of the database, in the only order a file may hold them.
enum class LevelSection { Sprites, Animations, Skeletons, Themes, Tiles, Auras, Buffs, Abilities, Factions,
                          Families, Units, SpawnLists, Campaigns, Count };

/// The four-letter tag of a section ("SPRT" ... "CAMP").
const char* levelSectionTag(LevelSection section);

/// The records of one database file, section by section as stored; a section the file does not
/// hold stays empty. Records are read in place and never copied (procs and references point at
/// them), so a content is moved as a whole.
struct LevelDatabaseContent {
  std::optional<std::vector<SpriteSheetRecord>> sprites;
  std::optional<std::vector<FrameAnimationData>> animations;
  std::optional<std::vector<SkeletonBoundsRecord>> skeletons;
  std::optional<std::vector<ThemeData>> themes;
  std::optional<std::vector<TileTypeData>> tiles;
  std::optional<std::vector<AuraData>> auras;
  std::optional<std::vector<BuffData>> buffs;
  std::optional<std::vector<AbilityData>> abilities;
  std::optional<std::vector<FactionData>> factions;
  std::optional<std::vector<UnitFamilyData>> families;
  std::optional<std::vector<UnitData>> units;
  std::optional<std::vector<UnitSpawnList>> spawnLists;
  std::optional<std::vector<CampaignRecord>> campaigns;

  bool has(LevelSection section) const;
};

/// The process-wide stores that the database fills.
struct LevelStores {
  std::map<std::string, FrameAnimationData> animations;
  std::map<std::string, LevelRect> skeletonBounds;
  std::vector<ThemeData> themes;
  std::vector<TileTypeData> tileTypes;
  std::vector<AuraData> auras;
  std::vector<BuffData> buffs;
  std::vector<AbilityData> abilities;
  std::map<std::string, FactionData> factions;
  std::vector<UnitFamilyData> families;
  std::vector<UnitData> units;
  std::vector<UnitSpawnList> spawnLists;
  std::vector<CampaignData> campaigns;
  std::vector<LevelData::Handle> levels;
};

/// The stores of the running game.
LevelStores& levelStores();

/// Reads a whole database file from memory. References resolve against the file's own earlier
/// sections, else against the stores. Returns "" on success, else one line naming the section and
/// record where the data stopped making sense. A tag that names no section, or one out of order,
/// ends the file quietly with what was read.
std::string parseLevelDatabase(const uint8_t* data, size_t size, const LevelStores& stores,
                               LevelDatabaseContent& content);

/// Replaces the stores of every section the content holds (consuming it) and the name tables
/// its sprite, animation and skeleton sections give; scale is the content scale factor.
void commitLevelDatabase(LevelDatabaseContent& content, LevelStores& stores, NameTableSet& nameTables, float scale);

/// Parses and, when the whole file is sound, commits; a damaged file changes nothing.
std::string loadLevelDatabase(const uint8_t* data, size_t size, LevelStores& stores, NameTableSet& nameTables,
                              float scale);

/// Writes the sections of the content that are listed, in order.
std::vector<uint8_t> writeLevelDatabase(const LevelDatabaseContent& content, const std::vector<LevelSection>& sections);

}  // namespace vorrak

#endif
