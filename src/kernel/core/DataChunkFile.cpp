// Save files: "ZQSV" and one root record, with the previous valid file kept as ".bak".

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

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

// The whole file in one buffer, as DataChunk::write would stream it after the magic.
bool encodeSaveFile(DataChunk* chunk, std::string& bytes) {
  bytes.assign(kDataChunkFileMagic, sizeof(kDataChunkFileMagic));
  std::string reason = "no chunk";
  if (chunk && DataChunkCodec::append(chunk, bytes, 0, reason)) return true;
  gx::engineLog("DataChunk: cannot store the tree: %s", reason.c_str());
  return false;
}

// What tells a file apart from one written over it or put in its place.
struct SaveFileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  static SaveFileIdentity of(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
  }
  bool operator==(const SaveFileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

// The files this process saved, as they were when saved: such a file is known to read back
// whole without reading it again, as long as nobody has changed it since.
class SavedFileRegistry {
 public:
  static SavedFileRegistry& get() {
    static SavedFileRegistry files;
    return files;
  }
  void remember(const std::string& path, const SaveFileIdentity& identity) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files[path] = identity;
  }
  bool isUnchanged(const std::string& path, const SaveFileIdentity& identity) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(path);
    return found != m_files.end() && found->second == identity;
  }

 private:
  std::mutex m_mutex;
  std::map<std::string, SaveFileIdentity> m_files;
};

// The bytes in a synced temporary file beside the path; its name goes to `temporary`.
bool writeSaveTemporary(const std::string& path, const std::string& bytes, std::string& temporary,
                    SaveFileIdentity& identity) {
  std::vector<char> name(path.begin(), path.end());
  const char suffix[] = ".tmp-XXXXXX";
  name.insert(name.end(), suffix, suffix + sizeof(suffix));
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  temporary = name.data();
  struct stat status {};
  bool ok = ::fchmod(fd, 0644) == 0 && gx::gxWriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0 &&
            ::fstat(fd, &status) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    return false;
  }
  identity = SaveFileIdentity::of(status);
  return true;
}

// Makes the file at the path its backup as well, without copying it: a second name for the
// same bytes, put in place of the old backup at once. Falls back to a copy where the file
// system has no hard links.
bool linkSaveBackup(const std::string& path) {
  const std::string backup = backupPath(path);
  const std::string link = backup + ".link";
  ::unlink(link.c_str());
  if (::link(path.c_str(), link.c_str()) == 0) {
    if (::rename(link.c_str(), backup.c_str()) == 0) return true;
    ::unlink(link.c_str());
  }
  std::string previous;
  return readWholeFile(path, previous) && gx::gxWriteFileAtomically(backup, previous.data(), previous.size());
}

// The save through the given writer: the new file, then the previous one from memory as the
// backup.
bool saveFileThroughWriter(const std::string& path, const std::string& bytes, const DataChunk::FileWriter& writer) {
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

// The default save: the new bytes synced in a temporary file first; only then does the
// previous file, when it reads back whole, become the backup (by a second name, so its bytes
// are neither read nor written again when this process saved it), and the new file takes its
// place. A death at any moment leaves the previous file at the path or the new one, and the
// backup older than either.
bool saveFileDirectly(const std::string& path, const std::string& bytes) {
  std::string temporary;
  SaveFileIdentity written;
  if (!writeSaveTemporary(path, bytes, temporary, written)) {
    gx::engineLog("DataChunk: could not save %s (%s); the previous file is kept", path.c_str(), std::strerror(errno));
    return false;
  }
  struct stat status {};
  bool keepPrevious = ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
  if (keepPrevious && !SavedFileRegistry::get().isUnchanged(path, SaveFileIdentity::of(status))) {
    std::string previous;
    keepPrevious = readWholeFile(path, previous) && isValidFile(previous);
  }
  if (keepPrevious && !linkSaveBackup(path)) {
    gx::engineLog("DataChunk: saving %s but could not refresh its backup", path.c_str());
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    gx::engineLog("DataChunk: could not save %s (%s); the previous file is kept", path.c_str(), std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  gx::gxSyncFolderOf(path);
  SavedFileRegistry::get().remember(path, written);
  return true;
}

// One copy of a file read for loading: its root, or, when the file is there but does not read,
// why not. A file that cannot be opened at all is not taken for damaged.
struct LoadedCopy {
  DataChunk* root = nullptr;
  bool damaged = false;
  std::string reason;
  std::string keptAs;
};

LoadedCopy readForLoading(const std::string& path) {
  LoadedCopy copy;
  std::string bytes;
  if (!DataChunkSet::readMember(path, bytes)) return copy;
  copy.root = DataChunk::parseFile(bytes.data(), bytes.size(), &copy.reason);
  copy.damaged = copy.root == nullptr;
  if (!copy.root || !copy.root->getChild(kSaveSetChunk)) DataChunkSet::forgetMember(path);
  return copy;
}

// Where a damaged copy went, for the log line.
std::string keptAside(const std::string& path) {
  const std::string aside = DataChunk::keepDamagedAside(path);
  if (!aside.empty()) return "kept as " + aside;
  return std::string("left in place (") + std::strerror(errno) + ")";
}

}  // namespace

bool DataChunk::saveToFile(DataChunk* chunk, const std::string& path) { return saveToFile(chunk, path, FileWriter()); }

bool DataChunk::saveToFile(DataChunk* chunk, const std::string& path, const FileWriter& writer) {
  const size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && !createDirectories(path.substr(0, slash + 1))) {
    gx::engineLog("DataChunk: cannot create the folders of %s", path.c_str());
    return false;
  }
  std::string bytes;
  if (!encodeSaveFile(chunk, bytes)) return false;
  return writer ? saveFileThroughWriter(path, bytes, writer) : saveFileDirectly(path, bytes);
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
  LoadedCopy file = readForLoading(path);
  if (file.root && !file.root->getChild(kSaveSetChunk)) return file.root;
  // A member of a set loads the copy of the set's last complete save.
  const std::string backupName = backupPath(path);
  LoadedCopy backup = readForLoading(backupName);
  DataChunk* chosen = DataChunkSet::choose(path, file.root, backup.root);
  // Damaged copies go out of the way before anything saves again: the next save then neither
  // writes over them nor takes the good ".bak" for one of them.
  if (file.damaged) file.keptAs = keptAside(path);
  if (backup.damaged) backup.keptAs = keptAside(backupName);
  const char* name = path.c_str();
  if (file.damaged && backup.damaged) {
    gx::engineLog("DataChunk: %s is damaged (%s), %s, and so is its backup copy (%s), %s; nothing was loaded", name,
                  file.reason.c_str(), file.keptAs.c_str(), backup.reason.c_str(), backup.keptAs.c_str());
  } else if (file.damaged) {
    if (chosen) {
      gx::engineLog("DataChunk: %s is damaged (%s), %s; loaded the backup copy %s", name, file.reason.c_str(),
                    file.keptAs.c_str(), backupName.c_str());
    } else {
      gx::engineLog("DataChunk: %s is damaged (%s), %s; it has no backup copy, nothing was loaded", name,
                    file.reason.c_str(), file.keptAs.c_str());
    }
  } else if (backup.damaged) {
    gx::engineLog("DataChunk: the backup copy %s is damaged (%s), %s; %s", backupName.c_str(), backup.reason.c_str(),
                  backup.keptAs.c_str(), chosen ? "the file itself was loaded" : "nothing was loaded");
  } else if (chosen && chosen == backup.root) {
    gx::engineLog("DataChunk: loaded the backup copy %s", backupName.c_str());
  }
  return chosen;
}

std::string DataChunk::keepDamagedAside(const std::string& path) {
  const std::string aside = path + ".damaged";
  return renameFile(path, aside) ? aside : std::string();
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
