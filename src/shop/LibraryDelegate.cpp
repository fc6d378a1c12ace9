/*
 * Keeps a ready flag and a request count for each module's rewarded video and reports changes
 * through the event dispatcher. setRewardedVideoReady raises the flag, and
 * showRewardedInterstitial uses it up.
 */
#include "shop/LibraryDelegate.h"

#include <memory>

#include "base/GxLog.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"

namespace vorrak {

namespace {
std::unique_ptr<LibraryDelegate> g_instance;
}  // namespace

LibraryDelegate* LibraryDelegate::getInstance() {
  // Made on first use. After purgeInstance the next call makes a new object with empty maps, and
  // pointers handed out earlier are no longer valid.
  if (!g_instance) g_instance = std::make_unique<LibraryDelegate>();
  return g_instance.get();
}

void LibraryDelegate::purgeInstance() { g_instance.reset(); }

bool LibraryDelegate::isRewardedInterstitualReady(const std::string& moduleId) const {
  // Looks up without adding an entry; an unknown module counts as not ready.
  const auto found = m_ready.find(moduleId);
  return found != m_ready.end() && found->second;
}

void LibraryDelegate::requestRewardedInterstitial(const std::string& moduleId) {
  ++m_requests[moduleId];
  gx::engineLog("Rewarded video requested for %s; no video network runs here", moduleId.c_str());
}

void LibraryDelegate::showRewardedInterstitial(const std::string& moduleId, int) {
  if (!isRewardedInterstitualReady(moduleId)) return;
  // Cleared before the messages go out, so one ready video completes only once.
  m_ready[moduleId] = false;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->post(new CustomValueMessage<std::string>(kMsgLibraryDelegate107, moduleId));
  bus->post(new CustomValueMessage<std::string>(kMsgInterstitialsFinished, moduleId));
}

void LibraryDelegate::setRewardedVideoReady(const std::string& moduleId, bool ready) {
  // Stored before the dispatch, so a receiver that asks at once finds the video ready.
  m_ready[moduleId] = ready;
  if (!ready) return;
  const CustomValueMessage<std::string> message(kMsgLibraryDelegate105, moduleId);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

int LibraryDelegate::getRequestCount(const std::string& moduleId) const {
  const auto found = m_requests.find(moduleId);
  return found == m_requests.end() ? 0 : found->second;
}

}  // namespace vorrak
