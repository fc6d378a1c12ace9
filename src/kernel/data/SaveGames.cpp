/*
 * Maps battle slots and save names to paths below the writable folder, and brings saves of the old
 * layout into the save folder. Paths are worked out anew on each call, so nothing is cached here.
 * The functions that take a slot go through getSlotFileName, where an empty path marks an unknown
 * slot and makes them do nothing or return false. migrateOldSaves has to run before saves are read
 * or written, because it may still rename the save folder or move files into it.
 */
#include "data/SaveGames.h"

#include <sys/stat.h>

#include "base/GxLog.h"
#include "core/DataChunk.h"
#include "core/FileHelpers.h"
#include "data/LevelData.h"
#include "data/SaveGameBundle.h"
#include "files/GxFileUtils.h"

namespace vorrak {
namespace SaveGames {

namespace {

// The files of the old layout, in the order they are moved.
constexpr const char* kOldLayoutFiles[] = {
    "user.sav", "group.sav", "worldmap.sav", "campaign_level.sav", "campaign_restart.sav", "arena_level.sav"};

// An empty name stands for an unknown slot. Level id "a" with variant 2 gives "multiplayer_a_2";
// without a level the id part is empty, as in "multiplayer__0".
std::string slotName(int32_t slot, const LevelData* level, int variant) {
  switch (slot) {
    case kCampaignSlot:
      return "campaign_level.sav";
    case kCampaignRestartSlot:
      return "campaign_restart.sav";
    case kMultiplayerSlot:
      return "multiplayer_" + (level ? level->getLevelId() : std::string()) + "_" + std::to_string(variant);
    case kArenaSlot:
      return "arena_level.sav";
    default:
      return "";
  }
}

// A missing or empty file is no save of the old layout.
bool hasContent(const std::string& path, struct stat& info) {
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// Compares seconds, then nanoseconds within the same second. Equal times give false, so
// migrateFile keeps a save of the same age and sends the old file to the backup folder.
bool isOlder(const struct stat& a, const struct stat& b) {
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec < b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec < b.st_mtim.tv_nsec;
}

// Moves one old file into the save folder unless a save there is at least as new; such a stale
// file goes to the backup folder, so that nothing is lost and the migration does not run again.
void migrateFile(const std::string& writable, const std::string& saves, const std::string& backups,
                 const std::string& name) {
  struct stat source;
  // Nothing to do for a file that was never there or was moved on an earlier start.
  if (!hasContent(writable + "/" + name, source)) return;
  struct stat target;
  const bool targetExists = stat((saves + "/" + name).c_str(), &target) == 0;
  if (!targetExists || isOlder(target, source)) {
    moveFile(writable, saves, name);
  } else {
    gx::engineLog("keep %s/%s, %s/%s is newer", writable.c_str(), name.c_str(), saves.c_str(), name.c_str());
    moveFile(writable, backups, name);
  }
}

// A ".bak" copy alone counts too, so a migration that stopped partway is taken up again.
// Two-player battles are not in the list and stay where they are.
bool hasOldLayoutFiles(const std::string& writable) {
  struct stat info;
  for (const char* name : kOldLayoutFiles) {
    if (hasContent(writable + "/" + name, info) || hasContent(writable + "/" + name + ".bak", info)) return true;
  }
  return false;
}

}  // namespace

std::string getWritableDir() {
  std::string path = gx::GxFileUtils::sharedFileUtils()->getWritablePath();
  // Callers add the "/" themselves: "/data/app/" becomes "/data/app", and the save folder
  // "/data/app/savegames".
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

std::string getSaveDir() { return getWritableDir() + "/savegames"; }

// Lies next to the save folder so that the restore can swap the two by renaming, which does not
// work across file systems.
std::string getIncomingDir() { return getWritableDir() + "/savegames.incoming"; }

std::string getBackupDir() { return getWritableDir() + "/backup_before_arena"; }

std::string getFilePath(const std::string& name) { return getSaveDir() + "/" + name; }

std::string getSlotFileName(int32_t slot, const LevelData* level, int variant) {
  const std::string name = slotName(slot, level, variant);
  // An unknown slot must not yield the bare folder path, which deleteSlot would then take for a
  // file.
  return name.empty() ? std::string() : getFilePath(name);
}

bool slotExists(int32_t slot, const LevelData* level, int variant) {
  const std::string path = getSlotFileName(slot, level, variant);
  return !path.empty() && DataChunk::fileExists(path);
}

void deleteSlot(int32_t slot, const LevelData* level, int variant) {
  const std::string path = getSlotFileName(slot, level, variant);
  if (!path.empty()) DataChunk::deleteFile(path);
}

// The variant comes before the level here, the other way round from the other slot functions. A
// full battle record is refused by its type before anything is written.
bool saveBattleStart(int32_t slot, int variant, const LevelData* level, DataChunk* startRecord) {
  if (!startRecord || startRecord->getType() != kGameStartParametersChunk) return false;
  const std::string path = getSlotFileName(slot, level, variant);
  return !path.empty() && DataChunk::saveToFile(startRecord, path);
}

bool userSaveExists() { return DataChunk::fileExists(getFilePath("worldmap.sav")); }

DataChunk* readWorldMapSave() { return DataChunk::loadFromFile(getFilePath("worldmap.sav")); }

// A missing restart save gives no record and so false as well.
bool hasOldRestartSave() {
  const DataChunk* record = DataChunk::loadFromFile(getSlotFileName(kCampaignRestartSlot));
  return record && record->getType() != kGameStartParametersChunk;
}

void migrateOldSaves() {
  // Has to come before the folders are created: with a new, empty save folder in place, the
  // recovery would take the swap for finished and delete the previous saves.
  SaveGameBundle::recoverInterruptedApply();
  const std::string writable = getWritableDir();
  if (!hasOldLayoutFiles(writable)) return;
  const std::string saves = getSaveDir();
  const std::string backups = getBackupDir();
  gx::engineLog("create: %s", saves.c_str());
  createDirectories(saves + "/");
  createDirectories(backups + "/");
  for (const std::string name : kOldLayoutFiles) {
    struct stat info;
    // Copied before migrateFile takes the file away. On a repeated run a file already moved is not
    // there to copy, so its earlier backup stays as it is.
    if (hasContent(writable + "/" + name, info)) copyFile(writable + "/" + name, backups + "/" + name);
    migrateFile(writable, saves, backups, name + ".bak");
    migrateFile(writable, saves, backups, name);
  }
}

bool moveFile(const std::string& fromDir, const std::string& toDir, const std::string& name) {
  const std::string from = fromDir + "/" + name;
  const std::string to = toDir + "/" + name;
  gx::engineLog("move %s => %s", from.c_str(), to.c_str());
  // migrateFile does not look at the result: a file left behind by a failed rename is found and
  // tried again at the next start.
  return renameFile(from, to);
}

}  // namespace SaveGames
}  // namespace vorrak
