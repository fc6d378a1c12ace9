/*
 * Carries cloud storage requests to a module's backend and the backend's answers back as native
 * messages. A request packs its arguments into a closure for run and returns no result; the
 * outcome comes back through the fire functions as a message kind, the module id and a list of
 * strings, with raw bytes attached where there are some. Only the availability question skips the
 * closure and returns its answer directly. Nothing is remembered here between a request and its
 * answer, so the backend has to pass the module id and the names again.
 */
#include "framework/services/cloudstorage/platform/CloudStorageManager.h"

namespace zqplatform {

namespace {

// The receiver tells messages apart by these numbers alone, so both sides must agree on them.
// Giving a kind another number would make the receiver take one answer for another.
enum CloudStorageMessage {
  kLoginSuccess = 0,
  kLoginFailure = 1,
  kLogoutSuccess = 2,
  kSnapshotUIClosed = 3,
  kLoadSnapshotsSuccess = 4,
  kLoadSnapshotsFailure = 5,
  kOpenSnapshotSuccess = 6,
  kOpenSnapshotFailure = 7,
  kOpenSnapshotConflict = 8,
  kSaveSnapshotSuccess = 9,
  kSaveSnapshotFailure = 10,
  kDeleteSnapshotSuccess = 11,
  kDeleteSnapshotFailure = 12,
  kSnapshotSelected = 13,
  kPendingSnapshotReceived = 14,
  kNativeSnapshot = 15,
  kNativeCoverImage = 16,
  kNativeConflictDataLocal = 17,
  kNativeConflictDataRemote = 18,
};

// Message arguments are strings, so a truth value has to travel as text.
const char* flag(bool value) { return value ? "1" : "0"; }

}  // namespace

void CloudStorageManager::login(const std::string& moduleId) {
  run(moduleId, [](CloudStorageBackend& backend) { backend.login(); });
}

void CloudStorageManager::logout(const std::string& moduleId) {
  run(moduleId, [](CloudStorageBackend& backend) { backend.logout(); });
}

// The caller needs the result now, so this cannot go through run. The call may therefore overlap a
// request that is being handled on the main queue, and a backend has to allow for that. The local
// shared pointer keeps the backend alive until it has answered.
bool CloudStorageManager::isCloudStorageAvailable(const std::string& moduleId) {
  std::shared_ptr<CloudStorageBackend> backend = getBackend(moduleId);
  return backend && backend->isCloudStorageAvailable();
}

void CloudStorageManager::showSnapshots(const std::string& moduleId, const std::string& title, bool allowAdd,
                                        bool allowDelete) {
  // Captured by value: title is a reference to the caller's string, which may be gone by the time
  // the closure runs.
  run(moduleId, [=](CloudStorageBackend& backend) { backend.showSnapshots(title, allowAdd, allowDelete); });
}

void CloudStorageManager::loadSnapshots(const std::string& moduleId, bool force) {
  run(moduleId, [force](CloudStorageBackend& backend) { backend.loadSnapshots(force); });
}

void CloudStorageManager::openSnapshot(const std::string& moduleId, const std::string& name, bool create) {
  run(moduleId, [name, create](CloudStorageBackend& backend) { backend.openSnapshot(name, create); });
}

void CloudStorageManager::saveSnapshot(const std::string& moduleId, const std::string& name,
                                       const std::string& description, int64_t value, SnapshotBytes data) {
  // The copy takes in the strings, but of data only the shared pointer, so a save of 16 MB does
  // not duplicate the bytes on its way to the backend.
  run(moduleId, [=](CloudStorageBackend& backend) { backend.saveSnapshot(name, description, value, data); });
}

void CloudStorageManager::deleteSnapshot(const std::string& moduleId, const std::string& name) {
  run(moduleId, [name](CloudStorageBackend& backend) { backend.deleteSnapshot(name); });
}

void CloudStorageManager::resolveSnapshotConflict(const std::string& moduleId, const std::string& conflictId,
                                                  const std::string& name, const std::string& description,
                                                  int64_t value, SnapshotBytes data) {
  // The conflict id is handed on unchanged; it is the one the backend gave to
  // fireOnOpenSnapshotConflict, and the backend alone gives it a meaning.
  run(moduleId, [=](CloudStorageBackend& backend) {
    backend.resolveSnapshotConflict(conflictId, name, description, value, data);
  });
}

void CloudStorageManager::requestCoverImage(const std::string& moduleId, const std::string& name) {
  run(moduleId, [name](CloudStorageBackend& backend) { backend.requestCoverImage(name); });
}

void CloudStorageManager::fireOnLoginSuccess(const std::string& moduleId) { fire(kLoginSuccess, moduleId); }

void CloudStorageManager::fireOnLoginFailure(const std::string& moduleId) { fire(kLoginFailure, moduleId); }

void CloudStorageManager::fireOnLogoutSuccess(const std::string& moduleId) { fire(kLogoutSuccess, moduleId); }

void CloudStorageManager::fireOnSnapshotUIClosed(const std::string& moduleId) { fire(kSnapshotUIClosed, moduleId); }

void CloudStorageManager::fireOnLoadSnapshotsSuccess(const std::string& moduleId) {
  fire(kLoadSnapshotsSuccess, moduleId);
}

void CloudStorageManager::fireOnLoadSnapshotsFailure(const std::string& moduleId) {
  fire(kLoadSnapshotsFailure, moduleId);
}

void CloudStorageManager::fireOnOpenSnapshotSuccess(const std::string& moduleId, const std::string& name, bool isNew) {
  // The receiver reads arguments by position: a new snapshot "slot1" gives {"slot1", "1"}, an
  // existing one {"slot1", "0"}.
  fire(kOpenSnapshotSuccess, moduleId, {name, flag(isNew)});
}

void CloudStorageManager::fireOnOpenSnapshotFailure(const std::string& moduleId, const std::string& name) {
  fire(kOpenSnapshotFailure, moduleId, {name});
}

void CloudStorageManager::fireOnOpenSnapshotConflict(const std::string& moduleId, const std::string& name,
                                                     const std::string& conflictId) {
  // Only the name and the id go out here. The contents of the two copies travel in kinds 17 and
  // 18, which have to be fired earlier for the receiver to have them at hand.
  fire(kOpenSnapshotConflict, moduleId, {name, conflictId});
}

void CloudStorageManager::fireOnSaveSnapshotSuccess(const std::string& moduleId, const std::string& name) {
  fire(kSaveSnapshotSuccess, moduleId, {name});
}

void CloudStorageManager::fireOnSaveSnapshotFailure(const std::string& moduleId, const std::string& name) {
  fire(kSaveSnapshotFailure, moduleId, {name});
}

void CloudStorageManager::fireOnDeleteSnapshotSuccess(const std::string& moduleId, const std::string& name) {
  fire(kDeleteSnapshotSuccess, moduleId, {name});
}

void CloudStorageManager::fireOnDeleteSnapshotFailure(const std::string& moduleId, const std::string& name) {
  fire(kDeleteSnapshotFailure, moduleId, {name});
}

void CloudStorageManager::fireOnSnapshotSelected(const std::string& moduleId, const std::string& name, bool isNew) {
  fire(kSnapshotSelected, moduleId, {name, flag(isNew)});
}

void CloudStorageManager::fireOnPendingSnapshotReceived(const std::string& moduleId, const std::string& name,
                                                        bool value) {
  fire(kPendingSnapshotReceived, moduleId, {name, flag(value)});
}

void CloudStorageManager::fireCreateNativeSnapshot(const std::string& moduleId, const std::string& name,
                                                   const std::string& description, int64_t value, int64_t timestamp,
                                                   const SnapshotBytes& data) {
  // Both numbers are sent as decimal text, which keeps all 64 bits: value 250 and timestamp 1000
  // become "250" and "1000" at positions 2 and 3.
  const std::vector<std::string> args{name, description, std::to_string(value), std::to_string(timestamp)};
  // The null test must come first, since the pointer is followed right after it. Null and empty
  // data take the same path, so the receiver cannot tell one from the other.
  if (data && !data->empty())
    fireWithData(kNativeSnapshot, moduleId, args, data->data(), data->size());
  else
    fire(kNativeSnapshot, moduleId, args);
}

void CloudStorageManager::fireCreateNativeCoverImage(const std::string& moduleId, const std::string& name,
                                                     const SnapshotBytes& png) {
  // A cover image without bytes is still announced by name, so the receiver gets a message in
  // either case.
  if (png && !png->empty())
    fireWithData(kNativeCoverImage, moduleId, {name}, png->data(), png->size());
  else
    fire(kNativeCoverImage, moduleId, {name});
}

namespace {

// Builds one argument order for both sides of a conflict. The conflict id comes first, so
// everything else sits one place later than in fireCreateNativeSnapshot: the name at position 1,
// the timestamp at 4.
std::vector<std::string> conflictArgs(const std::string& conflictId, const std::string& name,
                                      const std::string& description, int64_t value, int64_t timestamp) {
  return {conflictId, name, description, std::to_string(value), std::to_string(timestamp)};
}

}  // namespace

void CloudStorageManager::fireCreateNativeConflictDataLocal(const std::string& moduleId, const std::string& conflictId,
                                                            const std::string& name, const std::string& description,
                                                            int64_t value, int64_t timestamp,
                                                            const SnapshotBytes& data) {
  // The arguments have the same shape as those of the remote copy; only the message kind says
  // which side this is, so the kind must match in both branches below.
  const auto args = conflictArgs(conflictId, name, description, value, timestamp);
  if (data && !data->empty())
    fireWithData(kNativeConflictDataLocal, moduleId, args, data->data(), data->size());
  else
    fire(kNativeConflictDataLocal, moduleId, args);
}

void CloudStorageManager::fireCreateNativeConflictDataRemote(const std::string& moduleId, const std::string& conflictId,
                                                             const std::string& name, const std::string& description,
                                                             int64_t value, int64_t timestamp,
                                                             const SnapshotBytes& data) {
  // The conflict id has to equal the one sent with the local copy, as it is what ties the two
  // messages and the conflict report together.
  const auto args = conflictArgs(conflictId, name, description, value, timestamp);
  if (data && !data->empty())
    fireWithData(kNativeConflictDataRemote, moduleId, args, data->data(), data->size());
  else
    fire(kNativeConflictDataRemote, moduleId, args);
}

}  // namespace zqplatform
