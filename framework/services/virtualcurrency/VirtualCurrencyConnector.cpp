/*
 * Hands the requests of platform-backed modules to the static functions of
 * `zqplatform::VirtualCurrencyManager`, passing just the module id. The calls return nothing;
 * answers come back separately as native messages to the service's manager.
 */
#include "framework/services/virtualcurrency/VirtualCurrencyConnector.h"

#include "framework/services/virtualcurrency/VirtualCurrencyManager.h"
#include "framework/services/virtualcurrency/platform/VirtualCurrencyManager.h"

namespace zqinternal {

VirtualCurrencyConnectorPlatform::VirtualCurrencyConnectorPlatform(const std::string& moduleId,
                                                                   const std::string& backendId,
                                                                   const std::string& backendClass)
    : VirtualCurrencyConnector(moduleId, backendId, backendClass,
                               platformBridge<zqplatform::VirtualCurrencyManager>()) {}

void VirtualCurrencyConnectorPlatform::requestOffers() {
  zqplatform::VirtualCurrencyManager::requestOffers(m_moduleId);
}

void VirtualCurrencyConnectorPlatform::requestCurrencyUpdate() {
  zqplatform::VirtualCurrencyManager::requestCurrencyUpdate(m_moduleId);
}

// The backend id is fixed to "dummy" whatever name was configured, and the pool compares with that
// name to leave such modules out.
VirtualCurrencyBackendDummy::VirtualCurrencyBackendDummy(const std::string& moduleId)
    : VirtualCurrencyConnector(moduleId, "dummy", "", BackendBridge()) {}

}  // namespace zqinternal
