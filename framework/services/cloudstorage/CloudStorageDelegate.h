#ifndef ZQUTIL_CLOUDSTORAGEDELEGATE_H
#define ZQUTIL_CLOUDSTORAGEDELEGATE_H

#include <string>
#include <vector>

namespace zqutil {

class CloudStorageSnapshot;

/// Hears the answers of the cloud storage service; every callback names the module first.
/// Snapshots and lists are valid during the call; a delegate that keeps a snapshot retains it.
class CloudStorageDelegate {
 public:
  virtual ~CloudStorageDelegate() = default;
  virtual void onLogin(const std::string& moduleId) = 0;
  virtual void onLoginFailed(const std::string& moduleId) = 0;
  virtual void onLogout(const std::string& moduleId) = 0;
  /// Every listed snapshot of the module, by name; names beginning "conflict://" are left out.
  virtual void onReceivedSnapshots(const std::string& moduleId,
                                   const std::vector<CloudStorageSnapshot*>& snapshots) = 0;
  virtual void onFailedToReceiveSnapshots(const std::string& moduleId) = 0;
  /// The snapshot's data holds the bytes the cloud delivered.
  virtual void onSnapshotOpened(const std::string& moduleId, CloudStorageSnapshot* snapshot, bool isNew) = 0;
  virtual void onFailedToOpenSnapshot(const std::string& moduleId, const std::string& name) = 0;
  /// The snapshot holds conflict data with both copies.
  virtual void onSnapshotOpenConflict(const std::string& moduleId, CloudStorageSnapshot* snapshot) = 0;
  virtual void onSnapshotSaved(const std::string& moduleId, CloudStorageSnapshot* snapshot) = 0;
  virtual void onFailedToSaveSnapshot(const std::string& moduleId, const std::string& name) = 0;
  /// The snapshot has already left the module's store.
  virtual void onSnapshotDeleted(const std::string& moduleId, CloudStorageSnapshot* snapshot) = 0;
  virtual void onFailedToDeleteSnapshot(const std::string& moduleId, const std::string& name) = 0;
  virtual void onSnapshotSelected(const std::string& moduleId, CloudStorageSnapshot* snapshot, bool isNew) = 0;
  virtual void onUIClosed(const std::string& moduleId) = 0;
};

}  // namespace zqutil

#endif
