#ifndef ZQINTERNAL_INTERSTITIALBACKENDMETACONFIG_H
#define ZQINTERNAL_INTERSTITIALBACKENDMETACONFIG_H

#include <string>
#include <vector>

#include "framework/services/interstitial/InterstitialConnector.h"
#include "framework/services/interstitial/InterstitialDelegate.h"

namespace zqinternal {

/// A pool of interstitial modules that acts as one. Requests go to a sub-module drawn from a
/// bag that holds each as often as its weight, shuffled once; a failed request tries one other
/// sub-module. Every answer of a sub-module is passed on under the pool's id, one frame later;
/// the game no longer hears the sub-modules themselves.
/// Items: "backend.<n>" (sub-module ids, up to the first gap) and "<sub-module>.weight".
class InterstitialBackendMetaConfig : public InterstitialConnector, public zqutil::InterstitialDelegate {
 public:
  InterstitialBackendMetaConfig(const std::string& moduleId, const std::string& backendId);
  /// Stops listening to the sub-modules.
  ~InterstitialBackendMetaConfig() override;

  /// False when nothing can be drawn: no sub-module with a real backend, or no positive weight.
  /// A sub-module on the dummy, or naming no module at all, is left out.
  bool init() override;
  /// Nothing while a request is under way: that one answers.
  void requestInterstitial() override;
  bool isInterstitialReady() override;
  /// To the sub-module of the last request (the bag's first entry before any); dismissed at
  /// once when the last request found none.
  void showInterstitial() override;

  void onInterstitialReceived(const std::string& subModuleId) override;
  void onRewardedInterstitialReceived(const std::string& subModuleId, int amount) override;
  void onRewardedInterstitialFinished(const std::string& subModuleId, int amount) override;
  void onFailedToReceiveInterstitial(const std::string& subModuleId, int errorCode) override;
  void onPresentInterstitial(const std::string& subModuleId) override;
  void onInterstitialDismissed(const std::string& subModuleId) override;
  void onLeaveApplication(const std::string& subModuleId) override;

  const std::vector<std::string>& getSubModules() const { return m_subModules; }
  const std::vector<std::string>& getDrawBag() const { return m_drawBag; }
  /// Empty when the last request found no sub-module.
  const std::string& getCurrentModule() const { return m_currentModule; }
  int getAttemptLimit() const { return m_attemptLimit; }

 private:
  /// Moves one step on in the bag (round to the start) and walks to its end, without
  /// wrapping, for a sub-module that has not failed in this request.
  bool selectNextModule();
  void fire(int kind, std::vector<std::string> args = {});

  std::vector<std::string> m_subModules;
  std::vector<std::string> m_drawBag;
  std::vector<std::string> m_failedModules;
  std::string m_currentModule;
  size_t m_bagPosition = 0;
  int m_attemptLimit = 0;
  int m_attemptCount = 0;
  bool m_requestInFlight = false;
};

}  // namespace zqinternal

#endif
