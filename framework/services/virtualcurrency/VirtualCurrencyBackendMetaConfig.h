#ifndef ZQINTERNAL_VIRTUALCURRENCYBACKENDMETACONFIG_H
#define ZQINTERNAL_VIRTUALCURRENCYBACKENDMETACONFIG_H

#include <string>
#include <vector>

#include "framework/services/virtualcurrency/VirtualCurrencyConnector.h"
#include "framework/services/virtualcurrency/VirtualCurrencyDelegate.h"

namespace zqinternal {

/// A pool of offerwall modules that acts as one: openings walk a shuffled bag holding each
/// sub-module as often as its weight, in a circle; an update request asks every bag entry.
/// Every answer of a sub-module is passed on as the pool's own.
/// Items: "backend.<n>" (sub-module ids, up to the first gap) and "<sub-module>.weight".
class VirtualCurrencyBackendMetaConfig : public VirtualCurrencyConnector, public zqutil::VirtualCurrencyDelegate {
 public:
  VirtualCurrencyBackendMetaConfig(const std::string& moduleId, const std::string& backendId);
  /// Stops listening to the sub-modules.
  ~VirtualCurrencyBackendMetaConfig() override;

  /// Leaves out dummies and ids that name no module (nothing would ever answer for them);
  /// false when no sub-module can be drawn.
  bool init() override;
  void requestOffers() override;
  void requestCurrencyUpdate() override;

  void onCurrencyUpdate(const std::string& subModuleId, int amount) override;
  void onOfferwallClosed(const std::string& subModuleId) override;

 private:
  std::vector<std::string> m_subModules;
  std::vector<std::string> m_drawBag;
  /// The bag entry the next opening goes to.
  size_t m_bagPosition = 0;
};

}  // namespace zqinternal

#endif
