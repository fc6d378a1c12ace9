#ifndef VORRAK_BATTLE_ARENALOCATIONDATA_H
#define VORRAK_BATTLE_ARENALOCATIONDATA_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/FixedLocationData.h"

namespace vorrak {

/// One arena: a row of "data/arena/arena_table.csv". The world map's location list holds the
/// arenas after the fixed locations.
class ArenaLocationData : public FixedLocationData {
 public:
  using Handle = std::shared_ptr<ArenaLocationData>;

  /// Replaces the list with the arenas of the table; false, with an empty list, when the file is
  /// missing or empty. A row with fewer than 8 fields or no id is skipped with a log line.
  static bool loadTable();
  /// Replaces the list with the arenas of a table's text.
  static void readTableText(const std::string& text);
  static const std::vector<Handle>& getAll();
  /// The arenas whose difficulty level is at most `level`, and the tutorial arenas.
  static std::vector<Handle> getForLevel(int32_t level);

  /// True when the profile has the arena unlocked, or when a campaign is under way (which then
  /// unlocks it).
  static bool isArenaUnlocked();
  /// Switches the profile's arena on or off; switching on marks the arenas of the player's
  /// level as new.
  static void setArenaUnlocked(bool unlocked);
  /// Marks the arena as new, or not, in the player profile.
  void setNew(bool isNew) const;
  bool isNew() const;

  /// "data/arena/" + the quest file, or empty.
  std::string getQuestFilePath() const override;

  int32_t getEntryFee() const { return m_entryFee; }
  const std::string& getRewardTable() const { return m_rewardTable; }
  /// The encounter table's file name under "data/arena/".
  const std::string& getEncounterTableFile() const { return m_encounterTableFile; }
  const std::string& getExtraText() const { return m_extraText; }

 private:
  static void parseRow(const std::vector<std::string>& fields);

  std::string m_extraText;
  std::string m_encounterTableFile;
  std::string m_rewardTable;
  int32_t m_entryFee = 0;
};

}  // namespace vorrak

#endif
