#ifndef VORRAK_APP_BATTLELAUNCH_H
#define VORRAK_APP_BATTLELAUNCH_H

#include <string>
#include <vector>

#include "data/LevelData.h"

namespace vorrak {

struct CommandLine;
struct LevelStores;

/// A battle asked for on the command line, checked against the level database.
struct BattleLaunch {
  LevelData::Handle level;
  int variantIndex = 0;     ///< index into the level's variants
  uint32_t seed = 1;
  std::vector<bool> human;  ///< per player slot: a person plays it, else the computer
};

/// Reads the level database files of a resource folder into `stores`, in the order the game
/// reads them. Returns "" or one line naming the file that is missing or damaged.
std::string loadBattleDatabase(const std::string& resourceDir, LevelStores& stores);

/// Checks the command line's level, variant and sides against the stores and fills `launch`.
/// Returns "" or one line saying what is wrong and what would be right.
std::string prepareBattleLaunch(const CommandLine& commandLine, const LevelStores& stores, BattleLaunch& launch);

}  // namespace vorrak

#endif
