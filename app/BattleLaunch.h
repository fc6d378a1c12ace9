#ifndef VORRAK_APP_BATTLELAUNCH_H
#define VORRAK_APP_BATTLELAUNCH_H

#include <cstdint>
#include <string>
#include <vector>

#include "data/LevelData.h"

namespace vorrak {

struct BattleSaveRecord;
struct CommandLine;
struct LevelStores;

/// Rounds after which a battle of computer players only is a draw, unless the command line says.
constexpr int kDefaultComputerRounds = 200;

/// A battle asked for on the command line, checked against the level database.
struct BattleLaunch {
  LevelData::Handle level;
  int variantIndex = 0;     ///< index into the level's variants
  uint64_t seed = 1;
  std::vector<bool> human;  ///< per player slot: a person plays it, else the computer
  int maxRounds = 0;        ///< a draw once this many rounds are over; 0 = no bound (a person plays)
  std::string resumePath;   ///< a battle save of the level to restore; empty: a new battle
  int saveAtTurn = 0;       ///< the turn whose start is saved to saveAtTurnPath; 0 = none
  std::string saveAtTurnPath;
  std::string endSavePath;  ///< where the battle is saved when it stops; empty: not saved
  std::string questFile;    ///< as the game looks it up; empty: the battle runs no quests
};

/// Reads the level database files of a resource folder into `stores`, in the order the game
/// reads them. Returns "" or one line naming the file that is missing or damaged.
std::string loadBattleDatabase(const std::string& resourceDir, LevelStores& stores);

/// Checks the command line's level, variant and sides against the stores and fills `launch`;
/// a battle save to resume must be readable and a battle on that level, and its battle goes on
/// with the seed it was saved with (a --seed that contradicts it is refused; an older save
/// without one takes the command line's). Returns "" or one line saying what is wrong and what
/// would be right.
std::string prepareBattleLaunch(const CommandLine& commandLine, const LevelStores& stores, BattleLaunch& launch);

/// Chooses the battle's quest file: the command line's (a file that exists as given is used by
/// its absolute path, else it must be in the resource folder), none for "none", else the level's
/// "data/quests/ingame/<level>.xml" when the resource folder has it. Returns "" or one line
/// naming the file that is missing.
std::string chooseQuestFile(const CommandLine& commandLine, const std::string& resourceDir, BattleLaunch& launch);

/// "" when the file is a whole battle save of the level (its frame and the scene's own record;
/// the units are checked once the game's data is loaded), else one line saying why not. The
/// record read goes to `record` when given.
std::string checkResumeFile(const std::string& path, const std::string& levelId, BattleSaveRecord* record = nullptr);

}  // namespace vorrak

#endif
