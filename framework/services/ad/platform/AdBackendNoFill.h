#ifndef ZQPLATFORM_ADBACKENDNOFILL_H
#define ZQPLATFORM_ADBACKENDNOFILL_H

#include "framework/services/ad/platform/AdManager.h"

namespace zqplatform {

/// The banner network of a Linux desktop: it never has an ad to show, so every request
/// fails with kNoFillErrorCode and the ad service asks again later. Shows nothing.
class AdBackendNoFill : public AdBackend {
 public:
  static constexpr int kNoFillErrorCode = 3;

  static std::shared_ptr<PlatformBackend> create(const std::string& moduleId, const ItemDictionary& items) {
    return std::make_shared<AdBackendNoFill>(moduleId);
  }
  explicit AdBackendNoFill(std::string moduleId) : m_moduleId(std::move(moduleId)) {}

  void requestAd() override { AdManager::fireOnRequestAdFailure(m_moduleId, kNoFillErrorCode); }
  void setAdVisibility(bool visible) override {}
  int getAdWidth() override { return 0; }
  int getAdHeight() override { return 0; }
  void startRemoveAdButtonAnimation() override {}
  void stopRemoveAdButtonAnimation(bool keepVisible) override {}

 private:
  std::string m_moduleId;
};

}  // namespace zqplatform

#endif
