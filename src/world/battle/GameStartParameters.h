#ifndef VORRAK_BATTLE_GAMESTARTPARAMETERS_H
#define VORRAK_BATTLE_GAMESTARTPARAMETERS_H

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "battle/DifficultyData.h"
#include "battle/GameRules.h"
#include "data/LevelData.h"

namespace vorrak {

class ILocationData;

/// What a battle starts from: the level, its rules and difficulty, the quest file and the
/// location's character set. Always held by a shared pointer.
class GameStartParameters {
 public:
  using Handle = std::shared_ptr<GameStartParameters>;

  static Handle create() { return std::make_shared<GameStartParameters>(); }
  static Handle create(LevelData::Handle level) {
    Handle parameters = create();
    parameters->level = std::move(level);
    return parameters;
  }
  /// From a location's start data: its level (looked up by id; null when unknown), quest file,
  /// a copy of its rules, character set, start index and difficulty; surrender is free.
  static Handle createFromLocationStart(const ILocationData& source);
  virtual ~GameStartParameters() = default;

  void setCharacters(const std::set<std::string>& names) { characters = names; }

  LevelData::Handle level;  ///< null when no level had the stored id
  GameRules rules;
  DifficultyData difficulty;
  std::string questFile;  ///< "data/quests/ingame/" + a file name, or empty
  std::set<std::string> characters;
  bool versusAi = true;
  bool showAi = true;
  int32_t startIndex = 0;
  int32_t extraValue = 0;
  bool freeSurrender = false;  ///< set when made from a world-map location
};

}  // namespace vorrak

#endif
