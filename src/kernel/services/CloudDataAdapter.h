#ifndef VORRAK_SERVICES_CLOUDDATAADAPTER_H
#define VORRAK_SERVICES_CLOUDDATAADAPTER_H

#include <memory>
#include <string>
#include <vector>

#include "core/ByteArray.h"
#include "framework/core/ListenerSupport.h"
#include "framework/services/cloudstorage/CloudStorageDelegate.h"
#include "services/SnapshotData.h"

namespace zqutil {
class GxData;
}

namespace solvane {

class CloudDataAdapter;
class CloudSyncManager;

/// What a user of an adapter hears; the info and the snapshot are valid during the call only.
class CloudDataAdapterListener {
 public:
  virtual ~CloudDataAdapterListener() = default;
  /// The state code changed.
  virtual void onStateChanged(CloudDataAdapter* adapter, int state) = 0;
  /// A list arrived (null: the cloud has no snapshot of the key), or the snapshot was opened
  /// for a read or a resolution.
  virtual void onInfoReceived(CloudDataAdapter* adapter, const SnapshotInfo* info) = 0;
  /// A read delivered the snapshot; its data holds the bytes.
  virtual void onDataReceived(CloudDataAdapter* adapter, zqutil::CloudStorageSnapshot* snapshot) = 0;
  virtual void onDataReceiveFailed(CloudDataAdapter* adapter) = 0;
  virtual void onDataSent(CloudDataAdapter* adapter) = 0;
  virtual void onDataSendFailed(CloudDataAdapter* adapter) = 0;
  /// Opening the snapshot found two copies; the snapshot holds the conflict data.
  virtual void onDataConflict(CloudDataAdapter* adapter, zqutil::CloudStorageSnapshot* snapshot) = 0;
  virtual void onDataDeleted(CloudDataAdapter* adapter) = 0;
  virtual void onDataDeleteFailed(CloudDataAdapter* adapter) = 0;
};

/// One named snapshot of the cloud storage service for the user interface. It takes one request
/// at a time (read, write, resolve a conflict, delete), drives it step by step through the cloud
/// storage manager, whose delegate it is, and reports a state code and one callback per outcome.
/// Listeners are told the most recently added first. Made and shared by a CloudSyncManager,
/// which must outlive it.
class CloudDataAdapter : public zqutil::CloudStorageDelegate, public zqutil::ListenerSupport<CloudDataAdapterListener> {
 public:
  /// State codes, as getState answers them.
  enum State {
    kInactive = 0,
    kSyncDisabled = 1,
    kStorageUnavailable = 2,
    kNoSnapshot = 3,
    kSnapshot = 4,
    kBusy = 5,
    kWritePending = 6,
    kReadPending = 7,
    kConflict = 8,
    kResolvePending = 9,
  };
  /// What is pending.
  enum Request { kNone = 0, kRead = 1, kWrite = 2, kResolve = 3, kDelete = 4 };

  /// Registers with the cloud storage manager for the sync manager's module.
  CloudDataAdapter(CloudSyncManager* syncManager, std::string snapshotKey);
  /// Ends the registration; later answers no longer reach it.
  ~CloudDataAdapter() override;

  virtual int getState() const;
  /// Tells the listeners the state when it changed since they last heard it.
  void updateState();
  /// Loads the snapshot list unless a load is running, then updateState.
  virtual void refresh();
  /// Answered by onDataReceived (after onInfoReceived), or onDataReceiveFailed.
  virtual void requestRead();
  /// Saves the bytes (taken over) with the info's description and value as the snapshot's
  /// copy: onDataSent or onDataSendFailed.
  virtual void requestWrite(vorrak::ByteArray data, const SnapshotInfo& info);
  /// Keeps the chosen copy of a conflict (its data may be null): onInfoReceived when done.
  /// Nothing without a known snapshot.
  virtual void resolveConflict(zqutil::GxData* data, const SnapshotInfo& info);
  /// onDataDeleted or onDataDeleteFailed; nothing without a known snapshot.
  virtual void requestDelete();
  /// Ends the pending request with its failure callback (none for a resolution).
  void failAnySyncRequests();

  const std::string& getSnapshotKey() const { return m_snapshotKey; }
  int getPendingRequest() const { return m_pendingRequest; }
  /// The snapshot of the key as the last list held it; null without one.
  zqutil::CloudStorageSnapshot* getSnapshot() const { return m_snapshot; }

  void onLogin(const std::string& moduleId) override;
  void onLoginFailed(const std::string& moduleId) override;
  void onLogout(const std::string& moduleId) override;
  void onReceivedSnapshots(const std::string& moduleId,
                           const std::vector<zqutil::CloudStorageSnapshot*>& snapshots) override;
  void onFailedToReceiveSnapshots(const std::string& moduleId) override;
  void onSnapshotOpened(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot, bool isNew) override;
  void onFailedToOpenSnapshot(const std::string& moduleId, const std::string& name) override;
  void onSnapshotOpenConflict(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) override;
  void onSnapshotSaved(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) override;
  void onFailedToSaveSnapshot(const std::string& moduleId, const std::string& name) override;
  void onSnapshotDeleted(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) override;
  void onFailedToDeleteSnapshot(const std::string& moduleId, const std::string& name) override;
  void onSnapshotSelected(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot, bool isNew) override;
  void onUIClosed(const std::string& moduleId) override;

 private:
  /// One step of the pending request; `afterOpen` when the snapshot was just opened.
  void processPendingRequest(bool afterOpen);
  void forgetSnapshot();
  bool isSameModule(const std::string& moduleId) const;
  bool isOwnSnapshot(const std::string& moduleId, const std::string& name) const;
  template <typename Call>
  void tell(Call&& call) {
    notifyListeners([&](CloudDataAdapterListener* listener) { call(listener); });
  }
  void log(const std::string& moduleId, const char* callback) const;
  void log(const std::string& moduleId, const char* callback, const std::string& name) const;
  void log(const std::string& moduleId, const char* callback, const std::string& name, bool isNew) const;

  bool m_active = true;
  int m_lastState = kInactive;
  CloudSyncManager* m_syncManager;
  /// The sync manager's, kept to end the registration.
  std::string m_moduleId;
  std::string m_snapshotKey;
  zqutil::CloudStorageSnapshot* m_snapshot = nullptr;  ///< retained
  std::shared_ptr<SnapshotData> m_pendingData;
  int m_pendingRequest = kNone;
};

}  // namespace solvane

#endif
