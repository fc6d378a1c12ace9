/*
 * Runs a layer that lives outside the scenes and shows one overlay, one screen node and any number
 * of popups. The overlay and the screen node are retained in members and swapped through
 * replaceMember, while popups are plain children found again by their tag. The back key goes to
 * the overlay first and to the top popup only when there is no overlay.
 */
#include "data/NotificationManager.h"

#include "GxDirector.h"
#include "base/GxArray.h"
#include "input/GxKeypadDelegate.h"

namespace vorrak {

namespace {

constexpr int kScreenNodeZOrder = 0;
constexpr int kScreenNodeTag = 100;
constexpr int kPopupZOrder = 2;
constexpr int kPopupTag = 102;
constexpr int kOverlayZOrder = 100;
constexpr int kOverlayTag = 103;

NotificationManager* g_instance = nullptr;

}  // namespace

NotificationManager* NotificationManager::getInstance() {
  if (g_instance) return g_instance;
  // The reference that comes with new is the one g_instance holds; purgeInstance gives it up.
  auto* layer = new NotificationManager();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  g_instance = layer;
  gx::GxDirector::sharedDirector()->setNotificationNode(layer);
  // No scene enters it: it starts itself, so its actions and updates run.
  layer->onEnter();
  return layer;
}

void NotificationManager::purgeInstance() {
  NotificationManager* layer = g_instance;
  if (!layer) return;
  // Cleared before the teardown, so code run by it cannot get the dying layer from getInstance.
  g_instance = nullptr;
  layer->onExit();
  layer->cleanup();
  // The director's node is cleared only while it is still this layer; another node set there since
  // stays.
  if (gx::GxDirector::sharedDirectorHasScheduler() &&
      gx::GxDirector::sharedDirector()->getNotificationNode() == layer) {
    gx::GxDirector::sharedDirector()->setNotificationNode(nullptr);
  }
  layer->release();
}

NotificationManager::~NotificationManager() {
  GX_SAFE_RELEASE(m_overlay);
  GX_SAFE_RELEASE(m_screenNode);
}

void NotificationManager::replaceMember(gx::GxNode*& held, gx::GxNode* node, int zOrder, int tag) {
  if (held) {
    // Kept alive for whoever shows it again: its actions and timers are not cleaned up.
    if (held->getParent() == this) removeChild(held, false);
    held->release();
    held = nullptr;
  }
  if (!node) return;
  node->retain();
  held = node;
  addChild(node, zOrder, tag);
}

void NotificationManager::setOverlay(gx::GxNode* node) {
  // Setting the same overlay again is no departure, so leaveOverlay is not called for it.
  gx::GxNode* leaving = m_overlay != node ? m_overlay : nullptr;
  // Kept alive until it has let the game go on.
  GX_SAFE_RETAIN(leaving);
  replaceMember(m_overlay, node, kOverlayZOrder, kOverlayTag);
  if (auto* holding = dynamic_cast<IHoldingOverlay*>(leaving)) holding->leaveOverlay();
  GX_SAFE_RELEASE(leaving);
}

bool NotificationManager::closeOverlay() {
  // The cast gives null both for no overlay and for one that takes no keys, so both answer false.
  auto* keys = dynamic_cast<gx::GxKeypadDelegate*>(m_overlay);
  if (!keys) return false;
  keys->keyBackClicked();
  return true;
}

void NotificationManager::setScreenNode(gx::GxNode* node) {
  replaceMember(m_screenNode, node, kScreenNodeZOrder, kScreenNodeTag);
}

void NotificationManager::showPopup(NotificationPopup* popup) {
  if (popup) addChild(popup, kPopupZOrder, kPopupTag);
}

NotificationPopup* NotificationManager::findTopPopup() {
  gx::GxArray* children = getChildren();
  if (!children) return nullptr;
  for (unsigned int i = children->count(); i-- > 0;) {
    auto* child = static_cast<gx::GxNode*>(children->objectAtIndex(i));
    // The search goes from the last child down and ends at the first popup tag, even if that child
    // is no NotificationPopup and the answer is null.
    if (child->getTag() == kPopupTag) return dynamic_cast<NotificationPopup*>(child);
  }
  return nullptr;
}

bool NotificationManager::hasNotifications() { return getChildrenCount() > 0; }

bool NotificationManager::handleBackKey() {
  if (!hasNotifications()) return false;
  if (m_overlay) {
    closeOverlay();
  } else if (NotificationPopup* popup = findTopPopup()) {
    popup->onBackKey();
  }
  // With just the screen node showing nothing reacts, yet the key counts as used and the scene
  // does not get it.
  return true;
}

}  // namespace vorrak
