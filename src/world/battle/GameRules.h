#ifndef VORRAK_BATTLE_GAMERULES_H
#define VORRAK_BATTLE_GAMERULES_H

#include <string>
#include <utility>
#include <vector>

#include "solvane/gx/Properties.h"

namespace vorrak {

class ArenaLocationData;
class DataChunk;

/// The rules a battle is played under: the key/value lines of a rules file under "data/rules/"
/// and the name of the file they came from. Readers take single keys with their own defaults.
class GameRules {
 public:
  /// A text and the name of its icon frame.
  using DescriptionLine = std::pair<std::string, std::string>;

  GameRules() = default;
  GameRules(const GameRules&) = default;
  GameRules& operator=(const GameRules&) = default;
  virtual ~GameRules() = default;

  /// The rules of "data/rules/" + name; empty rules when the file cannot be read. A line that is
  /// neither empty, a comment nor "key = value" is skipped with a log line.
  static GameRules load(const std::string& name);
  /// The rules of "common_level.properties".
  static GameRules loadDefault();
  /// The rules stored in a record of type 43, named "[from savegame]".
  static GameRules fromDataChunk(DataChunk* chunk);
  /// A new autoreleased record of type 43: one "key = value" line per key, in key order.
  DataChunk* toDataChunk() const;

  /// The summary shown before an arena run: entry fee, waves (or endless), start potions, and
  /// the lines for disabled potion rebuys and revives, each with the icon "shop_progress_01".
  static std::vector<DescriptionLine> createArenaRulesDescription(const GameRules& rules,
                                                                  const ArenaLocationData& arena);

  solvane::Properties& getProperties() { return m_properties; }
  const solvane::Properties& getProperties() const { return m_properties; }
  const std::string& getSource() const { return m_source; }
  void setSource(const std::string& source) { m_source = source; }

  static constexpr const char* kDefaultRulesFile = "common_level.properties";
  /// The rules of the game's very first battle.
  static constexpr const char* kTutorialRulesFile = "tutorial_campaign_groundzero.properties";

  // The rule keys; each reader has its own default.
  static constexpr const char* kSkipGroupSelection = "SkipGroupSelection";
  static constexpr const char* kSkipAbilitySelection = "SkipAbilitySelection";
  static constexpr const char* kPreselectedGroup = "PreselectedGroup";
  static constexpr const char* kOverridePlayerLevel = "OverridePlayerLevel";
  static constexpr const char* kUseLocalPotions = "UseLocalPotions";
  static constexpr const char* kPotionEfficiency = "PotionEfficiency";
  static constexpr const char* kPotionRebuyEnabled = "PotionRebuyEnabled";
  static constexpr const char* kPotionCountAtStart = "PotionCountAtStart";
  static constexpr const char* kRevivesEnabled = "RevivesEnabled";
  static constexpr const char* kMaxHealthAtStartEnabled = "MaxHealthAtStartEnabled";
  static constexpr const char* kMaxManaAtStartEnabled = "MaxManaAtStartEnabled";
  static constexpr const char* kArenaInfoText = "ArenaInfoText";
  static constexpr const char* kEncounterTable = "EncounterTable";
  static constexpr const char* kRewardTable = "RewardTable";
  static constexpr const char* kArenaDifficultyStartvalue = "ArenaDifficultyStartvalue";
  static constexpr const char* kArenaDifficultyIncrementInterval = "ArenaDifficultyIncrementInterval";
  static constexpr const char* kIsEndlessArena = "IsEndlessArena";
  static constexpr const char* kIsTutorialArena = "IsTutorialArena";
  static constexpr const char* kEnableRewardScreen = "EnableRewardScreen";

 private:
  solvane::Properties m_properties;
  std::string m_source;
};

}  // namespace vorrak

#endif
