/*
 * Cycles a menu item through a list of sub-items, of which the selected one is attached as a child
 * and lends the toggle its size. Activation advances the index through setSelectedIndex, which
 * swaps the child, before the base class runs the callbacks. The selected and unselected calls are
 * passed to the current sub-item, while the enabled state goes to the whole list.
 */
#include "menus/GxMenuItemToggle.h"

#include <cstdint>

#include "base/GxArray.h"

namespace gx {

GxMenuItemToggle::~GxMenuItemToggle() { GX_SAFE_RELEASE(m_subItems); }

GxMenuItemToggle* GxMenuItemToggle::create(GxMenuItem* item) {
  auto* toggle = new GxMenuItemToggle();
  return gxCreated(toggle, toggle->initWithItem(item));
}

bool GxMenuItemToggle::initWithItem(GxMenuItem* item) {
  initWithTarget(nullptr, nullptr);
  setSubItems(GxArray::create());
  if (item) m_subItems->addObject(item);
  // An index past the list makes the following setSelectedIndex(0) count as a change; with 0 here
  // its early return would leave the first item unattached.
  m_selectedIndex = UINT32_MAX;
  setSelectedIndex(0);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void GxMenuItemToggle::addSubItem(GxMenuItem* item) { m_subItems->addObject(item); }

GxMenuItem* GxMenuItemToggle::selectedItem() {
  if (!m_subItems || m_selectedIndex >= m_subItems->count()) return nullptr;
  return static_cast<GxMenuItem*>(m_subItems->objectAtIndex(m_selectedIndex));
}

void GxMenuItemToggle::setSelectedIndex(unsigned int index) {
  if (index == m_selectedIndex || !m_subItems || m_subItems->count() == 0) return;
  // Past the list there is nothing to show.
  if (index >= m_subItems->count()) return;
  m_selectedIndex = index;
  // Detached without cleanup, because the old sub-item stays in m_subItems and may be shown again.
  if (GxNode* current = getChildByTag(kGxCurrentItemTag)) current->removeFromParentAndCleanup(false);
  GxMenuItem* item = selectedItem();
  addChild(item, 0, kGxCurrentItemTag);
  const GxSize& size = item->getContentSize();
  setContentSize(size);
  item->setPosition(GxPoint(size.width / 2, size.height / 2));
}

void GxMenuItemToggle::setSubItems(GxArray* items) {
  if (items == m_subItems) return;
  GX_SAFE_RETAIN(items);
  GX_SAFE_RELEASE(m_subItems);
  m_subItems = items;
}

void GxMenuItemToggle::activate() {
  if (!m_enabled) return;
  const unsigned int count = m_subItems ? m_subItems->count() : 0;
  // Wraps round: with 3 sub-items, index 2 goes to 0. In a toggle created empty the index is still
  // UINT32_MAX, and adding 1 gives 0, so the first activation after adding items shows item 0. A
  // lone sub-item stays in place, yet the base activation still follows.
  if (count > 0) setSelectedIndex((m_selectedIndex + 1) % count);
  GxMenuItem::activate();
}

void GxMenuItemToggle::selected() {
  GxMenuItem::selected();
  if (GxMenuItem* item = selectedItem()) item->selected();
}

void GxMenuItemToggle::unselected() {
  GxMenuItem::unselected();
  if (GxMenuItem* item = selectedItem()) item->unselected();
}

void GxMenuItemToggle::setEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  GxMenuItem::setEnabled(enabled);
  if (!m_subItems) return;
  for (GxObject* object : *m_subItems) static_cast<GxMenuItem*>(object)->setEnabled(enabled);
}

}  // namespace gx
