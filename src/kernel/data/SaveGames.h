#ifndef VORRAK_DATA_SAVEGAMES_H
#define VORRAK_DATA_SAVEGAMES_H

#include <cstdint>
#include <string>

namespace vorrak {

class DataChunk;
class LevelData;

/// The battle save slots.
enum SavegameSlot : int32_t {
  kCampaignSlot = 0,         ///< "campaign_level.sav"
  kCampaignRestartSlot = 1,  ///< "campaign_restart.sav"
  kMultiplayerSlot = 2,      ///< "multiplayer_" + level id + "_" + variant
  kArenaSlot = 3,            ///< "arena_level.sav"
};

/// Where the save files live, all below the platform's writable folder: the profile's online
/// values and device id in the writable folder itself, everything else in its "savegames".
namespace SaveGames {

/// The writable folder without its trailing separator.
std::string getWritableDir();
std::string getSaveDir();
/// Used only while a save bundle is restored.
std::string getIncomingDir();
/// Filled once by the migration of the old layout.
std::string getBackupDir();
/// A file in the save folder.
std::string getFilePath(const std::string& name);

/// The full path of a slot's file; `level` and `variant` matter only for the two-player slot.
/// Empty for a slot outside 0 to 3.
std::string getSlotFileName(int32_t slot, const LevelData* level = nullptr, int variant = 0);
/// True when the slot's file or its ".bak" copy is a save file.
bool slotExists(int32_t slot, const LevelData* level = nullptr, int variant = 0);
/// Removes the slot's file and its ".bak" copy.
void deleteSlot(int32_t slot, const LevelData* level = nullptr, int variant = 0);
/// Writes a start record (type 38, made from a battle's start parameters) as the slot's file, so
/// that resuming the slot starts that battle new; false for another record or a failed write.
bool saveBattleStart(int32_t slot, int variant, const LevelData* level, DataChunk* startRecord);
/// True when the world map has been saved: a campaign is under way.
bool userSaveExists();
/// The root record of "worldmap.sav", or null.
DataChunk* readWorldMapSave();
/// True when the campaign restart slot holds a full battle save rather than a bookmark.
bool hasOldRestartSave();

/// Finishes a save bundle restore that was interrupted, then moves saves of the old layout (directly in the writable
/// folder) into the save folder, after copying each to the backup folder. A save is moved only over a missing or older
/// one; an old save that is not newer goes to the backup folder instead. Each file is moved on its own, so a start
/// after an interrupted migration finishes it. Call once at start, before any save is read.
void migrateOldSaves();
/// Logs and renames fromDir/name to toDir/name; true when the rename succeeded.
bool moveFile(const std::string& fromDir, const std::string& toDir, const std::string& name);

}  // namespace SaveGames
}  // namespace vorrak

#endif
