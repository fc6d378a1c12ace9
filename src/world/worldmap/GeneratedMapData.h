#ifndef VORRAK_WORLDMAP_GENERATEDMAPDATA_H
#define VORRAK_WORLDMAP_GENERATEDMAPDATA_H

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/DifficultyData.h"
#include "battle/GameRules.h"
#include "core/ILocationData.h"

namespace vorrak {

class ChunkPayloadReader;
class DataChunkOutputStream;

/// Rows of one table chained into a sequence: only the row at the current index is offered,
/// and the index moves on after a battle at one of its locations.
class GeneratedMapDataGroup : public std::enable_shared_from_this<GeneratedMapDataGroup> {
 public:
  using Handle = std::shared_ptr<GeneratedMapDataGroup>;

  GeneratedMapDataGroup(int kind, std::string name, int currentIndex)
      : m_kind(kind), m_name(std::move(name)), m_currentIndex(currentIndex) {}
  virtual ~GeneratedMapDataGroup() = default;

  int getKind() const { return m_kind; }
  const std::string& getName() const { return m_name; }
  int getCurrentIndex() const { return m_currentIndex; }
  void setCurrentIndex(int index) { m_currentIndex = index; }
  /// The ids of its rows, in table order.
  const std::vector<int>& getIds() const { return m_ids; }
  void addId(int id) { m_ids.push_back(id); }
  /// The id of the row on offer: the one at the current index, the last one past the end, the
  /// first one for a negative index; 0 while the group has no rows.
  int getCurrentId() const;

 private:
  int m_kind;
  std::string m_name;
  int m_currentIndex;
  std::vector<int> m_ids;
};

/// A random encounter or a world event: one row of "encounter_table.csv" or "event_table.csv",
/// answering as a location so that popups, travel and the battle set-up treat it like one.
class GeneratedMapData : public ILocationData, public std::enable_shared_from_this<GeneratedMapData> {
 public:
  using Handle = std::shared_ptr<GeneratedMapData>;

  enum Kind : int { kKindNone = 0, kKindEncounter = 1, kKindEvent = 2 };
  static constexpr const char* kEncounterTable = "encounter_table.csv";
  static constexpr const char* kEventTable = "event_table.csv";

  /// Loads both tables into the cache (GeneratedMapDataCache) unless it already holds rows:
  /// the profile is made to exist first and its group progress taken over. False when a table
  /// cannot be read (a missing encounter table leaves the event table unread).
  static bool loadTables();
  /// The group block of the user save: u16 count, then kind (i16), name, current index (i16).
  static void saveState(DataChunkOutputStream& stream);
  /// Takes over the progress of the block's groups (see GeneratedMapDataCache::restoreGroups).
  /// A count the rest of the payload cannot hold, or a block cut short, changes nothing: false
  /// with one log line.
  static bool loadState(ChunkPayloadReader& reader);

  /// The stream record: id (i32), terrain (i16), map id, quest file, picture, overlay, name
  /// key, description key, icon, minimum and maximum level and kind (i16), u16 key count and
  /// the keys, starting player (i16). Rules and group are not stored.
  void write(DataChunkOutputStream& stream) const;
  /// Reads the record into this data (empty rules, no group). False, with one log line, when
  /// the record is cut short or its key count cannot fit the rest of the payload.
  bool read(ChunkPayloadReader& reader);
  /// False when a minimum is set and the difficulty's level is below it, or a maximum is set
  /// and the level is above it.
  bool fitsLevel(const DifficultyData& difficulty) const;

  std::string getLevelId() const override { return m_mapId; }
  /// "data/quests/ingame/" + the quest file name; empty when there is none.
  std::string getQuestFilePath() const override;
  /// Always empty.
  std::string getIconPath() const override { return std::string(); }
  /// The picture in "gfx/worldmap/worldmap_other_icons_graphics/"; empty when there is none.
  std::string getIconPath2() const override;
  /// The overlay picture in the same folder; empty when there is none.
  std::string getIconPath3() const override;
  int getValue3() const override { return m_startingPlayer; }
  std::set<std::string> getCharacterIds() const override { return m_keys; }
  std::string getNameKey() const override { return m_nameKey; }
  std::string getDescriptionKey() const override { return m_descriptionKey; }
  /// A default (computed) difficulty.
  DifficultyData getDifficulty() const override { return DifficultyData(); }
  const GameRules& getGameRules() const override { return m_rules; }

  int getId() const { return m_id; }
  void setId(int id) { m_id = id; }
  int getTerrain() const { return m_terrain; }
  void setTerrain(int terrain) { m_terrain = terrain; }
  void setLevelId(const std::string& id) { m_mapId = id; }
  const std::string& getQuestFileName() const { return m_questFileName; }
  void setQuestFileName(const std::string& name) { m_questFileName = name; }
  /// Loads the rules file (the default one for an empty name) into the row's rules.
  void loadRules(const std::string& name);
  /// The icon the map shows instead of the default event icon; empty for the default.
  const std::string& getIcon() const { return m_icon; }
  void setIcon(const std::string& icon) { m_icon = icon; }
  const std::string& getPicture() const { return m_picture; }
  void setPicture(const std::string& picture) { m_picture = picture; }
  const std::string& getOverlayPicture() const { return m_overlayPicture; }
  void setOverlayPicture(const std::string& picture) { m_overlayPicture = picture; }
  void setNameKey(const std::string& key) { m_nameKey = key; }
  void setDescriptionKey(const std::string& key) { m_descriptionKey = key; }
  /// 0: none.
  int getMinimumLevel() const { return m_minimumLevel; }
  int getMaximumLevel() const { return m_maximumLevel; }
  void setLevelRange(int minimum, int maximum);
  int getKind() const { return m_kind; }
  void setKind(int kind) { m_kind = kind; }
  void setKeys(const std::set<std::string>& keys) { m_keys = keys; }
  void setStartingPlayer(int player) { m_startingPlayer = player; }
  /// Null when the row stands alone.
  const GeneratedMapDataGroup::Handle& getGroup() const { return m_group; }
  void setGroup(const GeneratedMapDataGroup::Handle& group) { m_group = group; }

 private:
  int m_id = 0;
  int m_terrain = 0;
  std::string m_mapId;
  std::string m_questFileName;
  GameRules m_rules;
  std::string m_icon;
  std::string m_picture;
  std::string m_overlayPicture;
  std::string m_nameKey;
  std::string m_descriptionKey;
  int m_minimumLevel = 0;
  int m_maximumLevel = 0;
  int m_kind = kKindNone;
  std::set<std::string> m_keys;
  int m_startingPlayer = 0;
  GeneratedMapDataGroup::Handle m_group;
};

}  // namespace vorrak

#endif
