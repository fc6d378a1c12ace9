#ifndef VORRAK_CORE_SERVICESLOT_H
#define VORRAK_CORE_SERVICESLOT_H

namespace vorrak {

template <typename Services>
class ServiceScope;

/// The get-and-install pattern of the game's service classes: a class `Services` derives from
/// ServiceSlot<Services>, and get() answers with the services of the newest live ServiceScope,
/// else with those installed for the whole run, else with a default `Services` that lives as
/// long as the program. Not owned. Main thread only.
template <typename Services>
class ServiceSlot {
 public:
  static Services& get() {
    static Services defaults;
    if (s_top) return s_top->m_services ? *s_top->m_services : defaults;
    return s_installed ? *s_installed : defaults;
  }
  /// Below every scope, for a program's whole run (a benchmark, a fuzz target); null restores
  /// the defaults. Battles and tests install with a ServiceScope.
  static void install(Services* services) { s_installed = services; }

 private:
  friend class ServiceScope<Services>;
  static inline Services* s_installed = nullptr;
  static inline ServiceScope<Services>* s_top = nullptr;
};

/// A scope of any service class, so that one owner can hold scopes of many.
class InstalledScope {
 public:
  virtual ~InstalledScope() = default;
};

/// Installs services for its own lifetime. Scopes may end in any order: the newest live scope
/// answers, so one that ends below a newer scope changes nothing, and when the last one ends
/// the services below every scope answer again. Null puts the defaults over older scopes.
template <typename Services>
class ServiceScope : public InstalledScope {
 public:
  explicit ServiceScope(Services* services) : m_services(services), m_below(ServiceSlot<Services>::s_top) {
    if (m_below) m_below->m_above = this;
    ServiceSlot<Services>::s_top = this;
  }
  ~ServiceScope() override {
    if (m_below) m_below->m_above = m_above;
    if (m_above) {
      m_above->m_below = m_below;
    } else {
      ServiceSlot<Services>::s_top = m_below;
    }
  }
  ServiceScope(const ServiceScope&) = delete;
  ServiceScope& operator=(const ServiceScope&) = delete;

 private:
  friend class ServiceSlot<Services>;
  Services* m_services;
  ServiceScope* m_below;
  ServiceScope* m_above = nullptr;
};

}  // namespace vorrak

#endif
