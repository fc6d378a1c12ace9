/*
 * Makes several offerwall modules answer as one by standing on both sides of the manager: it is
 * the connector of the pool's module and a delegate of each sub-module. Requests go back through
 * the manager under a sub-module's id, and answers return as new native messages under the pool's
 * id. `init` must succeed first, since it fills the bag that both requests read.
 */
#include "framework/services/virtualcurrency/VirtualCurrencyBackendMetaConfig.h"

#include <utility>

#include "framework/services/PoolConfiguration.h"
#include "framework/services/virtualcurrency/VirtualCurrencyManager.h"

namespace zqinternal {

namespace {

// These must equal the message kinds the manager's `onNativeMessage` tests for, which are declared
// separately there.
constexpr int kOfferwallClosed = 0;
constexpr int kCurrencyUpdate = 1;

zqutil::VirtualCurrencyManager* manager() { return zqutil::VirtualCurrencyManager::getInstance(); }

}  // namespace

VirtualCurrencyBackendMetaConfig::VirtualCurrencyBackendMetaConfig(const std::string& moduleId,
                                                                   const std::string& backendId)
    : VirtualCurrencyConnector(moduleId, backendId, "", BackendBridge()) {}

VirtualCurrencyBackendMetaConfig::~VirtualCurrencyBackendMetaConfig() {
  // A manager being purged has let go of its delegates already.
  if (!zqutil::VirtualCurrencyManager::hasInstance()) return;
  for (const std::string& subModule : m_subModules) manager()->removeDelegate(this, subModule);
}

bool VirtualCurrencyBackendMetaConfig::init() {
  const auto items = manager()->getModuleItemData(m_moduleId);
  PoolDraw pool = readPool(items, [](const std::string& subModule) {
    // A module without a connector ("null") would take openings and never close them.
    const std::string backend = manager()->getBackendName(subModule);
    return backend != "dummy" && backend != "null";
  });
  m_subModules = std::move(pool.subModules);
  m_drawBag = std::move(pool.bag);
  // As a delegate of the sub-module's own, the pool also keeps its answers away from the global
  // delegates, which would otherwise hear them twice.
  for (const std::string& subModule : m_subModules) manager()->addDelegate(this, subModule);
  m_bagPosition = 0;
  return !m_drawBag.empty();
}

void VirtualCurrencyBackendMetaConfig::requestOffers() {
  if (m_drawBag.empty()) return;
  const std::string subModule = m_drawBag[m_bagPosition];
  // The position moves on before the request goes out and wraps at the end: with three entries, 2
  // becomes (2 + 1) % 3 = 0. The check for an empty bag also guards this division.
  m_bagPosition = (m_bagPosition + 1) % m_drawBag.size();
  manager()->requestOffers(subModule);
}

void VirtualCurrencyBackendMetaConfig::requestCurrencyUpdate() {
  // The loop walks a copy, so it does not depend on `m_drawBag` staying unchanged during the
  // calls.
  const std::vector<std::string> bag = m_drawBag;
  for (const std::string& subModule : bag) manager()->requestCurrencyUpdate(subModule);
}

void VirtualCurrencyBackendMetaConfig::onCurrencyUpdate(const std::string& subModuleId, int amount) {
  // The amount travels as text and is parsed again by the manager; the sub-module's id is dropped.
  // Queueing makes the answer arrive one frame later than the sub-module's.
  NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), kCurrencyUpdate, m_moduleId,
                                           {std::to_string(amount)}, 0, nullptr);
}

void VirtualCurrencyBackendMetaConfig::onOfferwallClosed(const std::string& subModuleId) {
  NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), kOfferwallClosed, m_moduleId, {}, 0, nullptr);
}

}  // namespace zqinternal
