// Save files: "ZQSV" and one root record, with the previous valid file kept as ".bak".

#include <cstdio>
#include <cstring>
#include <sstream>

#include "base/GxLog.h"
#include "core/DataChunk.h"
#include "core/DataChunkCodec.h"
#include "core/DataChunkSet.h"
#include "core/FileHelpers.h"
#include "files/GxAtomicFile.h"

namespace vorrak {

namespace {

constexpr char kDataChunkFileMagic[4] = {'Z', 'Q', 'S', 'V'};

std::string backupPath(const std::string& path) { return path + ".bak"; }

// True when the bytes are a save file that reads back whole.
bool isValidFile(const std::string& bytes) {
  std::string reason;
  DataChunk* root = DataChunkCodec::parseFile(bytes.data(), bytes.size(), reason);
  if (!root) return false;
  root->release();
  return true;
}

}  // namespace

bool DataChunk::saveToFile(DataChunk* chunk, const std::string& path) {
  return saveToFile(chunk, path, gx::gxWriteFileAtomically);
}

bool DataChunk::saveToFile(DataChunk* chunk, const std::string& path, const FileWriter& writer) {
  if (!writer) return saveToFile(chunk, path);
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && !createDirectories(path.substr(0, slash + 1))) {
    gx::engineLog("DataChunk: cannot create the folders of %s", path.c_str());
    return false;
  }
  std::ostringstream file;
  file.write(kDataChunkFileMagic, sizeof(kDataChunkFileMagic));
  if (!write(chunk, file)) return false;
  const std::string bytes = file.str();

  // Only a file that reads back whole may become the backup; it is taken from memory, so
  // nothing on disk changes before the new file is safely in place.
  std::string previous;
  const bool keepPrevious = readWholeFile(path, previous) && isValidFile(previous);
  if (!writer(path, bytes.data(), bytes.size())) {
    gx::engineLog("DataChunk: could not save %s; the previous file is kept", path.c_str());
    return false;
  }
  if (keepPrevious && !writer(backupPath(path), previous.data(), previous.size())) {
    gx::engineLog("DataChunk: saved %s but could not refresh its backup", path.c_str());
  }
  return true;
}

DataChunk* DataChunk::readFile(const std::string& path) {
  std::string bytes;
  if (!readWholeFile(path, bytes)) return nullptr;
  std::string reason;
  DataChunk* root = parseFile(bytes.data(), bytes.size(), &reason);
  if (!root) gx::engineLog("DataChunk: %s is not a valid save file: %s", path.c_str(), reason.c_str());
  return root;
}

DataChunk* DataChunk::loadFromFile(const std::string& path) {
  DataChunk* root = readFile(path);
  if (root && !root->getChild(kSaveSetChunk)) return root;
  // A member of a set loads the copy of the set's last complete save.
  DataChunk* backup = readFile(backupPath(path));
  DataChunk* chosen = DataChunkSet::choose(path, root, backup);
  if (chosen && chosen == backup) gx::engineLog("DataChunk: loaded the backup copy %s", backupPath(path).c_str());
  return chosen;
}

bool DataChunk::isChunkFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char magic[sizeof(kDataChunkFileMagic)];
  const bool ok =
      std::fread(magic, 1, sizeof(magic), file) == sizeof(magic) && std::memcmp(magic, kDataChunkFileMagic, sizeof(magic)) == 0;
  std::fclose(file);
  return ok;
}

bool DataChunk::fileExists(const std::string& path) { return isChunkFile(path) || isChunkFile(backupPath(path)); }

void DataChunk::deleteFile(const std::string& path) {
  removeFile(path);
  removeFile(backupPath(path));
}

bool DataChunk::backupFile(const std::string& path) {
  std::string bytes;
  if (!readWholeFile(path, bytes) || !isValidFile(bytes)) return false;
  return renameFile(path, backupPath(path));
}

}  // namespace vorrak
