/*
 * Sets up the shared cloud storage manager for one module and tracks whether a snapshot list is
 * loading. init must come before the storage is used, and shutdown undoes it by deleting the
 * storage manager. Between the two, refresh raises a flag that the answer to the load, a failed
 * login or a logout lowers. The results for single snapshots are just logged here; the adapters,
 * which are delegates of the same module, act on them.
 */
#include "services/CloudSyncManager.h"

#include "base/GxLog.h"
#include "framework/services/cloudstorage/CloudStorageManager.h"
#include "services/CloudDataAdapter.h"

namespace solvane {

namespace {

zqutil::CloudStorageManager* cloudStorage() { return zqutil::CloudStorageManager::getInstance(); }

}  // namespace

// Does no setup, because init asks isEnabled, which is pure virtual and cannot be answered until
// the derived object exists.
CloudSyncManager::CloudSyncManager(std::string moduleId, Settings settings)
    : m_moduleId(std::move(moduleId)), m_settings(std::move(settings)) {}

// shutdown calls none of this class's virtual methods, so it can run after the derived part is
// gone.
CloudSyncManager::~CloudSyncManager() { shutdown(); }

void CloudSyncManager::init() {
  if (!isEnabled() || m_initialized) return;
  zqutil::CloudStorageManager* manager = cloudStorage();
  // The backend is filed under the module's name: a module "Saves" gives the item "module.Saves".
  // The items are set before initialize.
  manager->setItemData("module." + m_moduleId, m_settings.backend);
  // An item of a module "googleplay": refused with a warning unless the module has that name.
  manager->setItemData("googleplay.debug.logs", isFlagSet(0) ? "true" : "false");
  // Registered before initialize, so an answer that comes during it is heard.
  manager->addDelegate(this, m_moduleId);
  manager->initialize();
  m_initialized = true;
}

void CloudSyncManager::shutdown() {
  // A manager that was never initialised must not delete the storage manager, which is shared by
  // the whole process. The check also makes a second call harmless.
  if (!m_initialized) return;
  zqutil::CloudStorageManager::purgeInstance();
  m_initialized = false;
  // No answer to a running load can come any more; left set, the flag would block refresh after
  // the next init.
  m_refreshing = false;
}

bool CloudSyncManager::isSupported() {
  // The order matters: the module is asked about only after init and while a storage manager
  // exists.
  return m_initialized && zqutil::CloudStorageManager::hasInstance() && cloudStorage()->isCloudStorageAvailable(m_moduleId);
}

// Two calls with the same key return the same object while someone holds it. Once the last holder
// lets go, the next call makes a new one in the same map entry. A factory that returns null leaves
// the entry empty, so the next call tries again.
std::shared_ptr<CloudDataAdapter> CloudSyncManager::getAdapter(const std::string& key) {
  std::weak_ptr<CloudDataAdapter>& entry = m_adapters[key];
  if (std::shared_ptr<CloudDataAdapter> held = entry.lock()) return held;
  std::shared_ptr<CloudDataAdapter> adapter =
      m_adapterFactory ? m_adapterFactory(this, key) : std::make_shared<CloudDataAdapter>(this, key);
  entry = adapter;
  return adapter;
}

void CloudSyncManager::refresh() {
  if (m_refreshing) return;
  // Set before the call, so that an answer arriving within it can clear the flag and is not
  // overwritten.
  m_refreshing = true;
  cloudStorage()->loadSnapshots(true, m_moduleId);
}

void CloudSyncManager::onLogin(const std::string& moduleId) {
  log(moduleId, "onLogin");
  // Adapters do not load on login themselves; this one load serves all of the module's adapters.
  refresh();
}

void CloudSyncManager::onLoginFailed(const std::string& moduleId) {
  log(moduleId, "onLoginFailed");
  // A load cut off by the failed login may stay unanswered, so the flag is cleared to let the next
  // refresh through. onLogout does the same.
  m_refreshing = false;
}

void CloudSyncManager::onLogout(const std::string& moduleId) {
  log(moduleId, "onLogout");
  m_refreshing = false;
}

void CloudSyncManager::onReceivedSnapshots(const std::string& moduleId,
                                           const std::vector<zqutil::CloudStorageSnapshot*>& snapshots) {
  log(moduleId, "onReceivedSnapshots");
  // Cleared whether or not the list holds anything. The list is not kept; each adapter picks out
  // its own key.
  m_refreshing = false;
  if (!isFlagSet(0)) return;
  for (const zqutil::CloudStorageSnapshot* snapshot : snapshots)
    gx::engineLog("CloudSyncManager:   - snapshot: %s", snapshot->getName().c_str());
}

void CloudSyncManager::onFailedToReceiveSnapshots(const std::string& moduleId) {
  log(moduleId, "onFailedToReceiveSnapshots");
  // Lets a later refresh try again.
  m_refreshing = false;
}

void CloudSyncManager::onSnapshotOpened(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot,
                                        bool isNew) {
  // Log only, as in the callbacks for single snapshots below: the flag follows list loads, not
  // opens, saves or deletes.
  log(moduleId, "onSnapshotOpened", snapshot->getName(), isNew);
}

void CloudSyncManager::onFailedToOpenSnapshot(const std::string& moduleId, const std::string& name) {
  log(moduleId, "onFailedToOpenSnapshot", name);
}

void CloudSyncManager::onSnapshotOpenConflict(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) {
  log(moduleId, "onSnapshotOpenConflict", snapshot->getName());
}

void CloudSyncManager::onSnapshotSaved(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) {
  log(moduleId, "onSnapshotSaved", snapshot->getName());
}

void CloudSyncManager::onFailedToSaveSnapshot(const std::string& moduleId, const std::string& name) {
  log(moduleId, "onFailedToSaveSnapshot", name);
}

void CloudSyncManager::onSnapshotDeleted(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot) {
  log(moduleId, "onSnapshotDeleted", snapshot->getName());
}

void CloudSyncManager::onFailedToDeleteSnapshot(const std::string& moduleId, const std::string& name) {
  log(moduleId, "onFailedToDeleteSnapshot", name);
}

void CloudSyncManager::onSnapshotSelected(const std::string& moduleId, zqutil::CloudStorageSnapshot* snapshot,
                                          bool isNew) {
  log(moduleId, "onSnapshotSelected", snapshot->getName(), isNew);
}

void CloudSyncManager::onUIClosed(const std::string& moduleId) { log(moduleId, "onUIClosed"); }

void CloudSyncManager::log(const std::string& moduleId, const char* callback) const {
  if (isFlagSet(0)) gx::engineLog("CloudSyncManager: %s: %s()", moduleId.c_str(), callback);
}

void CloudSyncManager::log(const std::string& moduleId, const char* callback, const std::string& name) const {
  if (isFlagSet(0)) gx::engineLog("CloudSyncManager: %s: %s(id: %s)", moduleId.c_str(), callback, name.c_str());
}

void CloudSyncManager::log(const std::string& moduleId, const char* callback, const std::string& name,
                           bool isNew) const {
  if (isFlagSet(0))
    gx::engineLog("CloudSyncManager: %s: %s(id: %s, new: %d)", moduleId.c_str(), callback, name.c_str(), isNew ? 1 : 0);
}

}  // namespace solvane
