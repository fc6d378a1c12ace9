#ifndef ZQINTERNAL_ABSTRACTBACKENDCONNECTOR_H
#define ZQINTERNAL_ABSTRACTBACKENDCONNECTOR_H

#include <string>

#include "framework/core/ItemData.h"

namespace zqinternal {

/// How a connector reaches the platform side of its service.
struct BackendBridge {
  enum Kind { kPlatform = 1, kNone = 3 };

  int kind = kNone;
  /// Hands the manager's native receiver id to the platform side.
  void (*configure)(int receiverId) = nullptr;
  /// Creates the platform backend of the module from the pending item data.
  bool (*create)(const std::string& moduleId, const std::string& backendData) = nullptr;
  void (*init)(const std::string& moduleId) = nullptr;
  void (*dispose)(const std::string& moduleId) = nullptr;
};

/// The bridge of a platform-side manager class (a zqplatform::PlatformManager).
template <typename PlatformManager>
BackendBridge platformBridge() {
  BackendBridge bridge;
  bridge.kind = BackendBridge::kPlatform;
  bridge.configure = &PlatformManager::configure;
  bridge.create = [](const std::string& moduleId, const std::string& backendData) {
    const bool created = PlatformManager::createModule(moduleId, backendData, zqplatform::pendingItemData());
    frameworkEndItemData();
    return created;
  };
  bridge.init = &PlatformManager::initModule;
  bridge.dispose = &PlatformManager::disposeModule;
  return bridge;
}

/// The engine-side stand-in of one configured module of the service of `Manager`.
///
/// A service derives its abstract connector from this (adding the service operations as
/// pure virtuals), a platform connector that passes each operation to the service's
/// platform-side manager, and a dummy backend that does nothing.
template <typename Manager>
class AbstractBackendConnector {
 public:
  /// A platform connector made while no other of its service lives configures the
  /// platform side with the manager's receiver id first.
  AbstractBackendConnector(std::string moduleId, std::string backendId, std::string backendData,
                           const BackendBridge& bridge)
      : m_moduleId(std::move(moduleId)),
        m_backendId(std::move(backendId)),
        m_backendData(std::move(backendData)),
        m_bridge(bridge) {
    if (m_bridge.kind != BackendBridge::kPlatform) return;
    if (s_livePlatformConnectors == 0 && m_bridge.configure)
      m_bridge.configure(Manager::getInstance()->getReceiverId());
    ++s_livePlatformConnectors;
  }

  /// Disposes of the platform backend.
  virtual ~AbstractBackendConnector() {
    if (m_bridge.kind != BackendBridge::kPlatform) return;
    if (m_bridge.dispose) m_bridge.dispose(m_moduleId);
    --s_livePlatformConnectors;
  }

  AbstractBackendConnector(const AbstractBackendConnector&) = delete;
  AbstractBackendConnector& operator=(const AbstractBackendConnector&) = delete;

  /// Creates the platform backend from the module's item data; false makes the manager
  /// serve the module with its dummy instead. Without a platform side: true.
  virtual bool init() {
    if (m_bridge.kind != BackendBridge::kPlatform || !m_bridge.create) return true;
    frameworkBeginItemData();
    for (const auto& [key, value] : Manager::getInstance()->getModuleItemData(m_moduleId))
      frameworkSetItemData(key.c_str(), value.c_str());
    return m_bridge.create(m_moduleId, m_backendData);
  }

  /// Starts the backend, once every module of the service is initialised.
  virtual void start() {
    if (m_bridge.kind == BackendBridge::kPlatform && m_bridge.init) m_bridge.init(m_moduleId);
  }

  const std::string& getModuleId() const { return m_moduleId; }
  /// The backend name the module was declared with; "dummy" for the dummy.
  const std::string& getBackendId() const { return m_backendId; }
  /// The platform class behind a platform connector; empty otherwise.
  const std::string& getBackendData() const { return m_backendData; }

 protected:
  std::string m_moduleId;
  std::string m_backendId;
  std::string m_backendData;
  BackendBridge m_bridge;

 private:
  static inline int s_livePlatformConnectors = 0;
};

}  // namespace zqinternal

#endif
