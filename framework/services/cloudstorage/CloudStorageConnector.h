#ifndef ZQINTERNAL_CLOUDSTORAGECONNECTOR_H
#define ZQINTERNAL_CLOUDSTORAGECONNECTOR_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/services/AbstractBackendConnector.h"

namespace zqutil {
class CloudStorageManager;
class CloudStorageSnapshot;
}  // namespace zqutil

namespace zqinternal {

/// One module of the cloud storage service, with every snapshot the platform side described
/// for it. Answers come back as native messages only; a connector never calls a delegate.
class CloudStorageConnector : public AbstractBackendConnector<zqutil::CloudStorageManager> {
 public:
  using SnapshotList = std::vector<zqutil::CloudStorageSnapshot*>;
  using AbstractBackendConnector::AbstractBackendConnector;
  /// Releases every stored snapshot.
  ~CloudStorageConnector() override;

  virtual void login() = 0;
  virtual void logout() = 0;
  virtual bool isCloudStorageAvailable() = 0;
  virtual void showSnapshots(const std::string& title, bool allowAdd, bool allowDelete) = 0;
  virtual void loadSnapshots(bool force) = 0;
  /// With `create`, the cloud makes an absent snapshot (empty) and reports it new.
  virtual void openSnapshot(const std::string& name, bool create) = 0;
  virtual void saveSnapshot(const std::string& name, const std::string& description, int64_t value, uint64_t length,
                            const unsigned char* bytes) = 0;
  virtual void deleteSnapshot(const std::string& name) = 0;
  /// Keeps the snapshot's description, value and data as the one copy of its conflict.
  virtual void resolveSnapshotConflict(zqutil::CloudStorageSnapshot* snapshot) = 0;
  virtual void requestCoverImage(const std::string& name) = 0;

  /// The stored snapshots by ascending name, less those beginning "conflict://"; rebuilt only
  /// after the store changed.
  const SnapshotList& getSnapshots();
  /// Null when none of that name is stored.
  zqutil::CloudStorageSnapshot* findSnapshot(const std::string& name) const;
  /// Stores a new snapshot of that name, or updates the texts and numbers of the stored one,
  /// which keeps its identity, data and cover image.
  zqutil::CloudStorageSnapshot* updateSnapshot(const std::string& name, const std::string& description, int64_t value,
                                               int64_t timestamp);
  void removeSnapshot(const std::string& name);

 private:
  std::map<std::string, zqutil::CloudStorageSnapshot*> m_snapshots;  ///< each retained
  SnapshotList m_snapshotList;
  bool m_snapshotListDirty = true;
};

/// Passes every operation to the platform-side cloud storage manager.
class CloudStorageConnectorPlatform : public CloudStorageConnector {
 public:
  CloudStorageConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                const std::string& backendClass);

  void login() override;
  void logout() override;
  bool isCloudStorageAvailable() override;
  void showSnapshots(const std::string& title, bool allowAdd, bool allowDelete) override;
  void loadSnapshots(bool force) override;
  void openSnapshot(const std::string& name, bool create) override;
  /// The bytes are copied: the platform side works on them later.
  void saveSnapshot(const std::string& name, const std::string& description, int64_t value, uint64_t length,
                    const unsigned char* bytes) override;
  void deleteSnapshot(const std::string& name) override;
  /// Sends the conflict id, the name, the description, the value and a copy of the data.
  void resolveSnapshotConflict(zqutil::CloudStorageSnapshot* snapshot) override;
  void requestCoverImage(const std::string& name) override;
};

/// The do-nothing backend: accepts every request and never answers; no cloud is available.
class CloudStorageBackendDummy : public CloudStorageConnector {
 public:
  explicit CloudStorageBackendDummy(const std::string& moduleId);

  void login() override {}
  void logout() override {}
  bool isCloudStorageAvailable() override { return false; }
  void showSnapshots(const std::string& title, bool allowAdd, bool allowDelete) override {}
  void loadSnapshots(bool force) override {}
  void openSnapshot(const std::string& name, bool create) override {}
  void saveSnapshot(const std::string& name, const std::string& description, int64_t value, uint64_t length,
                    const unsigned char* bytes) override {}
  void deleteSnapshot(const std::string& name) override {}
  void resolveSnapshotConflict(zqutil::CloudStorageSnapshot* snapshot) override {}
  void requestCoverImage(const std::string& name) override {}
};

}  // namespace zqinternal

#endif
