/*
 * Sends the game's banner operations to the module's connector and turns the platform's numbered
 * messages into delegate calls. Operations go through connectorIfInitialized and do nothing when
 * it gives null. A failure message arms one timer shared by all modules; a success, a new request
 * or hiding the banner disarms it. Once a success has arrived, m_adReceived stays set, so later
 * failures no longer arm the timer.
 */
#include "framework/services/ad/AdManager.h"

#include "GxDirector.h"
#include "framework/services/StringConversion.h"
#include "platform/linux/GxEGLView.h"
#include "scheduling/GxScheduler.h"

namespace zqutil {

namespace {

using zqinternal::AdConnector;

// No ad network reaches a Linux desktop: this one answers every request as a network
// without an ad to show would, so flows waiting for a banner carry on.
const zqinternal::BackendRegistration<AdConnector> kNoFillBackend(
    "nofill", [](const std::string& moduleId, const std::string& backendName) -> std::unique_ptr<AdConnector> {
      // The connector only forwards; the class name tells it which platform-side backend to work
      // with.
      return std::make_unique<zqinternal::AdConnectorPlatform>(moduleId, backendName, "AdBackendNoFill");
    });

// These values must match the numbers the platform-side AdManager passes to fire(), 0 to 5.
enum AdMessage {
  kRequestAdSuccess = 0,
  kRequestAdFailure = 1,
  kPresentAd = 2,
  kDismissAd = 3,
  kLeaveApplication = 4,
  kPressRemoveAdButton = 5,
};

}  // namespace

AdManager::AdManager() : AbstractManager("AdManager") {}

// unscheduleAdRequest goes through the director's scheduler, so it runs only while there is one.
AdManager::~AdManager() {
  if (gx::GxDirector::sharedDirectorHasScheduler()) unscheduleAdRequest();
}

AdConnector* AdManager::connectorIfInitialized(const std::string& moduleId) {
  return isInitialized() ? getConnector(moduleId) : nullptr;
}

// A request made now replaces the waiting timed one. Without a connector the timer is left alone.
void AdManager::requestAd(const std::string& moduleId) {
  AdConnector* connector = connectorIfInitialized(moduleId);
  if (!connector) return;
  connector->requestAd();
  unscheduleAdRequest();
}

// Showing the banner again does not bring back a cancelled timer; only another failure message
// arms it.
void AdManager::setAdVisibility(bool visible, const std::string& moduleId) {
  m_adVisible = visible;
  AdConnector* connector = connectorIfInitialized(moduleId);
  if (!connector) return;
  connector->setAdVisibility(visible);
  if (!visible) unscheduleAdRequest();
}

// The backend answers in screen pixels, so both sides are divided by the view's horizontal scale:
// 640 x 100 at scale 2 gives 320 x 50.
gx::GxSize AdManager::getAdSize(const std::string& moduleId) {
  AdConnector* connector = connectorIfInitialized(moduleId);
  if (!connector) return gx::GxSize(0, 0);
  const gx::GxSize size = connector->getAdSize();
  const float scale = gx::GxEGLView::sharedOpenGLView()->getScaleX();
  return gx::GxSize(size.width / scale, size.height / scale);
}

void AdManager::startRemoveAdButtonAnimation(const std::string& moduleId) {
  if (AdConnector* connector = connectorIfInitialized(moduleId)) connector->startRemoveAdButtonAnimation();
}

void AdManager::stopRemoveAdButtonAnimation(bool keepVisible, const std::string& moduleId) {
  if (AdConnector* connector = connectorIfInitialized(moduleId)) connector->stopRemoveAdButtonAnimation(keepVisible);
}

bool AdManager::receiveNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args,
                                     uint64_t dataLength, unsigned char* data) {
  onNativeMessage(kind, moduleId, args);
  return false;
}

std::unique_ptr<AdConnector> AdManager::createDummyBackend(const std::string& moduleId) {
  return std::make_unique<zqinternal::AdBackendDummy>(moduleId);
}

void AdManager::onNativeMessage(int kind, const std::string& moduleId, const std::vector<std::string>& args) {
  switch (kind) {
    case kRequestAdSuccess:
      m_adReceived = true;
      unscheduleAdRequest();
      notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onRequestAdSuccess(moduleId); });
      break;
    // The code stays 0 when the message carries no argument. The timer is armed before the
    // delegates hear of the failure, so a delegate that calls requestAd at once cancels it instead
    // of leaving a second request waiting.
    case kRequestAdFailure: {
      int errorCode = 0;
      if (!args.empty()) fromString(args[0], errorCode);
      scheduleAdRequest();
      notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onRequestAdFailure(moduleId, errorCode); });
      break;
    }
    case kPresentAd:
      notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onPresentAd(moduleId); });
      break;
    case kDismissAd:
      notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onDismissAd(moduleId); });
      break;
    case kLeaveApplication:
      notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onLeaveApplication(moduleId); });
      break;
    case kPressRemoveAdButton:
      notifyDelegates(moduleId, [&](AdDelegate* delegate) { delegate->onPressRemoveAdButton(moduleId); });
      break;
    default:
      break;
  }
}

// The flag keeps a run of failures from arming the timer twice or pushing it back: the first
// failure sets the time.
void AdManager::scheduleAdRequest() {
  if (m_adRequestScheduled || m_adReceived) return;
  m_adRequestScheduled = true;
  gx::GxDirector::sharedDirector()->getScheduler()->scheduleSelector(GX_SCHEDULE_SELECTOR(AdManager::onAdRequestTimer),
                                                                     this, kAdRequestInterval, false);
}

void AdManager::unscheduleAdRequest() {
  if (!m_adRequestScheduled) return;
  gx::GxDirector::sharedDirector()->getScheduler()->unscheduleSelector(
      GX_SCHEDULE_SELECTOR(AdManager::onAdRequestTimer), this);
  m_adRequestScheduled = false;
}

// The scheduler would repeat the call at each interval, so the timer is removed first. That also
// clears the flag and lets the next failure arm it again. The request goes to the default module,
// whichever module failed.
void AdManager::onAdRequestTimer(float dt) {
  unscheduleAdRequest();
  requestAd("");
}

}  // namespace zqutil
