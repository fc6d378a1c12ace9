/*
 * Keeps each snapshot as a file in a folder and uses a revision number inside it to notice that
 * another installation wrote in between. Opening a snapshot remembers its revision; saving writes
 * the next revision only if the file still has the remembered one. Otherwise the save fails, and
 * its content goes to a conflict file beside the snapshot. The next open then reports both copies,
 * and resolving writes the chosen content and removes the conflict file. Results go back through
 * the static fire functions of CloudStorageManager, not through return values.
 */
#include "framework/services/cloudstorage/platform/CloudStorageBackendFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "files/GxAtomicFile.h"
#include "files/GxFileUtils.h"
#include "framework/core/SystemLog.h"
#include "framework/core/platform/FrameworkWrapper.h"
#include "framework/services/ServiceSettings.h"

namespace zqplatform {

namespace {

// The suffixes must stay distinct: the listing picks files by the first, so conflict copies do not
// show up as snapshots.
constexpr char kSnapshotSuffix[] = ".snap";
constexpr char kConflictSuffix[] = ".conflict";

// The size test comes first because the subtraction is unsigned and would wrap for a text shorter
// than the suffix.
bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What a copy may hold, so that every file written can be read back.
bool fitsInAFile(const std::string& description, const SnapshotBytes& data) {
  // Null data counts as empty and fits; both limits are inclusive.
  return description.size() <= kMaxSnapshotDescriptionSize && (!data || data->size() <= kMaxSnapshotDataSize);
}

int64_t nowInMilliseconds() { return static_cast<int64_t>(wallClockNow() * 1000.0); }

// Reads up to `size` bytes; fewer only at the end of the file.
ssize_t readSome(int fd, unsigned char* into, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, into + done, size - done);
    // A signal interrupted the call before it read anything, so the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

// An open file, closed with the scope.
class OpenFile {
 public:
  // A failed open leaves -1 here and its cause in errno, which readFile looks at next.
  explicit OpenFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

// Reads and verifies one snapshot file; with `withData` the record keeps the data, otherwise
// the data only goes through the checksum, a piece at a time. False with the reason.
bool readSnapshotFile(int fd, size_t size, bool withData, SnapshotRecord& record, std::string& reason) {
  // The whole file goes into one buffer, which is then moved into the decoder instead of being
  // copied.
  if (withData) {
    std::vector<unsigned char> bytes(size);
    const ssize_t got = readSome(fd, bytes.data(), size);
    if (got < 0) {
      reason = std::strerror(errno);
      return false;
    }
    // A file that shrank while it was read is cut short.
    bytes.resize(static_cast<size_t>(got));
    return decodeSnapshotFile(std::move(bytes), record, reason);
  }
  // The buffer is at least as large as the largest header, so the first read can take in a
  // complete header whatever that limit is.
  std::vector<unsigned char> piece(std::max<size_t>(maxSnapshotHeaderSize(), 64 * 1024));
  ssize_t got = readSome(fd, piece.data(), std::min(size, maxSnapshotHeaderSize()));
  SnapshotLayout layout;
  if (got < 0 || !decodeSnapshotHeader(piece.data(), static_cast<size_t>(got), record, layout, reason)) {
    if (got < 0) reason = std::strerror(errno);
    return false;
  }
  // The first read may run past the header into the data. With 300 bytes read and a data offset of
  // 100, 200 data bytes are added to the checksum here, and the loop goes on from byte 300 of the
  // file.
  uint32_t crc = continueSnapshotCrc(layout.headerCrc, piece.data() + layout.dataOffset,
                                     static_cast<size_t>(got) - layout.dataOffset);
  uint64_t dataBytes = static_cast<size_t>(got) - layout.dataOffset;
  // Equality keeps the loop going for one more read, so surplus bytes are counted: with a data
  // size of 200 and 200 bytes seen, a further 50 make 250, and the final check receives that
  // number. Past the size the loop ends, so a file that keeps growing cannot hold it.
  while ((got = readSome(fd, piece.data(), piece.size())) > 0 && dataBytes <= layout.dataSize) {
    crc = continueSnapshotCrc(crc, piece.data(), static_cast<size_t>(got));
    dataBytes += static_cast<uint64_t>(got);
  }
  if (got < 0) {
    reason = std::strerror(errno);
    return false;
  }
  return checkSnapshotData(layout, dataBytes, crc, reason);
}

}  // namespace

std::shared_ptr<PlatformBackend> CloudStorageBackendFolder::create(const std::string& moduleId,
                                                                   const ItemDictionary& items) {
  std::string folder = serviceSettings().cloudFolder;
  if (folder.empty()) folder = gx::GxFileUtils::sharedFileUtils()->getWritablePath() + "cloud/";
  // Paths are built by plain concatenation, so the folder must end in a slash. It cannot be empty
  // here, which back() requires.
  if (folder.back() != '/') folder += '/';
  return std::make_shared<CloudStorageBackendFolder>(moduleId, folder, FrameworkWrapper::getUniqueInstallationID());
}

CloudStorageBackendFolder::CloudStorageBackendFolder(std::string moduleId, std::string folder,
                                                     std::string installationId)
    : m_moduleId(std::move(moduleId)), m_folder(std::move(folder)), m_installationId(std::move(installationId)) {}

void CloudStorageBackendFolder::setup() { login(); }

void CloudStorageBackendFolder::login() {
  if (isCloudStorageAvailable()) {
    CloudStorageManager::fireOnLoginSuccess(m_moduleId);
    return;
  }
  log("login", m_folder, "the folder cannot be used");
  CloudStorageManager::fireOnLoginFailure(m_moduleId);
}

void CloudStorageBackendFolder::logout() { CloudStorageManager::fireOnLogoutSuccess(m_moduleId); }

bool CloudStorageBackendFolder::isCloudStorageAvailable() {
  // The error from creating the folder does not decide the answer; the two tests below do. Nothing
  // is cached, so a folder that vanishes or loses its permissions shows at the next call. Search
  // permission is needed as well, to reach files inside the folder.
  std::error_code error;
  std::filesystem::create_directories(m_folder, error);
  return std::filesystem::is_directory(m_folder, error) && ::access(m_folder.c_str(), R_OK | W_OK | X_OK) == 0;
}

void CloudStorageBackendFolder::showSnapshots(const std::string& title, bool allowAdd, bool allowDelete) {
  // No window is opened here, so the closing is reported at once.
  CloudStorageManager::fireOnSnapshotUIClosed(m_moduleId);
}

void CloudStorageBackendFolder::loadSnapshots(bool force) {
  std::error_code error;
  // Names are collected before a file is read, so a scan that fails halfway reports failure
  // without having announced part of the list. The set also gives a sorted order.
  std::set<std::string> names;
  for (std::filesystem::directory_iterator entry(m_folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string file = entry->path().filename().string();
    // sizeof counts the suffix's closing NUL, hence the + 1 in the cut below: "a.snap" keeps 6 - 6
    // + 1 = 1 character, "a".
    if (!endsWith(file, kSnapshotSuffix)) continue;
    // Only files this store names: not temporary files, nor copies a sync tool renamed.
    std::optional<std::string> name = unescapeSnapshotName(file.substr(0, file.size() - sizeof(kSnapshotSuffix) + 1));
    if (name) names.insert(*name);
  }
  if (error) {
    log("loadSnapshots", m_folder, error.message());
    CloudStorageManager::fireOnLoadSnapshotsFailure(m_moduleId);
    return;
  }
  for (const std::string& name : names) {
    SnapshotRecord record;
    // One damaged or just deleted file is left out without failing the rest. The checksum is still
    // verified, but the data is not kept, so null is passed on for it.
    if (readFile(snapshotPath(name), record, false) != FileState::kRead) continue;
    CloudStorageManager::fireCreateNativeSnapshot(m_moduleId, name, record.description, record.value, record.timestamp,
                                                  nullptr);
  }
  CloudStorageManager::fireOnLoadSnapshotsSuccess(m_moduleId);
}

void CloudStorageBackendFolder::openSnapshot(const std::string& name, bool create) {
  const std::string path = snapshotPath(name);
  if (path.empty()) {
    log("openSnapshot", name, "the name cannot be a file name");
    CloudStorageManager::fireOnOpenSnapshotFailure(m_moduleId, name);
    return;
  }
  SnapshotRecord stored;
  const FileState state = readFile(path, stored, true);
  // Only a file that is truly absent is made. A damaged one falls through to the failure below, so
  // opening does not overwrite what may still be recoverable.
  if (state == FileState::kAbsent && create) {
    // Revisions start at 1, which leaves 0 free to mean "never opened" in saveSnapshot.
    const SnapshotRecord made = newCopy("", 0, 1, nullptr);
    if (!writeFile(path, made)) {
      CloudStorageManager::fireOnOpenSnapshotFailure(m_moduleId, name);
      return;
    }
    m_openedRevisions[name] = made.revision;
    CloudStorageManager::fireCreateNativeSnapshot(m_moduleId, name, made.description, made.value, made.timestamp,
                                                  nullptr);
    CloudStorageManager::fireOnOpenSnapshotSuccess(m_moduleId, name, true);
    return;
  }
  if (state != FileState::kRead) {
    CloudStorageManager::fireOnOpenSnapshotFailure(m_moduleId, name);
    return;
  }
  // Recorded before the conflict file is looked at, because resolveSnapshotConflict compares this
  // revision too.
  m_openedRevisions[name] = stored.revision;
  CloudStorageManager::fireCreateNativeSnapshot(m_moduleId, name, stored.description, stored.value, stored.timestamp,
                                                stored.data);
  // A conflict file that is absent or damaged does not stop the open; the stored snapshot is then
  // reported as opened normally.
  SnapshotRecord copy;
  if (readFile(conflictPath(name), copy, true) != FileState::kRead) {
    CloudStorageManager::fireOnOpenSnapshotSuccess(m_moduleId, name, false);
    return;
  }
  const std::string conflictId = conflictIdOf(copy);
  // The conflict file supplies the local side and the snapshot file the remote side. Both go out
  // under the same id before the conflict itself is reported.
  CloudStorageManager::fireCreateNativeConflictDataLocal(m_moduleId, conflictId, name, copy.description, copy.value,
                                                         copy.timestamp, copy.data);
  CloudStorageManager::fireCreateNativeConflictDataRemote(m_moduleId, conflictId, name, stored.description,
                                                          stored.value, stored.timestamp, stored.data);
  CloudStorageManager::fireOnOpenSnapshotConflict(m_moduleId, name, conflictId);
}

void CloudStorageBackendFolder::saveSnapshot(const std::string& name, const std::string& description, int64_t value,
                                             const SnapshotBytes& data) {
  const std::string path = snapshotPath(name);
  SnapshotRecord stored;
  // An unusable name is treated like a damaged file: no branch below writes for that state, and
  // the save ends in the failure message.
  const FileState state = path.empty() ? FileState::kDamaged : readFile(path, stored, false);
  if (path.empty()) log("saveSnapshot", name, "the name cannot be a file name");
  if (!fitsInAFile(description, data)) {
    log("saveSnapshot", name, "more than a snapshot may hold");
  } else if (state == FileState::kAbsent) {
    // A missing snapshot is not made again, so a save does not undo a deletion by another
    // installation.
    log("saveSnapshot", name, "it is no longer in the cloud");
  } else if (state == FileState::kRead) {
    auto opened = m_openedRevisions.find(name);
    // If this installation opened revision 4 and the file still has 4, it writes 5. If another
    // installation has already written 5, the numbers differ and the conflict branch runs.
    if (opened != m_openedRevisions.end() && opened->second == stored.revision) {
      const SnapshotRecord written = newCopy(description, value, stored.revision + 1, data);
      if (writeFile(path, written)) {
        // Remembering the new revision lets the next save succeed without another open. After a
        // failed write the old one stays, so the save can be tried again.
        opened->second = written.revision;
        CloudStorageManager::fireOnSaveSnapshotSuccess(m_moduleId, name);
        return;
      }
    } else {
      // Another installation wrote since this one opened it: both copies are kept.
      const uint64_t base = opened == m_openedRevisions.end() ? 0 : opened->second;
      // The copy carries the revision it was based on, not a new one. The save still reports
      // failure; the conflict is announced by the next openSnapshot.
      writeFile(conflictPath(name), newCopy(description, value, base, data));
    }
  }
  CloudStorageManager::fireOnSaveSnapshotFailure(m_moduleId, name);
}

void CloudStorageBackendFolder::deleteSnapshot(const std::string& name) {
  const std::string path = snapshotPath(name);
  SnapshotRecord stored;
  // The file must read back intact before it is removed, so a damaged snapshot is reported as a
  // failure and stays. The conflict copy goes only after the snapshot itself is gone.
  if (path.empty() || readFile(path, stored, false) != FileState::kRead || ::unlink(path.c_str()) != 0) {
    CloudStorageManager::fireOnDeleteSnapshotFailure(m_moduleId, name);
    return;
  }
  ::unlink(conflictPath(name).c_str());
  // If another installation makes the name again, it starts at revision 1. A remembered 1 would
  // match it, and a save would overwrite the new snapshot unnoticed.
  m_openedRevisions.erase(name);
  CloudStorageManager::fireOnDeleteSnapshotSuccess(m_moduleId, name);
}

void CloudStorageBackendFolder::resolveSnapshotConflict(const std::string& conflictId, const std::string& name,
                                                        const std::string& description, int64_t value,
                                                        const SnapshotBytes& data) {
  const std::string path = snapshotPath(name);
  SnapshotRecord stored;
  SnapshotRecord copy;
  auto opened = m_openedRevisions.find(name);
  // The id is computed afresh from the conflict file, so a choice made for an earlier copy is
  // refused once a different copy has taken its place.
  if (path.empty() || readFile(path, stored, false) != FileState::kRead ||
      readFile(conflictPath(name), copy, false) != FileState::kRead || conflictIdOf(copy) != conflictId) {
    log("resolveSnapshotConflict", name, "the conflict is no longer in the cloud");
    CloudStorageManager::fireOnOpenSnapshotFailure(m_moduleId, name);
    return;
  }
  // The remote side shown to the player must still be the stored one; otherwise the choice would
  // overwrite a revision not yet seen here.
  if (opened == m_openedRevisions.end() || opened->second != stored.revision) {
    log("resolveSnapshotConflict", name, "another installation wrote it since it was opened");
    CloudStorageManager::fireOnOpenSnapshotFailure(m_moduleId, name);
    return;
  }
  if (!fitsInAFile(description, data)) {
    log("resolveSnapshotConflict", name, "more than a snapshot may hold");
    CloudStorageManager::fireOnOpenSnapshotFailure(m_moduleId, name);
    return;
  }
  // Going one past the stored revision makes installations that opened the old one run into a
  // conflict when they save.
  const SnapshotRecord written = newCopy(description, value, stored.revision + 1, data);
  // The conflict file is removed only after this write succeeds. On failure both copies remain,
  // and the next open can report the conflict again.
  if (!writeFile(path, written)) {
    CloudStorageManager::fireOnOpenSnapshotFailure(m_moduleId, name);
    return;
  }
  ::unlink(conflictPath(name).c_str());
  opened->second = written.revision;
  CloudStorageManager::fireCreateNativeSnapshot(m_moduleId, name, written.description, written.value, written.timestamp,
                                                written.data);
  // A resolution is answered as an open: success with isNew false, or the open failure used above.
  CloudStorageManager::fireOnOpenSnapshotSuccess(m_moduleId, name, false);
}

std::string CloudStorageBackendFolder::snapshotPath(const std::string& name) const {
  // An empty escape means the name cannot be a file name; callers must check for the empty path.
  const std::string escaped = escapeSnapshotName(name);
  return escaped.empty() ? "" : m_folder + escaped + kSnapshotSuffix;
}

std::string CloudStorageBackendFolder::conflictPath(const std::string& name) const {
  // Callers have already had a usable snapshotPath for the same name, and both use the same
  // escape, so they do not check this one for empty.
  const std::string escaped = escapeSnapshotName(name);
  return escaped.empty() ? "" : m_folder + escaped + kConflictSuffix;
}

std::string CloudStorageBackendFolder::conflictIdOf(const SnapshotRecord& conflictCopy) {
  // Built from the record alone, so reading the same file again gives the same id: writer "abc",
  // revision 4 and timestamp 1500 give "abc:4:1500". The timestamp separates two copies made by
  // one writer from the same revision.
  return conflictCopy.writer + ":" + std::to_string(conflictCopy.revision) + ":" +
         std::to_string(conflictCopy.timestamp);
}

CloudStorageBackendFolder::FileState CloudStorageBackendFolder::readFile(const std::string& path,
                                                                         SnapshotRecord& record, bool withData) const {
  OpenFile file(path);
  std::string reason;
  struct stat info;
  // Only ENOENT counts as absent. Other errors, such as a missing permission, count as damaged,
  // which keeps openSnapshot from making a new file there. The size is checked before reading, so
  // an oversized file does not cause a huge allocation.
  if (file.fd() < 0) {
    if (errno == ENOENT) return FileState::kAbsent;
    reason = std::strerror(errno);
  } else if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = "not a file";
  } else if (static_cast<uint64_t>(info.st_size) > maxSnapshotFileSize()) {
    reason = "larger than a snapshot file may be";
  } else if (readSnapshotFile(file.fd(), static_cast<size_t>(info.st_size), withData, record, reason)) {
    return FileState::kRead;
  }
  systemLog("CloudStorageBackendFolder(%s): %s is damaged (%s); left as it is", m_moduleId.c_str(), path.c_str(),
            reason.c_str());
  return FileState::kDamaged;
}

bool CloudStorageBackendFolder::writeFile(const std::string& path, const SnapshotRecord& record) const {
  // The complete file is encoded in memory first; existing snapshot files are not patched in
  // place.
  const std::vector<unsigned char> bytes = encodeSnapshotFile(record);
  return gx::gxWriteFileAtomically(path, bytes.data(), bytes.size());
}

SnapshotRecord CloudStorageBackendFolder::newCopy(const std::string& description, int64_t value, uint64_t revision,
                                                  const SnapshotBytes& data) const {
  SnapshotRecord record;
  record.description = description;
  record.value = value;
  // The timestamp comes from this device's clock and is for display and the conflict id; which
  // copy is current is decided by revision.
  record.timestamp = nowInMilliseconds();
  record.revision = revision;
  // The id is cut to the limit of the writer field before encoding.
  record.writer = m_installationId.substr(0, kMaxSnapshotWriterSize);
  record.data = data;
  return record;
}

void CloudStorageBackendFolder::log(const char* operation, const std::string& name, const std::string& reason) const {
  systemLog("CloudStorageBackendFolder(%s): %s(%s): %s", m_moduleId.c_str(), operation, name.c_str(), reason.c_str());
}

}  // namespace zqplatform
