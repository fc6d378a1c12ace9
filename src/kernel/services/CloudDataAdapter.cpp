#include "services/CloudDataAdapter.h"

namespace zqutil {

CloudStorageSnapshot* CloudStorageSnapshot::create(const std::string& name) {
  auto* snapshot = new CloudStorageSnapshot(name);
  snapshot->autorelease();
  return snapshot;
}

}  // namespace zqutil

namespace solvane {

namespace {
bool g_supported = false;
}  // namespace

void CloudDataAdapter::updateState() {
  const int state = getState();
  if (state == m_lastState) return;
  m_lastState = state;
  notifyListeners([this, state](CloudDataAdapterListener* listener) { listener->onStateChanged(this, state); });
}

void CloudDataAdapter::requestRead() {
  notifyListeners([this](CloudDataAdapterListener* listener) { listener->onDataReceiveFailed(this); });
  updateState();
}

void CloudDataAdapter::requestWrite(vorrak::ByteArray, const SnapshotInfo&) {
  notifyListeners([this](CloudDataAdapterListener* listener) { listener->onDataSendFailed(this); });
  updateState();
}

bool CloudSyncManager::isSupported() { return g_supported; }

void CloudSyncManager::setSupported(bool supported) { g_supported = supported; }

std::shared_ptr<CloudDataAdapter> CloudSyncManager::getAdapter(const std::string& name) {
  if (std::shared_ptr<CloudDataAdapter> held = m_adapters[name].lock()) return held;
  std::shared_ptr<CloudDataAdapter> adapter = m_factory ? m_factory(name) : std::make_shared<CloudDataAdapter>(name);
  m_adapters[name] = adapter;
  return adapter;
}

}  // namespace solvane

namespace vorrak {

VorrakCloudManager* VorrakCloudManager::getInstance() {
  static VorrakCloudManager instance;
  return &instance;
}

}  // namespace vorrak
