#ifndef ZQINTERNAL_INTERSTITIALCONNECTOR_H
#define ZQINTERNAL_INTERSTITIALCONNECTOR_H

#include "framework/services/AbstractBackendConnector.h"

namespace zqutil {
class InterstitialManager;
}

namespace zqinternal {

/// One module of the interstitial service.
class InterstitialConnector : public AbstractBackendConnector<zqutil::InterstitialManager> {
 public:
  using AbstractBackendConnector::AbstractBackendConnector;

  /// Gets an ad ready; answered later (received, rewarded received or failed).
  virtual void requestInterstitial() = 0;
  /// Answered at once.
  virtual bool isInterstitialReady() = 0;
  /// Shows the ready ad; always ends with one dismissed answer.
  virtual void showInterstitial() = 0;
};

/// Passes every operation to the platform-side interstitial manager.
class InterstitialConnectorPlatform : public InterstitialConnector {
 public:
  InterstitialConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                const std::string& backendClass);

  void requestInterstitial() override;
  bool isInterstitialReady() override;
  void showInterstitial() override;
};

/// The do-nothing backend: every request fails with code 1, every show is dismissed at once,
/// both answered on a later frame.
class InterstitialBackendDummy : public InterstitialConnector {
 public:
  explicit InterstitialBackendDummy(const std::string& moduleId);

  void requestInterstitial() override;
  bool isInterstitialReady() override { return false; }
  void showInterstitial() override;
};

}  // namespace zqinternal

#endif
