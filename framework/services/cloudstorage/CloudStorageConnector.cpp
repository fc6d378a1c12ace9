/*
 * Keeps one module's snapshots in a map by name and passes cloud operations on to the platform's
 * manager. The map owns one reference to each snapshot, taken in updateSnapshot and given back in
 * removeSnapshot or the destructor. getSnapshots derives its filtered list from the map and
 * rebuilds it only when a change has set the dirty flag. The platform connector adds the module id
 * to its calls and copies outgoing bytes, while the dummy connector is built on an empty bridge.
 */
#include "framework/services/cloudstorage/CloudStorageConnector.h"

#include "framework/core/GxData.h"
#include "framework/services/cloudstorage/CloudStorageManager.h"
#include "framework/services/cloudstorage/CloudStorageSnapshot.h"
#include "framework/services/cloudstorage/platform/CloudStorageManager.h"

namespace zqinternal {

namespace {

constexpr char kConflictPrefix[] = "conflict://";

// Missing or zero-length bytes give an empty vector, not a null pointer, so the receiver has a
// buffer in either case.
zqplatform::SnapshotBytes copyOf(uint64_t length, const unsigned char* bytes) {
  if (!bytes || length == 0) return std::make_shared<const std::vector<unsigned char>>();
  return std::make_shared<const std::vector<unsigned char>>(bytes, bytes + length);
}

}  // namespace

CloudStorageConnector::~CloudStorageConnector() {
  for (auto& entry : m_snapshots) entry.second->release();
}

// The result refers to a member and its pointers are not retained for the caller. A later call may
// rebuild it, so whoever holds it across other code needs a copy and references of its own.
const CloudStorageConnector::SnapshotList& CloudStorageConnector::getSnapshots() {
  if (!m_snapshotListDirty) return m_snapshotList;
  m_snapshotList.clear();
  // The map's order gives the ascending names. The comparison covers the 11 characters of the
  // prefix without its terminating zero; a shorter name such as "conf" differs and is listed.
  for (const auto& [name, snapshot] : m_snapshots)
    if (name.compare(0, sizeof(kConflictPrefix) - 1, kConflictPrefix) != 0) m_snapshotList.push_back(snapshot);
  m_snapshotListDirty = false;
  return m_snapshotList;
}

zqutil::CloudStorageSnapshot* CloudStorageConnector::findSnapshot(const std::string& name) const {
  auto found = m_snapshots.find(name);
  return found == m_snapshots.end() ? nullptr : found->second;
}

zqutil::CloudStorageSnapshot* CloudStorageConnector::updateSnapshot(const std::string& name,
                                                                    const std::string& description, int64_t value,
                                                                    int64_t timestamp) {
  // For a new name operator[] inserts a null pointer, and the reference lets the slot be filled in
  // place.
  zqutil::CloudStorageSnapshot*& snapshot = m_snapshots[name];
  if (!snapshot) {
    snapshot = zqutil::CloudStorageSnapshot::create(m_moduleId, name);
    // The map's own reference, matched by the release in removeSnapshot or the destructor.
    snapshot->retain();
  }
  snapshot->setDescription(description);
  snapshot->setValue(value);
  snapshot->setTimestamp(timestamp);
  m_snapshotListDirty = true;
  return snapshot;
}

void CloudStorageConnector::removeSnapshot(const std::string& name) {
  auto found = m_snapshots.find(name);
  if (found == m_snapshots.end()) return;
  m_snapshotListDirty = true;
  zqutil::CloudStorageSnapshot* snapshot = found->second;
  // Erased before the release, so the map does not hold a pointer to a snapshot whose last
  // reference may just have gone.
  m_snapshots.erase(found);
  snapshot->release();
}

CloudStorageConnectorPlatform::CloudStorageConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                                             const std::string& backendClass)
    : CloudStorageConnector(moduleId, backendId, backendClass, platformBridge<zqplatform::CloudStorageManager>()) {}

void CloudStorageConnectorPlatform::login() { zqplatform::CloudStorageManager::login(m_moduleId); }

void CloudStorageConnectorPlatform::logout() { zqplatform::CloudStorageManager::logout(m_moduleId); }

bool CloudStorageConnectorPlatform::isCloudStorageAvailable() {
  return zqplatform::CloudStorageManager::isCloudStorageAvailable(m_moduleId);
}

void CloudStorageConnectorPlatform::showSnapshots(const std::string& title, bool allowAdd, bool allowDelete) {
  zqplatform::CloudStorageManager::showSnapshots(m_moduleId, title, allowAdd, allowDelete);
}

void CloudStorageConnectorPlatform::loadSnapshots(bool force) {
  zqplatform::CloudStorageManager::loadSnapshots(m_moduleId, force);
}

void CloudStorageConnectorPlatform::openSnapshot(const std::string& name, bool create) {
  zqplatform::CloudStorageManager::openSnapshot(m_moduleId, name, create);
}

void CloudStorageConnectorPlatform::saveSnapshot(const std::string& name, const std::string& description, int64_t value,
                                                 uint64_t length, const unsigned char* bytes) {
  // The copy is made before this call returns, so the caller's buffer need not outlive it.
  zqplatform::CloudStorageManager::saveSnapshot(m_moduleId, name, description, value, copyOf(length, bytes));
}

void CloudStorageConnectorPlatform::deleteSnapshot(const std::string& name) {
  zqplatform::CloudStorageManager::deleteSnapshot(m_moduleId, name);
}

// The snapshot must not be null. One without conflict data sends an empty conflict id, and one
// without data sends an empty buffer.
void CloudStorageConnectorPlatform::resolveSnapshotConflict(zqutil::CloudStorageSnapshot* snapshot) {
  const zqutil::CloudStorageConflictData* conflict = snapshot->getConflictData();
  const zqutil::GxData* data = snapshot->getData();
  zqplatform::CloudStorageManager::resolveSnapshotConflict(
      m_moduleId, conflict ? conflict->getConflictId() : "", snapshot->getName(), snapshot->getDescription(),
      snapshot->getValue(), data ? copyOf(data->getLength(), data->getBytes()) : copyOf(0, nullptr));
}

void CloudStorageConnectorPlatform::requestCoverImage(const std::string& name) {
  zqplatform::CloudStorageManager::requestCoverImage(m_moduleId, name);
}

// An empty class name and a default bridge: this backend has no platform side to talk to.
CloudStorageBackendDummy::CloudStorageBackendDummy(const std::string& moduleId)
    : CloudStorageConnector(moduleId, "dummy", "", BackendBridge()) {}

}  // namespace zqinternal
