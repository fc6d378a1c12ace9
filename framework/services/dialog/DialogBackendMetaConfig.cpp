/*
 * Spreads the dialogs of one module over several sub-modules in proportion to their weights. init
 * must run first: it registers this object as delegate of the sub-modules and fills a shuffled bag
 * with their names. checkShowDialog draws from the bag and leaves its choice in m_currentModule,
 * which requestDialog and sendDialogButtonPressed then use.
 */
#include "framework/services/dialog/DialogBackendMetaConfig.h"

#include <algorithm>

#include "framework/services/PoolConfiguration.h"
#include "framework/services/dialog/DialogManager.h"

namespace zqinternal {

namespace {

constexpr int kShowAlways = 2;
constexpr int kButtonPressed = 0;

zqutil::DialogManager* manager() { return zqutil::DialogManager::getInstance(); }

}  // namespace

DialogBackendMetaConfig::DialogBackendMetaConfig(const std::string& moduleId, const std::string& backendId)
    : DialogConnector(moduleId, backendId, "", BackendBridge()) {}

DialogBackendMetaConfig::~DialogBackendMetaConfig() {
  // A manager being purged has let go of its delegates already.
  if (!zqutil::DialogManager::hasInstance()) return;
  for (const std::string& subModule : m_subModules) manager()->removeDelegate(this, subModule);
}

bool DialogBackendMetaConfig::init() {
  const auto items = manager()->getModuleItemData(m_moduleId);
  std::vector<std::pair<std::string, int>> weights;
  for (int number = 0;; ++number) {
    auto found = items.find("backend." + std::to_string(number));
    // The first gap ends the list: with backend.0 and backend.2 set, only backend.0 is read.
    if (found == items.end() || found->second.empty()) break;
    const std::string& subModule = found->second;
    if (manager()->getBackendName(subModule) == "dummy") continue;
    m_subModules.push_back(subModule);
    weights.emplace_back(subModule, stringToInt(subModule + ".weight", items, 0));
    manager()->addDelegate(this, subModule);
  }
  // Weights 3 and 1 give the bag A, A, A, B. A weight of 0 or less adds no entry, so that
  // sub-module is registered but not drawn.
  for (const auto& [subModule, weight] : weights)
    for (int i = 0; i < weight; ++i) m_drawBag.push_back(subModule);
  m_bagPosition = 0;
  if (m_drawBag.empty()) return false;
  shuffleStrings(m_drawBag);
  m_currentModule = m_drawBag.front();
  m_attemptLimit = std::min<int>(2, static_cast<int>(m_subModules.size()));
  return true;
}

bool DialogBackendMetaConfig::checkShowDialog(int requestType) {
  std::vector<std::string> tried;
  int attempts = m_attemptLimit;
  if (attempts <= 0) return false;
  for (;;) {
    // The next entry not tried yet; a full turn of the bag without one ends the check.
    bool drawn = false;
    for (size_t turn = 0; turn < m_drawBag.size() && !drawn; ++turn) {
      m_currentModule = m_drawBag[m_bagPosition];
      // The position carries over to the next call, so draws follow the weights across calls.
      m_bagPosition = (m_bagPosition + 1) % m_drawBag.size();
      drawn = std::find(tried.begin(), tried.end(), m_currentModule) == tried.end();
    }
    if (!drawn) return false;
    if (manager()->checkShowDialog(requestType, m_currentModule)) return true;
    // Remembered so that a sub-module with several entries is not asked twice in one check.
    tried.push_back(m_currentModule);
    if (attempts <= 1) return false;
    --attempts;
  }
}

bool DialogBackendMetaConfig::requestDialog(int requestType) {
  // The caller's request type decides only the check; the request itself goes out with
  // kShowAlways.
  return checkShowDialog(requestType) && manager()->requestDialog(kShowAlways, m_currentModule);
}

void DialogBackendMetaConfig::sendDialogButtonPressed(int button) {
  manager()->sendDialogButtonPressed(button, m_currentModule);
}

void DialogBackendMetaConfig::onDialogButtonPressed(const std::string& subModuleId, int button) {
  // Reported under this module's own id, so the receiver does not learn which sub-module showed
  // the dialog.
  NativeMessageHandler::fireNativeCallback(manager()->getReceiverId(), kButtonPressed, m_moduleId,
                                           {std::to_string(button)}, 0, nullptr);
}

}  // namespace zqinternal
