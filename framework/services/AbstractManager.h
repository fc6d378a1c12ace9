#ifndef ZQINTERNAL_ABSTRACTMANAGER_H
#define ZQINTERNAL_ABSTRACTMANAGER_H

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/GxObject.h"
#include "framework/core/GxSingletonRegistry.h"
#include "framework/core/NativeMessageHandler.h"
#include "framework/services/AbstractBackendConnector.h"
#include "framework/services/BackendRegistration.h"

namespace zqinternal {

/// Log lines and codes every service manager shares.
namespace managerdetail {
/// The platform code of items and modules that apply on every platform.
constexpr int kAllPlatforms = 6;
/// Splits "[platform.]module.item" and reports what it refuses; false when nothing is left
/// to store. A "module." key is told apart before.
bool splitItemKey(const std::string& key, std::string& moduleId, std::string& itemKey, int& platform);
bool platformApplies(int platform);
void logRefusedItem(const std::string& key);
void logUndeclaredModule(const std::string& moduleId);
void logMissingModule(const std::string& moduleId);
/// Registers the services' module records once; every manager's construction makes sure.
void registerModuleRecords();
}  // namespace managerdetail

/// The engine-side singleton of one outside service.
///
/// The game declares modules ("module.<id>" = backend name) and their items
/// ("[platform.]<id>.<item>" = value), adds delegates and calls initialize(), which builds
/// one connector per module (the registered backend, else the service's dummy). From then
/// on the configuration is frozen and the service's operations reach the module's connector.
/// Answers come back as native messages, which onNativeMessage turns into delegate calls.
///
/// `Connector` derives from AbstractBackendConnector<Manager>; `Delegate` is the service's
/// callback interface (gx::GxObject for a service without callbacks). Delegates that are
/// gx::GxObjects are retained while registered; others must outlive their registration.
template <typename Manager, typename Connector, typename Delegate>
class AbstractManager : public zqutil::GxSingleton<Manager, false>, public NativeMessageReceiverInterface {
 public:
  using ItemMap = std::map<std::string, std::string>;
  using DelegateList = std::vector<Delegate*>;
  using Registration = BackendRegistration<Connector>;

  /// Unregisters, releases the delegates, deletes the connectors in ascending order of
  /// module id.
  ~AbstractManager() override {
    if (m_receiverId >= 1) NativeMessageHandler::unregisterReceiver(m_receiverId);
    removeAllDelegates();
    for (auto& entry : m_connectors) entry.second.reset();
    m_connectors.clear();
    m_itemData.clear();
  }

  /// "module.<id>" declares module <id> with the value as its backend name; any other key
  /// is "[platform.]<module id>.<item key>". Refused with a log line after initialize.
  void setItemData(const std::string& key, const std::string& value) {
    if (m_initialized) {
      managerdetail::logRefusedItem(key);
      return;
    }
    static const std::string kModulePrefix = "module.";
    if (key.compare(0, kModulePrefix.size(), kModulePrefix) == 0) {
      addModule(key.substr(kModulePrefix.size()), value, managerdetail::kAllPlatforms);
      return;
    }
    std::string moduleId, itemKey;
    int platform = managerdetail::kAllPlatforms;
    if (managerdetail::splitItemKey(key, moduleId, itemKey, platform)) setItemData(moduleId, itemKey, value, platform);
  }

  /// Stores one item of a declared module; items of other platforms are dropped silently.
  void setItemData(const std::string& moduleId, const std::string& key, const std::string& value, int platform) {
    if (m_initialized) {
      managerdetail::logRefusedItem(key);
      return;
    }
    if (!managerdetail::platformApplies(platform)) return;
    auto found = m_itemData.find(moduleId);
    if (found == m_itemData.end()) {
      managerdetail::logUndeclaredModule(moduleId);
      return;
    }
    found->second[key] = value;
  }

  /// Declares a module. A second declaration keeps the first backend name and drops the
  /// items set so far.
  void addModule(const std::string& moduleId, const std::string& backendName, int platform) {
    if (m_initialized || !managerdetail::platformApplies(platform)) return;
    m_modules.emplace(moduleId, backendName);
    m_itemData[moduleId].clear();
  }

  /// A copy of the module's items; empty for an undeclared module.
  ItemMap getModuleItemData(const std::string& moduleId) const {
    auto found = m_itemData.find(moduleId);
    return found == m_itemData.end() ? ItemMap() : found->second;
  }

  /// An empty module id adds to the list of every module without a list of its own.
  void addDelegate(Delegate* delegate, const std::string& moduleId = "") {
    if (!delegate) return;
    DelegateList& list = moduleId.empty() ? m_delegates : m_moduleDelegates[moduleId];
    if (std::find(list.begin(), list.end(), delegate) != list.end()) return;
    list.push_back(delegate);
    if (gx::GxObject* object = dynamic_cast<gx::GxObject*>(delegate)) object->retain();
  }

  void removeDelegate(Delegate* delegate, const std::string& moduleId = "") {
    DelegateList* list = &m_delegates;
    if (!moduleId.empty()) {
      auto found = m_moduleDelegates.find(moduleId);
      if (found == m_moduleDelegates.end()) return;
      list = &found->second;
    }
    auto position = std::find(list->begin(), list->end(), delegate);
    if (position == list->end()) return;
    list->erase(position);
    if (gx::GxObject* object = dynamic_cast<gx::GxObject*>(delegate)) object->release();
  }

  /// A copy of the list that hears the module: its own list when it has one (even an
  /// emptied one), else the all-modules list.
  DelegateList getDelegates(const std::string& moduleId) const {
    if (!moduleId.empty()) {
      auto found = m_moduleDelegates.find(moduleId);
      if (found != m_moduleDelegates.end()) return found->second;
    }
    return m_delegates;
  }

  /// The backend id of the module's connector, "null" without one.
  std::string getBackendName(const std::string& moduleId) {
    Connector* connector = getConnector(moduleId);
    return connector ? connector->getBackendId() : "null";
  }

  /// Builds, initialises and starts one connector per declared module (one dummy
  /// "DummyModule" when none is declared), then freezes the configuration. Pools
  /// ("metaconfig" backends) are initialised after every other module.
  virtual void initialize() {
    if (m_initialized) return;
    if (!m_name.empty()) m_receiverId = NativeMessageHandler::registerReceiver(this);

    std::deque<std::unique_ptr<Connector>> startList;
    const typename Registration::Registry& registry = Registration::getRegistry();
    for (const auto& [moduleId, backendName] : m_modules) {
      std::unique_ptr<Connector> connector;
      auto registration = registry.find(backendName);
      if (registration != registry.end()) connector = registration->second->create(moduleId, backendName);
      if (!connector) connector = createDummyBackend(moduleId);
      if (connector->getBackendId() == "metaconfig")
        startList.push_back(std::move(connector));
      else
        startList.push_front(std::move(connector));
    }

    for (auto& connector : startList) {
      const std::string moduleId = connector->getModuleId();
      if (connector->init()) {
        m_connectors[moduleId] = std::move(connector);
      } else {
        std::unique_ptr<Connector> dummy = createDummyBackend(moduleId);
        dummy->init();
        m_connectors[moduleId] = std::move(dummy);
        connector.reset();
      }
    }
    if (m_connectors.empty()) {
      std::unique_ptr<Connector> dummy = createDummyBackend("DummyModule");
      dummy->init();
      m_connectors["DummyModule"] = std::move(dummy);
    }
    for (auto& entry : m_connectors) entry.second->start();
    m_initialized = true;
  }

  /// The module's connector; with an empty id the one with the smallest module id (logged
  /// unless it is the only one). Null, logged, for a module without one.
  virtual Connector* getConnector(const std::string& moduleId) {
    if (!moduleId.empty()) {
      auto found = m_connectors.find(moduleId);
      if (found != m_connectors.end()) return found->second.get();
      managerdetail::logMissingModule(moduleId);
      return nullptr;
    }
    if (m_connectors.size() != 1) managerdetail::logMissingModule(moduleId);
    return m_connectors.empty() ? nullptr : m_connectors.begin()->second.get();
  }

  bool isInitialized() const { return m_initialized; }
  /// The native receiver id; 0 until initialize (and for a manager without a name).
  int getReceiverId() const { return m_receiverId; }
  const std::string& getName() const { return m_name; }
  /// The service's backend names and factories.
  static const typename Registration::Registry& getBackendRegistry() { return Registration::getRegistry(); }

 protected:
  /// `name` is the manager's class name; an empty one registers no native receiver.
  explicit AbstractManager(std::string name) : m_name(std::move(name)) { managerdetail::registerModuleRecords(); }

  /// The service's do-nothing backend for the module.
  virtual std::unique_ptr<Connector> createDummyBackend(const std::string& moduleId) = 0;
  /// Maps a native message kind to the delegates' callback (each delegate of
  /// getDelegates(moduleId), in order); unknown kinds do nothing.
  virtual void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) = 0;

  /// Calls `callback` with each delegate of getDelegates(moduleId), in order. Delegates that
  /// are gx::GxObjects stay alive for the pass, so a callback may remove any of them.
  template <typename Callback>
  void notifyDelegates(const std::string& moduleId, Callback&& callback) const {
    const DelegateList delegates = getDelegates(moduleId);
    std::vector<gx::GxObject*> held;
    for (Delegate* delegate : delegates)
      if (gx::GxObject* object = dynamic_cast<gx::GxObject*>(delegate)) {
        object->retain();
        held.push_back(object);
      }
    for (Delegate* delegate : delegates) callback(delegate);
    for (gx::GxObject* object : held) object->release();
  }

  /// Releases every delegate of every list.
  void removeAllDelegates() {
    for (auto& entry : m_moduleDelegates) releaseAll(entry.second);
    m_moduleDelegates.clear();
    releaseAll(m_delegates);
  }

 private:
  static void releaseAll(DelegateList& list) {
    DelegateList leaving;
    leaving.swap(list);
    for (Delegate* delegate : leaving)
      if (gx::GxObject* object = dynamic_cast<gx::GxObject*>(delegate)) object->release();
  }

  bool m_initialized = false;
  std::map<std::string, ItemMap> m_itemData;
  std::map<std::string, std::string> m_modules;
  std::string m_name;
  int m_receiverId = 0;
  std::map<std::string, std::unique_ptr<Connector>> m_connectors;
  std::map<std::string, DelegateList> m_moduleDelegates;
  DelegateList m_delegates;
};

}  // namespace zqinternal

#endif
