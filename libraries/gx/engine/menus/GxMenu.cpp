/*
 * Turns one finger's movement over a window-sized layer into highlighting and activation of menu
 * items. A touch that begins on a usable item moves the state from waiting to tracking; moves then
 * shift the highlight, and an end or cancel returns the state to waiting. The handlers share a
 * selected-item pointer that holds no reference, so removing that item has to clear it. Move, end
 * and cancel assert that a begin was accepted first.
 */
#include "menus/GxMenu.h"

#include <cstdarg>

#include "GxDirector.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "menus/GxMenuItem.h"

namespace gx {

GxMenu* GxMenu::create() { return create(nullptr, nullptr); }

GxMenu* GxMenu::create(GxMenuItem* item, ...) {
  GxArray* items = nullptr;
  // A null first item leaves the array null, which initWithArray takes as a menu without items.
  if (item) {
    items = GxArray::create();
    va_list params;
    va_start(params, item);
    for (GxMenuItem* next = item; next; next = va_arg(params, GxMenuItem*)) items->addObject(next);
    va_end(params);
  }
  return createWithArray(items);
}

GxMenu* GxMenu::createWithItem(GxMenuItem* item) { return create(item, nullptr); }

GxMenu* GxMenu::createWithArray(GxArray* items) {
  auto* menu = new GxMenu();
  return gxCreated(menu, menu->initWithArray(items));
}

bool GxMenu::init() { return initWithArray(nullptr); }

bool GxMenu::initWithArray(GxArray* items) {
  if (!GxLayer::init()) return false;
  setTouchPriority(kGxMenuHandlerPriority);
  setTouchMode(kGxTouchesOneByOne);
  setTouchEnabled(true);
  m_enabled = true;

  const GxSize size = GxDirector::sharedDirector()->getWinSize();
  ignoreAnchorPointForPosition(true);
  setAnchorPoint(GxPoint(0.5f, 0.5f));
  setContentSize(size);
  setPosition(GxPoint(size.width / 2, size.height / 2));

  if (items) {
    int z = 0;
    // Rising z orders keep the array's order: the first item gets 0, the second 1. The cast to
    // GxNode is unchecked here; the assertion in addChild tests for a menu item.
    for (GxObject* object : *items) addChild(static_cast<GxNode*>(object), z++);
  }
  m_selectedItem = nullptr;
  m_state = kGxMenuStateWaiting;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

// The short overloads fill in the child's own z order and tag and end in the three-argument one. A
// null child passes zeros along, so it reaches the assertion there instead of being dereferenced
// here.
void GxMenu::addChild(GxNode* child) { addChild(child, child ? child->getZOrder() : 0); }

void GxMenu::addChild(GxNode* child, int zOrder) { addChild(child, zOrder, child ? child->getTag() : 0); }

void GxMenu::addChild(GxNode* child, int zOrder, int tag) {
  GX_ASSERT(dynamic_cast<GxMenuItem*>(child) != nullptr, "Menu only supports MenuItem objects as children");
  GxLayer::addChild(child, zOrder, tag);
}

void GxMenu::removeChild(GxNode* child, bool cleanup) {
  GX_ASSERT(dynamic_cast<GxMenuItem*>(child) != nullptr, "Menu only supports MenuItem objects as children");
  if (child && child == m_selectedItem) m_selectedItem = nullptr;
  GxLayer::removeChild(child, cleanup);
}

void GxMenu::onExit() {
  // Leaving the scene in mid-touch has to drop the highlight and go back to waiting; a state left
  // at tracking would make gxTouchBegan refuse later touches.
  if (m_state == kGxMenuStateTrackingTouch) {
    if (m_selectedItem) {
      m_selectedItem->unselected();
      m_selectedItem = nullptr;
    }
    m_state = kGxMenuStateWaiting;
  }
  GxLayer::onExit();
}

void GxMenu::registerWithTouchDispatcher() {
  if (GxTouchDispatcher* dispatcher = GxDirector::sharedDirector()->getTouchDispatcher()) {
    dispatcher->addTargetedDelegate(this, getTouchPriority(), true);
  }
}

void GxMenu::setHandlerPriority(int priority) {
  if (GxTouchDispatcher* dispatcher = GxDirector::sharedDirector()->getTouchDispatcher()) {
    dispatcher->setPriority(priority, this);
  }
}

bool GxMenu::gxTouchBegan(GxTouch* touch, GxEvent* event) {
  // A second finger is refused while the first is tracked, because the state is then no longer
  // waiting.
  if (m_state != kGxMenuStateWaiting || !m_visible || !m_enabled) return false;
  // The menu's own flag says nothing about its ancestors, so the parent chain is walked too: a
  // menu inside a hidden node takes no touches.
  for (GxNode* ancestor = m_parent; ancestor; ancestor = ancestor->getParent()) {
    if (!ancestor->isVisible()) return false;
  }
  m_selectedItem = itemForTouch(touch);
  if (!m_selectedItem) return false;
  m_state = kGxMenuStateTrackingTouch;
  m_selectedItem->selected();
  return true;
}

void GxMenu::gxTouchMoved(GxTouch* touch, GxEvent* event) {
  GX_ASSERT(m_state == kGxMenuStateTrackingTouch, "[Menu gxTouchMoved] -- invalid state");
  GxMenuItem* current = itemForTouch(touch);
  // Moves within the same item stop here, so its highlight is not restarted. Sliding off all items
  // sets the selection to null, and sliding back onto one selects it again.
  if (current == m_selectedItem) return;
  if (m_selectedItem) m_selectedItem->unselected();
  m_selectedItem = current;
  if (m_selectedItem) m_selectedItem->selected();
}

void GxMenu::gxTouchEnded(GxTouch* touch, GxEvent* event) {
  GX_ASSERT(m_state == kGxMenuStateTrackingTouch, "[Menu gxTouchEnded] -- invalid state");
  if (m_selectedItem) {
    // Activation may remove the item from the menu, or the menu from the scene.
    GxMenuItem* item = m_selectedItem;
    item->retain();
    // The highlight goes first, so the item is already unselected when its callback runs.
    item->unselected();
    item->activate();
    item->release();
  }
  m_state = kGxMenuStateWaiting;
}

void GxMenu::gxTouchCancelled(GxTouch* touch, GxEvent* event) {
  GX_ASSERT(m_state == kGxMenuStateTrackingTouch, "[Menu gxTouchCancelled] -- invalid state");
  if (m_selectedItem) m_selectedItem->unselected();
  m_state = kGxMenuStateWaiting;
}

GxMenuItem* GxMenu::itemForTouch(GxTouch* touch) {
  const GxPoint location = touch->getLocation();
  if (!m_children) return nullptr;
  for (GxObject* object : *m_children) {
    auto* item = dynamic_cast<GxMenuItem*>(object);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    // In the item's own space its rectangle starts at (0, 0), so a 40 by 20 item is hit at local
    // (39, 10) but not at (45, 10).
    const GxPoint local = item->convertToNodeSpace(location);
    const GxSize& size = item->getContentSize();
    if (GxRect(0, 0, size.width, size.height).containsPoint(local)) return item;
  }
  return nullptr;
}

}  // namespace gx
