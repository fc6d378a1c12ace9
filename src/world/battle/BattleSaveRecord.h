#ifndef VORRAK_BATTLE_BATTLESAVERECORD_H
#define VORRAK_BATTLE_BATTLESAVERECORD_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/DifficultyData.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"

namespace vorrak {

class DataChunk;

/// The battle scene's own state in the payload of a battle save's root (chunk 0): what the
/// scene is, then the actor-id counter, then the state that changes during play.
struct BattleSaveRecord {
  static constexpr uint16_t kVersion = 4;

  /// Items up to the quest file; written before the first child.
  void writeHead(DataChunk& root) const;
  /// The actor-id counter; written after the map's chunk.
  void writeIdCounter(DataChunk& root) const;
  /// Random state to the quest panel; written after the last child.
  void writeTail(DataChunk& root) const;
  /// Reads the whole payload of a root of any version (later items keep their defaults in older
  /// ones). False, with `problem` set, when the payload is cut short, a count does not fit in
  /// what remains, a saved file name leaves its folder, or bytes are left over.
  bool read(DataChunk& root, std::string* problem);

  std::string levelId;
  bool versusAi = false;
  DifficultyData difficulty;
  std::set<std::string> characters;
  std::string themeName;  ///< empty: the map has no theme
  std::map<std::string, std::string> variantChoices;
  std::string questFile;  ///< empty: no quest database; else a plain name below the quest folder
  int32_t actorIdCounter = 0;
  uint64_t randomState = 0;
  std::vector<CustomHudElementInfo> hudMarks;
  std::vector<CustomTooltipInfo> tooltipInfos;
  bool freeSurrender = false;
  int32_t selectedUnit = -1;  ///< -1: none, or an AI player's unit
  bool questPanelShown = false;
  /// The seed of the turn starts' re-seeding; older saves have none.
  bool hasTurnSeed = false;
  uint64_t turnSeed = 0;
  uint16_t version = kVersion;  ///< of the root that was read
};

}  // namespace vorrak

#endif
