#ifndef VORRAK_SERVICES_CLOUDDATAADAPTER_H
#define VORRAK_SERVICES_CLOUDDATAADAPTER_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/GxObject.h"
#include "base/GxSharedPtr.h"
#include "core/ByteArray.h"
#include "data/SaveGameBundle.h"
#include "framework/core/GxData.h"
#include "framework/core/ListenerSupport.h"

// Cloud saves are not offered in this build: no cloud storage service runs, so the adapter
// below has nothing to reach. It keeps the shape the cloud popups talk to, and tests put a
// scripted adapter in its place.

namespace zqutil {

/// The two copies of a snapshot that the cloud could not reconcile.
struct CloudStorageConflictData {
  struct Version {
    std::string description;
    int64_t firstValue = 0;   ///< the play time
    int64_t secondValue = 0;  ///< the time stamp in milliseconds
    gx::gx_shared_ptr<GxData> data;
  };
  std::string conflictId;
  Version versions[2];
};

/// One saved game in the cloud: its texts, value and bytes, and its conflict when it has one.
class CloudStorageSnapshot : public gx::GxObject {
 public:
  /// Autoreleased.
  static CloudStorageSnapshot* create(const std::string& name);

  const std::string& getName() const { return m_name; }
  /// Null until the bytes were loaded.
  GxData* getData() const { return m_data.get(); }
  void setData(GxData* data) { m_data = gx::gxShared(data); }
  /// Null without a conflict.
  const CloudStorageConflictData* getConflictData() const { return m_conflict ? &*m_conflict : nullptr; }
  void setConflictData(std::optional<CloudStorageConflictData> conflict) { m_conflict = std::move(conflict); }

  std::string description;
  int64_t timestamp = 0;
  int64_t value = 0;

 private:
  explicit CloudStorageSnapshot(std::string name) : m_name(std::move(name)) {}

  std::string m_name;
  gx::gx_shared_ptr<GxData> m_data;
  std::optional<CloudStorageConflictData> m_conflict;
};

}  // namespace zqutil

namespace solvane {

/// The description of one saved game, as the cloud-save screens show it.
using SnapshotInfo = vorrak::SaveGameBundleDescription;

class CloudDataAdapter;

/// What a user of an adapter hears; the info and the snapshot are valid during the call only.
class CloudDataAdapterListener {
 public:
  virtual ~CloudDataAdapterListener() = default;
  /// The state code changed.
  virtual void onStateChanged(CloudDataAdapter* adapter, int state) = 0;
  /// A description of the cloud's copy arrived; null: the cloud has none.
  virtual void onInfoReceived(CloudDataAdapter* adapter, const SnapshotInfo* info) = 0;
  /// A read delivered the snapshot with its bytes.
  virtual void onDataReceived(CloudDataAdapter* adapter, zqutil::CloudStorageSnapshot* snapshot) = 0;
  virtual void onDataReceiveFailed(CloudDataAdapter* adapter) = 0;
  virtual void onDataSent(CloudDataAdapter* adapter) = 0;
  virtual void onDataSendFailed(CloudDataAdapter* adapter) = 0;
  /// Opening the snapshot found two copies.
  virtual void onDataConflict(CloudDataAdapter* adapter, zqutil::CloudStorageSnapshot* snapshot) = 0;
  virtual void onDataDeleted(CloudDataAdapter* adapter) = 0;
  virtual void onDataDeleteFailed(CloudDataAdapter* adapter) = 0;
};

/// One named snapshot of the cloud for the user interface: one request at a time, reported as
/// a state code and one callback per outcome. Without a cloud storage service (this build) the
/// storage counts as unavailable: the state is 2 and every transfer fails at once.
class CloudDataAdapter : public zqutil::ListenerSupport<CloudDataAdapterListener> {
 public:
  /// State codes.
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

  explicit CloudDataAdapter(std::string snapshotKey) : m_snapshotKey(std::move(snapshotKey)) {}
  virtual ~CloudDataAdapter() = default;

  virtual int getState() const { return kStorageUnavailable; }
  /// Tells the listeners the state when it changed since they last heard it.
  void updateState();
  /// Reloads the list of snapshots, then updateState.
  virtual void refresh() { updateState(); }
  /// The result comes as onDataReceived or onDataReceiveFailed.
  virtual void requestRead();
  /// Uploads the bytes (taken over) as the snapshot's new copy: onDataSent or onDataSendFailed.
  virtual void requestWrite(vorrak::ByteArray data, const SnapshotInfo& info);
  /// Keeps the chosen copy of a conflict; nothing without a known snapshot.
  virtual void resolveConflict(zqutil::GxData* data, const SnapshotInfo& info) {}
  /// Deletes the cloud's copy; nothing without a known snapshot.
  virtual void requestDelete() {}

  const std::string& getSnapshotKey() const { return m_snapshotKey; }

 protected:
  int m_lastState = kInactive;

 private:
  std::string m_snapshotKey;
};

/// Hands out one adapter per snapshot name while anyone holds it.
class CloudSyncManager {
 public:
  using AdapterFactory = std::function<std::shared_ptr<CloudDataAdapter>(const std::string& name)>;

  virtual ~CloudSyncManager() = default;
  /// Whether cloud saves are offered: not in this build, unless a test offers them.
  static bool isSupported();
  static void setSupported(bool supported);

  std::shared_ptr<CloudDataAdapter> getAdapter(const std::string& name);
  /// Makes the adapters from now on (tests); empty for the built-in one.
  void setAdapterFactory(AdapterFactory factory) { m_factory = std::move(factory); }

 private:
  std::map<std::string, std::weak_ptr<CloudDataAdapter>> m_adapters;
  AdapterFactory m_factory;
};

}  // namespace solvane

namespace vorrak {

/// The game's cloud manager.
class VorrakCloudManager : public solvane::CloudSyncManager {
 public:
  static VorrakCloudManager* getInstance();
};

}  // namespace vorrak

#endif
