#ifndef ZQUTIL_ADMANAGER_H
#define ZQUTIL_ADMANAGER_H

#include "framework/services/AbstractManager.h"
#include "framework/services/ad/AdConnector.h"
#include "framework/services/ad/AdDelegate.h"

namespace zqutil {

/// Advertising banners. After a failed request (and until a first banner arrives) the
/// default module asks again 40 seconds later.
///
/// Native message kinds: 0 received, 1 failed (error code), 2 presented, 3 dismissed,
/// 4 left the application, 5 remove-ads button pressed.
class AdManager : public zqinternal::AbstractManager<AdManager, zqinternal::AdConnector, AdDelegate> {
 public:
  /// Seconds between a failed request and the next one.
  static constexpr float kAdRequestInterval = 40.0f;

  AdManager();
  /// Cancels a waiting new request while the director still runs.
  ~AdManager() override;

  /// Operations reach the module's connector once initialised; an empty id is the default
  /// module.
  void requestAd(const std::string& moduleId = "");
  /// Remembered even before initialize; hiding cancels a waiting new request.
  void setAdVisibility(bool visible, const std::string& moduleId = "");
  /// The last visibility asked for, whatever the module.
  bool isAdVisible(const std::string& moduleId = "") const { return m_adVisible; }
  /// In design units; zero before initialize or without a banner.
  gx::GxSize getAdSize(const std::string& moduleId = "");
  void startRemoveAdButtonAnimation(const std::string& moduleId = "");
  void stopRemoveAdButtonAnimation(bool keepVisible, const std::string& moduleId = "");

  /// Never keeps the data.
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override;

 protected:
  std::unique_ptr<zqinternal::AdConnector> createDummyBackend(const std::string& moduleId) override;
  void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) override;

 private:
  zqinternal::AdConnector* connectorIfInitialized(const std::string& moduleId);
  void scheduleAdRequest();
  void unscheduleAdRequest();
  void onAdRequestTimer(float dt);

  bool m_adVisible = false;
  bool m_adReceived = false;
  bool m_adRequestScheduled = false;
};

}  // namespace zqutil

#endif
