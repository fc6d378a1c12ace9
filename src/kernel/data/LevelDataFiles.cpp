// The engine side of the level database: file lookup, whole-file reading and the log.
#include <memory>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "files/GxFileUtils.h"

namespace vorrak {

// A file that yields no data is skipped silently, while a damaged one is logged. An empty string
// from loadLevelDatabase means success; otherwise it holds the reason.
void LevelData::loadAll(const std::string& path, NameTableSet& nameTables) {
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  const std::string fullPath = files->fullPathForFilename(path.c_str());
  unsigned long size = 0;
  // The buffer belongs to the caller and is an array, so the array form of unique_ptr frees it
  // with delete[] on every return path.
  std::unique_ptr<unsigned char[]> data(files->getFileData(fullPath.c_str(), "rb", &size));
  if (!data) return;
  const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
  const std::string failure = loadLevelDatabase(data.get(), size, levelStores(), nameTables, scale);
  if (!failure.empty()) gx::engineLog("Level database %s is damaged and not used: %s", path.c_str(), failure.c_str());
}

void LevelData::loadAnimationsFile(NameTableSet& nameTables) { loadAll("data/level_animations.dat", nameTables); }

void LevelData::loadTilesFile(NameTableSet& nameTables) { loadAll("data/level_tiles.dat", nameTables); }

void LevelData::loadCommonFile(NameTableSet& nameTables) { loadAll("data/level_common.dat", nameTables); }

void LevelData::loadLevelFile(NameTableSet& nameTables) { loadAll("data/level.dat", nameTables); }

void LevelData::loadUnitsFile(NameTableSet& nameTables) { loadAll("data/level_units.dat", nameTables); }

// The five files go one after another into the same stores and name tables. loadAll reports no
// result, so a missing or damaged file does not stop the ones after it.
void LevelData::loadAllFiles(NameTableSet& nameTables) {
  loadAnimationsFile(nameTables);
  loadTilesFile(nameTables);
  loadCommonFile(nameTables);
  loadLevelFile(nameTables);
  loadUnitsFile(nameTables);
}

}  // namespace vorrak
