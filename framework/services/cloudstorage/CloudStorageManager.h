#ifndef ZQUTIL_CLOUDSTORAGEMANAGER_H
#define ZQUTIL_CLOUDSTORAGEMANAGER_H

#include "framework/services/AbstractManager.h"
#include "framework/services/cloudstorage/CloudStorageConnector.h"
#include "framework/services/cloudstorage/CloudStorageDelegate.h"
#include "framework/services/cloudstorage/CloudStorageSnapshot.h"

namespace zqutil {

/// Named snapshots of game data in a cloud account: list, open, save, delete, and the
/// resolution of a conflict between the device's copy and the cloud's.
///
/// The backend "folder" keeps the snapshots in a folder (see CloudStorageBackendFolder); any
/// other leaves the dummy, which accepts every request and never answers.
///
/// Native message kinds: 0 login, 1 login failed, 2 logout, 3 UI closed, 4 list loaded,
/// 5 list failed, 6 opened (name, isNew), 7 open failed (name), 8 conflict (name, conflict id),
/// 9 saved, 10 save failed, 11 deleted, 12 delete failed (each with the name), 13 selected
/// (name, isNew), 14 pending snapshot (name, flag), 15 a snapshot described (name, description,
/// value, timestamp; its bytes), 16 cover image (name; PNG bytes), 17 and 18 the local and the
/// remote side of a conflict (conflict id, name, description, value, timestamp; the bytes).
class CloudStorageManager
    : public zqinternal::AbstractManager<CloudStorageManager, zqinternal::CloudStorageConnector, CloudStorageDelegate> {
 public:
  CloudStorageManager();
  ~CloudStorageManager() override;

  // Each does nothing before initialize or without a connector for the module.
  void loadSnapshots(bool force, const std::string& moduleId);
  /// Opens the snapshot, the cloud making it when it has none of that name.
  void openSnapshot(const std::string& name, const std::string& moduleId);
  /// Opens the snapshot without making it.
  void openSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId);
  /// Saves the snapshot's description, value and data.
  void saveSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId);
  void deleteSnapshot(CloudStorageSnapshot* snapshot, const std::string& moduleId);
  /// Only for a snapshot that holds conflict data.
  void resolveSnapshotConflict(CloudStorageSnapshot* snapshot, const std::string& moduleId);
  /// Whether the module's cloud can be used now; false before initialize and on the dummy.
  bool isCloudStorageAvailable(const std::string& moduleId);

  /// The snapshot kind 14 named last; no one reads it.
  CloudStorageSnapshot* getPendingSnapshot() const { return m_pendingSnapshot; }

  /// True when it kept the data (kinds 15, 17 and 18 that reached a snapshot).
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override;

 protected:
  std::unique_ptr<zqinternal::CloudStorageConnector> createDummyBackend(const std::string& moduleId) override;
  void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) override;
  /// The kinds above; answers whether the data buffer was kept.
  bool onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args, uint64_t dataLength,
                       unsigned char* data);

 private:
  zqinternal::CloudStorageConnector* connectorIfReady(const std::string& moduleId);

  CloudStorageSnapshot* m_pendingSnapshot = nullptr;  ///< retained
};

}  // namespace zqutil

#endif
