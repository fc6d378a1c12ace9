#ifndef ZQINTERNAL_ADCONNECTOR_H
#define ZQINTERNAL_ADCONNECTOR_H

#include "base/GxGeometry.h"
#include "framework/services/AbstractBackendConnector.h"

namespace zqutil {
class AdManager;
}

namespace zqinternal {

/// One module of the ad service.
class AdConnector : public AbstractBackendConnector<zqutil::AdManager> {
 public:
  using AbstractBackendConnector::AbstractBackendConnector;

  /// Adds the view's design scale to the module's items ("admanager.internal.gx.scalefactor")
  /// before the backend is created from them.
  bool init() override;

  virtual void requestAd() = 0;
  virtual void setAdVisibility(bool visible) = 0;
  /// In the backend's units; the manager scales it to design units.
  virtual gx::GxSize getAdSize() = 0;
  virtual void startRemoveAdButtonAnimation() = 0;
  /// false hides the remove-ads button as well.
  virtual void stopRemoveAdButtonAnimation(bool keepVisible) = 0;
};

/// Passes every operation to the platform-side ad manager.
class AdConnectorPlatform : public AdConnector {
 public:
  AdConnectorPlatform(const std::string& moduleId, const std::string& backendId, const std::string& backendClass);

  void requestAd() override;
  void setAdVisibility(bool visible) override;
  gx::GxSize getAdSize() override;
  void startRemoveAdButtonAnimation() override;
  void stopRemoveAdButtonAnimation(bool keepVisible) override;
};

/// The do-nothing backend: no banner, a zero size.
class AdBackendDummy : public AdConnector {
 public:
  explicit AdBackendDummy(const std::string& moduleId);

  void requestAd() override {}
  void setAdVisibility(bool visible) override {}
  gx::GxSize getAdSize() override { return gx::GxSize(0, 0); }
  void startRemoveAdButtonAnimation() override {}
  void stopRemoveAdButtonAnimation(bool keepVisible) override {}
};

}  // namespace zqinternal

#endif
