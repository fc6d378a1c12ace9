#ifndef VORRAK_CORE_FIXEDLOCATIONDATA_H
#define VORRAK_CORE_FIXEDLOCATIONDATA_H

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/DifficultyData.h"
#include "battle/GameRules.h"
#include "core/ILocationData.h"

namespace vorrak {

/// One row of the world map's location table "location_table.csv": a fixed location's level,
/// quest file, icons, text keys, rules and character set. Always held by a shared pointer; the
/// process-wide list holds the fixed locations and then the arenas.
class FixedLocationData : public ILocationData, public std::enable_shared_from_this<FixedLocationData> {
 public:
  using Handle = std::shared_ptr<FixedLocationData>;

  /// Reads the location table, then the arena table, into the list. False when either could
  /// not be read; the locations read so far stay in the list. Lines are "id; text; level id;
  /// value; quest file; rules file[; icon 2; icon 3; name key; description key; character ids…]",
  /// fields trimmed; lines starting with '#' or with fewer than five fields are skipped.
  static bool loadAll();
  static const std::vector<Handle>& getAll();
  /// Every location of the list with that id, in list order.
  static std::vector<Handle> findAll(const std::string& id);

  std::string getLevelId() const override { return m_levelId; }
  std::string getQuestFilePath() const override;
  std::string getIconPath() const override { return iconPath(m_iconName); }
  std::string getIconPath2() const override { return iconPath(m_icon2Name); }
  std::string getIconPath3() const override { return iconPath(m_icon3Name); }
  int getValue3() const override { return m_value3; }
  std::set<std::string> getCharacterIds() const override { return m_characterIds; }
  std::string getNameKey() const override;
  std::string getDescriptionKey() const override;
  DifficultyData getDifficulty() const override { return m_difficulty; }
  const GameRules& getGameRules() const override { return m_rules; }

  const std::string& getId() const { return m_id; }
  const std::string& getText1() const { return m_text1; }

 protected:
  /// Adds the locations of a table's text to the list.
  static void parseTable(const std::string& text);
  static std::string iconPath(const std::string& name);
  /// Loads the rules file (the default one for an empty name) into the location's rules.
  void loadRules(const std::string& name);

  std::string m_id;
  std::string m_text1;
  std::string m_levelId;
  std::string m_questFile;
  std::string m_iconName;
  std::string m_icon2Name;
  std::string m_icon3Name;
  std::string m_nameKey;
  std::string m_descriptionKey;
  int32_t m_value3 = 0;
  std::set<std::string> m_characterIds;
  DifficultyData m_difficulty;
  GameRules m_rules;
};

}  // namespace vorrak

#endif
