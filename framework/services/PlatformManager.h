#ifndef ZQPLATFORM_PLATFORMMANAGER_H
#define ZQPLATFORM_PLATFORMMANAGER_H

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/MainDispatchQueue.h"
#include "framework/core/NativeMessageHandler.h"
#include "framework/core/SystemLog.h"
#include "framework/services/PlatformBackend.h"

namespace zqplatform {

/// The platform side of one service: `Manager` is the service's platform-side manager class
/// (deriving from this), `Backend` its backend interface. It keeps the native receiver id and
/// the backends by module id, runs their work on the main queue and sends their answers back
/// as native messages. Everything is class-level: each service has one of each.
template <typename Manager, typename Backend>
class PlatformManager {
 public:
  /// Keeps the receiver id and starts an empty module table.
  static void configure(int receiverId) {
    s_receiverId.store(receiverId);
    modules().clear();
  }

  /// Makes the backend of class `className` from the item data and keeps it under the module
  /// id; "Failed to create backend %s" and false when the class is unknown, is no backend of
  /// this service, or refuses the configuration.
  static bool createModule(const std::string& moduleId, const std::string& className, const ItemDictionary* items) {
    std::shared_ptr<Backend> backend;
    if (const PlatformBackendFactory* factory = findPlatformBackendClass(className))
      backend = std::dynamic_pointer_cast<Backend>((*factory)(moduleId, items ? *items : ItemDictionary()));
    if (!backend) {
      systemLog("Failed to create backend %s", className.c_str());
      return false;
    }
    modules()[moduleId] = std::move(backend);
    return true;
  }

  /// Schedules the module's setup on the main queue.
  static void initModule(const std::string& moduleId) {
    run(moduleId, [](Backend& backend) { backend.setup(); });
  }

  /// Removes the module's backend and schedules its dispose, which keeps it alive until then.
  static void disposeModule(const std::string& moduleId) {
    auto found = modules().find(moduleId);
    if (found == modules().end()) return;
    std::shared_ptr<Backend> backend = std::move(found->second);
    modules().erase(found);
    MainDispatchQueue::async([backend] { backend->dispose(); });
  }

  /// Files a backend made elsewhere (a test's recording one) as createModule would.
  static void addBackend(const std::string& moduleId, std::shared_ptr<Backend> backend) {
    modules()[moduleId] = std::move(backend);
  }

  static int getReceiverId() { return s_receiverId.load(); }
  /// The module's backend, or null.
  static std::shared_ptr<Backend> getBackend(const std::string& moduleId) {
    auto found = modules().find(moduleId);
    return found == modules().end() ? nullptr : found->second;
  }

 protected:
  /// Runs the operation on the module's backend on the main queue; nothing without one.
  static void run(const std::string& moduleId, std::function<void(Backend&)> operation) {
    std::shared_ptr<Backend> backend = getBackend(moduleId);
    if (!backend) return;
    MainDispatchQueue::async([backend, operation = std::move(operation)] { operation(*backend); });
  }

  /// Any thread: one native message to the kept receiver.
  static void fire(int kind, const std::string& moduleId, const std::vector<std::string>& args = {}) {
    NativeMessageHandler::fireNativeCallback(s_receiverId.load(), kind, moduleId, args);
  }

  /// Any thread: one native message that also carries a copy of `length` bytes.
  static void fireWithData(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                           const void* data, size_t length) {
    NativeMessageHandler::fireNativeCallback(s_receiverId.load(), kind, moduleId, args, data, length);
  }

 private:
  static std::map<std::string, std::shared_ptr<Backend>>& modules() {
    // Outlives every static destructor: singletons purged at exit still dispose their modules.
    static auto* table = new std::map<std::string, std::shared_ptr<Backend>>();
    return *table;
  }
  static inline std::atomic<int> s_receiverId{0};
};

}  // namespace zqplatform

#endif
