// Save files: "ZQSV" and one root record, with the previous valid file kept as ".bak".

#include <fcntl.h>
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

bool writeSaveBytes(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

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
  bool ok = ::fchmod(fd, 0644) == 0 && writeSaveBytes(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0 &&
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

// The rename is only durable once the folder's entry is on disk too.
void syncSaveFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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
  syncSaveFolderOf(path);
  SavedFileRegistry::get().remember(path, written);
  return true;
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
