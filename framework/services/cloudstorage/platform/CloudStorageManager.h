#ifndef ZQPLATFORM_CLOUDSTORAGEMANAGER_H
#define ZQPLATFORM_CLOUDSTORAGEMANAGER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/services/PlatformManager.h"

namespace zqplatform {

/// The bytes of a snapshot as the platform side keeps them; shared, never changed.
using SnapshotBytes = std::shared_ptr<const std::vector<unsigned char>>;

/// A cloud backend of the platform side; it answers through CloudStorageManager's fire
/// operations, describing a snapshot (fireCreateNativeSnapshot) before it reports it opened,
/// saved, deleted or selected, and both sides of a conflict before the conflict.
class CloudStorageBackend : public PlatformBackend {
 public:
  virtual void login() = 0;
  virtual void logout() = 0;
  /// Asked on the caller's thread, at once.
  virtual bool isCloudStorageAvailable() = 0;
  virtual void showSnapshots(const std::string& title, bool allowAdd, bool allowDelete) = 0;
  virtual void loadSnapshots(bool force) = 0;
  virtual void openSnapshot(const std::string& name, bool create) = 0;
  virtual void saveSnapshot(const std::string& name, const std::string& description, int64_t value,
                            const SnapshotBytes& data) = 0;
  virtual void deleteSnapshot(const std::string& name) = 0;
  virtual void resolveSnapshotConflict(const std::string& conflictId, const std::string& name,
                                       const std::string& description, int64_t value, const SnapshotBytes& data) = 0;
  virtual void requestCoverImage(const std::string& name) = 0;
};

/// The platform side of the cloud storage service: requests run on the module's backend on the
/// main queue; nothing happens for an unknown module.
class CloudStorageManager : public PlatformManager<CloudStorageManager, CloudStorageBackend> {
 public:
  static void login(const std::string& moduleId);
  static void logout(const std::string& moduleId);
  /// False for an unknown module.
  static bool isCloudStorageAvailable(const std::string& moduleId);
  static void showSnapshots(const std::string& moduleId, const std::string& title, bool allowAdd, bool allowDelete);
  static void loadSnapshots(const std::string& moduleId, bool force);
  static void openSnapshot(const std::string& moduleId, const std::string& name, bool create);
  static void saveSnapshot(const std::string& moduleId, const std::string& name, const std::string& description,
                           int64_t value, SnapshotBytes data);
  static void deleteSnapshot(const std::string& moduleId, const std::string& name);
  static void resolveSnapshotConflict(const std::string& moduleId, const std::string& conflictId,
                                      const std::string& name, const std::string& description, int64_t value,
                                      SnapshotBytes data);
  static void requestCoverImage(const std::string& moduleId, const std::string& name);

  /// The backends' answers, from any thread; each is one native message (kinds 0 to 18).
  static void fireOnLoginSuccess(const std::string& moduleId);
  static void fireOnLoginFailure(const std::string& moduleId);
  static void fireOnLogoutSuccess(const std::string& moduleId);
  static void fireOnSnapshotUIClosed(const std::string& moduleId);
  static void fireOnLoadSnapshotsSuccess(const std::string& moduleId);
  static void fireOnLoadSnapshotsFailure(const std::string& moduleId);
  static void fireOnOpenSnapshotSuccess(const std::string& moduleId, const std::string& name, bool isNew);
  static void fireOnOpenSnapshotFailure(const std::string& moduleId, const std::string& name);
  static void fireOnOpenSnapshotConflict(const std::string& moduleId, const std::string& name,
                                         const std::string& conflictId);
  static void fireOnSaveSnapshotSuccess(const std::string& moduleId, const std::string& name);
  static void fireOnSaveSnapshotFailure(const std::string& moduleId, const std::string& name);
  static void fireOnDeleteSnapshotSuccess(const std::string& moduleId, const std::string& name);
  static void fireOnDeleteSnapshotFailure(const std::string& moduleId, const std::string& name);
  static void fireOnSnapshotSelected(const std::string& moduleId, const std::string& name, bool isNew);
  static void fireOnPendingSnapshotReceived(const std::string& moduleId, const std::string& name, bool flag);
  /// Without bytes (null or empty) the message carries none.
  static void fireCreateNativeSnapshot(const std::string& moduleId, const std::string& name,
                                       const std::string& description, int64_t value, int64_t timestamp,
                                       const SnapshotBytes& data);
  static void fireCreateNativeCoverImage(const std::string& moduleId, const std::string& name,
                                         const SnapshotBytes& png);
  static void fireCreateNativeConflictDataLocal(const std::string& moduleId, const std::string& conflictId,
                                                const std::string& name, const std::string& description, int64_t value,
                                                int64_t timestamp, const SnapshotBytes& data);
  static void fireCreateNativeConflictDataRemote(const std::string& moduleId, const std::string& conflictId,
                                                 const std::string& name, const std::string& description, int64_t value,
                                                 int64_t timestamp, const SnapshotBytes& data);
};

}  // namespace zqplatform

#endif
