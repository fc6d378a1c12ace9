#ifndef ZQUTIL_INTERSTITIALMANAGER_H
#define ZQUTIL_INTERSTITIALMANAGER_H

#include "framework/services/AbstractManager.h"
#include "framework/services/interstitial/InterstitialConnector.h"
#include "framework/services/interstitial/InterstitialDelegate.h"

namespace zqutil {

/// Full-screen advertisements at moments the game chooses: plain interstitials and rewarded
/// videos, per module or through a weighted pool of modules ("metaconfig").
class InterstitialManager
    : public zqinternal::AbstractManager<InterstitialManager, zqinternal::InterstitialConnector, InterstitialDelegate> {
 public:
  /// Native message kinds; those with an integer carry it as the first argument.
  enum Message {
    kReceived = 0,
    kRewardedReceived = 1,
    kRewardedFinished = 2,
    kFailedToReceive = 3,
    kPresent = 4,
    kDismissed = 5,
    kLeaveApplication = 6,
  };

  InterstitialManager();

  /// Nothing before initialize or for a module without a connector.
  void requestInterstitial(const std::string& moduleId);
  /// False before initialize or for a module without a connector.
  bool isInterstitialReady(const std::string& moduleId);
  void showInterstitial(const std::string& moduleId);

  /// Never keeps the data.
  bool receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                            uint64_t dataLength, unsigned char* data) override;

 protected:
  std::unique_ptr<zqinternal::InterstitialConnector> createDummyBackend(const std::string& moduleId) override;
  void onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) override;

 private:
  zqinternal::InterstitialConnector* connectorIfInitialized(const std::string& moduleId);
};

}  // namespace zqutil

#endif
