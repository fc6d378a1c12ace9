/*
 * Links the ad service's connectors to the platform-side ad manager. AdConnectorPlatform forwards
 * its calls there with its own module id, while the shared init records the view's scale in the
 * module's item data.
 */
#include "framework/services/ad/AdConnector.h"

#include "framework/services/StringConversion.h"
#include "framework/services/ad/AdManager.h"
#include "framework/services/ad/platform/AdManager.h"
#include "platform/linux/GxEGLView.h"

namespace zqinternal {

// The shared GL view must exist by now, because its horizontal scale is read here. The scale is
// stored before the base init runs, so it is already set by then; 2.0 is stored as "2".
bool AdConnector::init() {
  // Still allowed: the manager is inside its initialize.
  zqutil::AdManager::getInstance()->setItemData(m_moduleId, "admanager.internal.gx.scalefactor",
                                                zqutil::toString(gx::GxEGLView::sharedOpenGLView()->getScaleX()),
                                                managerdetail::kAllPlatforms);
  return AbstractBackendConnector::init();
}

AdConnectorPlatform::AdConnectorPlatform(const std::string& moduleId, const std::string& backendId,
                                         const std::string& backendClass)
    : AdConnector(moduleId, backendId, backendClass, platformBridge<zqplatform::AdManager>()) {}

void AdConnectorPlatform::requestAd() { zqplatform::AdManager::requestAd(m_moduleId); }

void AdConnectorPlatform::setAdVisibility(bool visible) { zqplatform::AdManager::setAdVisibility(m_moduleId, visible); }

// Width and height come from two separate platform calls, each converted to float.
gx::GxSize AdConnectorPlatform::getAdSize() {
  return gx::GxSize(static_cast<float>(zqplatform::AdManager::getAdWidth(m_moduleId)),
                    static_cast<float>(zqplatform::AdManager::getAdHeight(m_moduleId)));
}

void AdConnectorPlatform::startRemoveAdButtonAnimation() {
  zqplatform::AdManager::startRemoveAdButtonAnimation(m_moduleId);
}

void AdConnectorPlatform::stopRemoveAdButtonAnimation(bool keepVisible) {
  zqplatform::AdManager::stopRemoveAdButtonAnimation(m_moduleId, keepVisible);
}

// Passes an empty class name and a default-made bridge, where AdConnectorPlatform passes the
// platform manager's.
AdBackendDummy::AdBackendDummy(const std::string& moduleId) : AdConnector(moduleId, "dummy", "", BackendBridge()) {}

}  // namespace zqinternal
