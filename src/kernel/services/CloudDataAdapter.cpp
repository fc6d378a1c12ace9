/*
 * Drives one request at a time through the asynchronous cloud storage service. A request method
 * ends whatever was pending, records the new request and calls processPendingRequest, which takes
 * the next step possible: load the list, open the snapshot, or save or delete it. The storage
 * manager's callbacks then clear the request or take the next step, so the pending request, its
 * data and the retained snapshot are the state that links the two halves. Callbacks for another
 * module, or for a snapshot of another name, are dropped before they touch that state. Requests
 * are cleared before their outcome is told, so that listeners can place new ones from a callback.
 */
#include "services/CloudDataAdapter.h"

#include "base/GxLog.h"
#include "framework/core/GxData.h"
#include "framework/services/cloudstorage/CloudStorageManager.h"
#include "services/CloudSyncManager.h"

namespace solvane {

namespace {

zqutil::CloudStorageManager* storage() { return zqutil::CloudStorageManager::getInstance(); }

// Null data and data without a byte pointer both count as not loaded; processPendingRequest then
// opens the snapshot first.
bool hasBytes(const zqutil::CloudStorageSnapshot* snapshot) {
  const zqutil::GxData* data = snapshot->getData();
  return data && data->getBytes();
}

}  // namespace

CloudDataAdapter::CloudDataAdapter(CloudSyncManager* syncManager, std::string snapshotKey)
    : m_syncManager(syncManager), m_moduleId(syncManager->getModuleId()), m_snapshotKey(std::move(snapshotKey)) {
  // Registration comes last, when the fields that the callbacks compare against are set.
  storage()->addDelegate(this, m_moduleId);
}

CloudDataAdapter::~CloudDataAdapter() {
  // A manager that is gone took its delegate lists with it.
  if (zqutil::CloudStorageManager::hasInstance()) storage()->removeDelegate(this, m_moduleId);
  m_pendingData.reset();
  // The snapshot is a raw retained pointer, so the reference has to be given back by hand.
  forgetSnapshot();
}

// The order of the checks is the priority of the states. While a list is loading, a pending write
// reads as kBusy (5) and not kWritePending (6); a conflict shows only once nothing is pending.
int CloudDataAdapter::getState() const {
  if (!m_active) return kInactive;
  if (!m_syncManager->isAvailable()) return kStorageUnavailable;
  if (!m_syncManager->isEnabled()) return kSyncDisabled;
  if (m_syncManager->isRefreshing()) return kBusy;
  switch (m_pendingRequest) {
    case kRead:
      return kReadPending;
    case kWrite:
      return kWritePending;
    case kResolve:
      return kResolvePending;
    case kDelete:
      return kBusy;
    default:
      break;
  }
  if (m_snapshot) return m_snapshot->getConflictData() ? kConflict : kSnapshot;
  return kNoSnapshot;
}

void CloudDataAdapter::updateState() {
  const int state = getState();
  if (state == m_lastState) return;
  // Stored before the listeners are told, so an updateState nested in a callback does not announce
  // the same state again.
  m_lastState = state;
  tell([this, state](CloudDataAdapterListener* listener) { listener->onStateChanged(this, state); });
}

void CloudDataAdapter::refresh() {
  m_syncManager->refresh();
  updateState();
}

void CloudDataAdapter::failAnySyncRequests() {
  // Cleared before anyone hears of it, so a listener may place a new request from its callback.
  const int failed = m_pendingRequest;
  m_pendingRequest = kNone;
  m_pendingData.reset();
  switch (failed) {
    case kRead:
      tell([this](CloudDataAdapterListener* listener) { listener->onDataReceiveFailed(this); });
      break;
    case kWrite:
      tell([this](CloudDataAdapterListener* listener) { listener->onDataSendFailed(this); });
      break;
    case kDelete:
      tell([this](CloudDataAdapterListener* listener) { listener->onDataDeleteFailed(this); });
      break;
    // A resolution ends here without a callback, as does a call with nothing pending.
    default:
      break;
  }
  updateState();
}

void CloudDataAdapter::requestRead() {
  // A repeated read takes the place of the first one silently; a pending request of another kind
  // is failed by the next line and its listeners hear it.
  if (m_pendingRequest == kRead) m_pendingRequest = kNone;
  failAnySyncRequests();
  // A request a listener placed while hearing of the failure wins.
  if (m_pendingRequest == kNone) m_pendingRequest = kRead;
  // Told before the step is taken, because a snapshot that already has its bytes answers the read
  // within this call.
  updateState();
  processPendingRequest(false);
}

void CloudDataAdapter::requestWrite(vorrak::ByteArray data, const SnapshotInfo& info) {
  m_pendingData.reset();
  if (m_pendingRequest == kWrite) m_pendingRequest = kNone;
  failAnySyncRequests();
  // The new data must be set after failAnySyncRequests, which clears m_pendingData.
  m_pendingData = std::make_shared<SnapshotData>(info, std::move(data));
  if (m_pendingRequest == kNone) m_pendingRequest = kWrite;
  // The step comes before the state here: without a known snapshot it starts a list load, and
  // while that runs the listeners are told kBusy instead of kWritePending.
  processPendingRequest(false);
  updateState();
}

void CloudDataAdapter::requestDelete() {
  if (m_pendingRequest == kDelete) m_pendingRequest = kNone;
  failAnySyncRequests();
  // Without a snapshot no delete is recorded and no delete callback follows, but an earlier
  // request of another kind has already been failed by now.
  if (!m_snapshot) return;
  if (m_pendingRequest == kNone) m_pendingRequest = kDelete;
  updateState();
  processPendingRequest(false);
}

void CloudDataAdapter::resolveConflict(zqutil::GxData* data, const SnapshotInfo& info) {
  if (m_pendingRequest == kResolve) m_pendingRequest = kNone;
  failAnySyncRequests();
  if (!m_snapshot) return;
  m_snapshot->setValue(info.value);
  m_snapshot->setDescription(info.description);
  m_snapshot->setData(data);
  // Recorded before the storage call, since onSnapshotOpened reports the resolution only while
  // kResolve is pending.
  if (m_pendingRequest == kNone) m_pendingRequest = kResolve;
  updateState();
  storage()->resolveSnapshotConflict(m_snapshot, m_moduleId);
  // The answer comes as onSnapshotOpened.
  forgetSnapshot();
}

// Takes one step and returns; the storage callbacks bring it back for the next. A write for a key
// the cloud lacks runs: load the list, open by key, load the list again, open the listed snapshot,
// save. A request stays pending through these steps, and a save or delete stays pending until its
// own callback.
void CloudDataAdapter::processPendingRequest(bool afterOpen) {
  const std::string& moduleId = m_moduleId;
  if (m_pendingRequest != kNone) {
    // Checked at each step, so switching sync off between two steps fails the request at the next
    // one.
    if (!m_syncManager->isEnabled() || !m_syncManager->isAvailable()) {
      failAnySyncRequests();
      return;
    }
    if (!m_snapshot) {
      // The request goes on when the list arrives.
      m_syncManager->refresh();
      return;
    }
    // A newly made snapshot can still be without bytes after it was opened. Without afterOpen, a
    // write or delete would open it over and over and never reach its own step.
    if (m_pendingRequest != kResolve && !hasBytes(m_snapshot) && !afterOpen) {
      // The request goes on when the snapshot is opened.
      storage()->openSnapshot(m_snapshot, moduleId);
      return;
    }
  }
  switch (m_pendingRequest) {
    case kRead:
      // The bytes are already here, so the read is answered through the same path as a real open,
      // without asking the storage.
      onSnapshotOpened(moduleId, m_snapshot, false);
      break;
    case kWrite: {
      if (!m_pendingData) break;
      m_snapshot->setValue(m_pendingData->value);
      m_snapshot->setDescription(m_pendingData->description);
      const vorrak::ByteArray& bytes = m_pendingData->data;
      m_snapshot->setData(zqutil::GxData::create(bytes.getLength(), bytes.getData(), true));
      storage()->saveSnapshot(m_snapshot, moduleId);
      break;
    }
    case kResolve:
      // Reached when a list arrives during a resolution: the request ends without a callback, and
      // an open that comes afterwards is no longer reported as its answer.
      m_pendingRequest = kNone;
      break;
    case kDelete:
      storage()->deleteSnapshot(m_snapshot, moduleId);
      break;
    default:
      break;
  }
}

// May be called with nothing held. The pointer is cleared so that a second call cannot release the
// same reference twice.
void CloudDataAdapter::forgetSnapshot() {
  if (m_snapshot) m_snapshot->release();
  m_snapshot = nullptr;
}

bool CloudDataAdapter::isSameModule(const std::string& moduleId) const { return moduleId == m_moduleId; }

// The name alone is not enough, as snapshots of different modules may share one.
bool CloudDataAdapter::isOwnSnapshot(const std::string& moduleId, const std::string& name) const {
  return isSameModule(moduleId) && name == m_snapshotKey;
}

void CloudDataAdapter::onLogin(const std::string& moduleId) {
  if (!isSameModule(moduleId)) return;
  log(moduleId, "onLogin");
  // No load is started here; the sync manager does that in its own onLogin.
  updateState();
}

void CloudDataAdapter::onLoginFailed(const std::string& moduleId) {
  if (!isSameModule(moduleId)) return;
  log(moduleId, "onLoginFailed");
  forgetSnapshot();
  updateState();
}

void CloudDataAdapter::onLogout(const std::string& moduleId) {
  if (!isSameModule(moduleId)) return;
  log(moduleId, "onLogout");
  // The state becomes kNoSnapshot unless an earlier check in getState, such as a pending request,
  // decides it.
  forgetSnapshot();
  updateState();
}

void CloudDataAdapter::onReceivedSnapshots(const std::string& moduleId,
                                           const std::vector<zqutil::CloudStorageSnapshot*>& snapshots) {
  if (!isSameModule(moduleId)) return;
  log(moduleId, "onReceivedSnapshots");
  // A list replaces the earlier one entirely: a key missing from it leaves the adapter without a
  // snapshot.
  forgetSnapshot();
  for (zqutil::CloudStorageSnapshot* snapshot : snapshots) {
    if (snapshot->getName() != m_snapshotKey) continue;
    // Retained before the old one is released, so an object listed twice keeps its reference. Of
    // several snapshots with the key, the last one stays.
    snapshot->retain();
    forgetSnapshot();
    m_snapshot = snapshot;
  }
  if (m_snapshot) {
    const SnapshotInfo info(*m_snapshot);
    tell([this, &info](CloudDataAdapterListener* listener) { listener->onInfoReceived(this, &info); });
  } else {
    tell([this](CloudDataAdapterListener* listener) { listener->onInfoReceived(this, nullptr); });
  }
  updateState();
  if (m_snapshot) {
    // A request that waited for the list goes on here, as does one that a listener placed during
    // onInfoReceived.
    if (m_pendingRequest != kNone) processPendingRequest(false);
  } else if (m_pendingData) {
    // The cloud makes the snapshot; the write goes on from the next list that holds it.
    storage()->openSnapshot(m_snapshotKey, m_moduleId);
  }
}

void CloudDataAdapter::onFailedToReceiveSnapshots(const std::string& moduleId) {
  if (!isSameModule(moduleId)) return;
  log(moduleId, "onFailedToReceiveSnapshots");
  forgetSnapshot();
  // The list was the first step of a request without a snapshot, so the request cannot go on and
  // fails too.
  failAnySyncRequests();
  updateState();
}

void CloudDataAdapter::onSnapshotOpened(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot,
                                        bool isNew) {
  if (!isOwnSnapshot(moduleId, snapshot->getName())) return;
  log(moduleId, "onSnapshotOpened", snapshot->getName(), isNew);
  updateState();
  switch (m_pendingRequest) {
    case kRead: {
      // Cleared before the listeners are told; cleared afterwards, it would wipe out a request
      // placed from their callbacks.
      m_pendingRequest = kNone;
      const SnapshotInfo info(*snapshot);
      tell([this, &info, snapshot](CloudDataAdapterListener* listener) {
        listener->onInfoReceived(this, &info);
        listener->onDataReceived(this, snapshot);
      });
      break;
    }
    case kResolve: {
      m_pendingRequest = kNone;
      const SnapshotInfo info(*snapshot);
      tell([this, &info](CloudDataAdapterListener* listener) { listener->onInfoReceived(this, &info); });
      break;
    }
    case kWrite:
    case kDelete:
      // The snapshot counts as opened now, even if it has no bytes, so the step goes on to the
      // save or delete. If no listed snapshot is held, it loads the list first.
      processPendingRequest(true);
      break;
    default:
      break;
  }
  updateState();
}

void CloudDataAdapter::onFailedToOpenSnapshot(const std::string& moduleId, const std::string& name) {
  if (!isOwnSnapshot(moduleId, name)) return;
  log(moduleId, "onFailedToOpenSnapshot", name);
  forgetSnapshot();
  failAnySyncRequests();
  updateState();
}

void CloudDataAdapter::onSnapshotOpenConflict(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) {
  if (!isOwnSnapshot(moduleId, snapshot->getName())) return;
  log(moduleId, "onSnapshotOpenConflict", snapshot->getName());
  // Whatever was pending ends without its failure: the conflict is the answer.
  m_pendingRequest = kNone;
  m_pendingData.reset();
  // Listeners choose a copy and answer with resolveConflict, which works on the held snapshot and
  // not on the one passed here.
  tell([this, snapshot](CloudDataAdapterListener* listener) { listener->onDataConflict(this, snapshot); });
  updateState();
}

void CloudDataAdapter::onSnapshotSaved(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) {
  if (!isOwnSnapshot(moduleId, snapshot->getName())) return;
  log(moduleId, "onSnapshotSaved", snapshot->getName());
  m_pendingData.reset();
  if (m_pendingRequest == kWrite) m_pendingRequest = kNone;
  // The held copy is dropped after a save, so the next read or write starts from a fresh list.
  forgetSnapshot();
  tell([this](CloudDataAdapterListener* listener) { listener->onDataSent(this); });
  updateState();
}

void CloudDataAdapter::onFailedToSaveSnapshot(const std::string& moduleId, const std::string& name) {
  if (!isOwnSnapshot(moduleId, name)) return;
  log(moduleId, "onFailedToSaveSnapshot", name);
  // Fails before the snapshot is dropped, so listeners still find it in the callback. They can
  // hear two states: from kWritePending (6) to kSnapshot (4), then to kNoSnapshot (3).
  failAnySyncRequests();
  forgetSnapshot();
  updateState();
}

void CloudDataAdapter::onSnapshotDeleted(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) {
  if (!isOwnSnapshot(moduleId, snapshot->getName())) return;
  log(moduleId, "onSnapshotDeleted", snapshot->getName());
  if (m_pendingRequest == kDelete) m_pendingRequest = kNone;
  forgetSnapshot();
  tell([this](CloudDataAdapterListener* listener) { listener->onDataDeleted(this); });
  updateState();
}

void CloudDataAdapter::onFailedToDeleteSnapshot(const std::string& moduleId, const std::string& name) {
  if (!isOwnSnapshot(moduleId, name)) return;
  log(moduleId, "onFailedToDeleteSnapshot", name);
  // Only a delete is ended here; failAnySyncRequests would also fail a read or write placed since.
  if (m_pendingRequest == kDelete) m_pendingRequest = kNone;
  forgetSnapshot();
  tell([this](CloudDataAdapterListener* listener) { listener->onDataDeleteFailed(this); });
  updateState();
}

void CloudDataAdapter::onSnapshotSelected(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot,
                                          bool isNew) {
  if (!isSameModule(moduleId)) return;
  log(moduleId, "onSnapshotSelected", snapshot->getName(), isNew);
  // Selecting a snapshot in the service's interface does not change the held one, which is found
  // by key alone.
  updateState();
}

void CloudDataAdapter::onUIClosed(const std::string& moduleId) {
  if (!isSameModule(moduleId)) return;
  log(moduleId, "onUIClosed");
  updateState();
}

// The three overloads write only while bit 0 of the sync manager's flags is set.
void CloudDataAdapter::log(const std::string& moduleId, const char* callback) const {
  if (m_syncManager->isFlagSet(0))
    gx::engineLog("CloudSync: %s|%s: %s()", moduleId.c_str(), m_snapshotKey.c_str(), callback);
}

void CloudDataAdapter::log(const std::string& moduleId, const char* callback, const std::string& name) const {
  if (m_syncManager->isFlagSet(0))
    gx::engineLog("CloudSync: %s|%s: %s(id: %s)", moduleId.c_str(), m_snapshotKey.c_str(), callback, name.c_str());
}

void CloudDataAdapter::log(const std::string& moduleId, const char* callback, const std::string& name,
                           bool isNew) const {
  if (m_syncManager->isFlagSet(0))
    gx::engineLog("CloudSync: %s|%s: %s(id: %s, new: %d)", moduleId.c_str(), m_snapshotKey.c_str(), callback,
                  name.c_str(), isNew ? 1 : 0);
}

}  // namespace solvane
