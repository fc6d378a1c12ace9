#ifndef ZQINTERNAL_BACKENDREGISTRATION_H
#define ZQINTERNAL_BACKENDREGISTRATION_H

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace zqinternal {

/// Makes a backend name available to the modules of the service whose connector type is
/// `Connector`. Define the registrations as static objects in the service manager's own
/// source file, so they are linked wherever the manager is.
template <typename Connector>
class BackendRegistration {
 public:
  /// Makes a new connector for (module id, backend name); null when it cannot.
  using Factory =
      std::function<std::unique_ptr<Connector>(const std::string& moduleId, const std::string& backendName)>;
  /// backend name to its registration.
  using Registry = std::map<std::string, const BackendRegistration*>;

  /// A name registered before keeps its first registration.
  BackendRegistration(std::string name, Factory factory) : m_name(std::move(name)), m_factory(std::move(factory)) {
    getRegistry().emplace(m_name, this);
  }
  BackendRegistration(const BackendRegistration&) = delete;
  BackendRegistration& operator=(const BackendRegistration&) = delete;

  /// The service's registry, made on first use.
  static Registry& getRegistry() {
    static Registry registry;
    return registry;
  }

  const std::string& getName() const { return m_name; }
  std::unique_ptr<Connector> create(const std::string& moduleId, const std::string& backendName) const {
    return m_factory ? m_factory(moduleId, backendName) : nullptr;
  }

 private:
  std::string m_name;
  Factory m_factory;
};

}  // namespace zqinternal

#endif
