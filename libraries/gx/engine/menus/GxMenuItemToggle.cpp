#include "menus/GxMenuItemToggle.h"

#include <cstdint>

#include "base/GxArray.h"

namespace gx {

GxMenuItemToggle::~GxMenuItemToggle() { GX_SAFE_RELEASE(m_pSubItems); }

GxMenuItemToggle* GxMenuItemToggle::create(GxMenuItem* item) {
  auto* toggle = new GxMenuItemToggle();
  return gxCreated(toggle, toggle->initWithItem(item));
}

bool GxMenuItemToggle::initWithItem(GxMenuItem* item) {
  initWithTarget(nullptr, nullptr);
  setSubItems(GxArray::create());
  if (item) m_pSubItems->addObject(item);
  m_uSelectedIndex = UINT32_MAX;
  setSelectedIndex(0);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void GxMenuItemToggle::addSubItem(GxMenuItem* item) { m_pSubItems->addObject(item); }

GxMenuItem* GxMenuItemToggle::selectedItem() {
  if (!m_pSubItems || m_uSelectedIndex >= m_pSubItems->count()) return nullptr;
  return static_cast<GxMenuItem*>(m_pSubItems->objectAtIndex(m_uSelectedIndex));
}

void GxMenuItemToggle::setSelectedIndex(unsigned int index) {
  if (index == m_uSelectedIndex || !m_pSubItems || m_pSubItems->count() == 0) return;
  // Past the list there is nothing to show.
  if (index >= m_pSubItems->count()) return;
  m_uSelectedIndex = index;
  if (GxNode* current = getChildByTag(kGxCurrentItemTag)) current->removeFromParentAndCleanup(false);
  GxMenuItem* item = selectedItem();
  addChild(item, 0, kGxCurrentItemTag);
  const GxSize& size = item->getContentSize();
  setContentSize(size);
  item->setPosition(GxPoint(size.width / 2, size.height / 2));
}

void GxMenuItemToggle::setSubItems(GxArray* items) {
  if (items == m_pSubItems) return;
  GX_SAFE_RETAIN(items);
  GX_SAFE_RELEASE(m_pSubItems);
  m_pSubItems = items;
}

void GxMenuItemToggle::activate() {
  if (!m_bEnabled) return;
  const unsigned int count = m_pSubItems ? m_pSubItems->count() : 0;
  if (count > 0) setSelectedIndex((m_uSelectedIndex + 1) % count);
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
  if (m_bEnabled == enabled) return;
  GxMenuItem::setEnabled(enabled);
  if (!m_pSubItems) return;
  for (GxObject* object : *m_pSubItems) static_cast<GxMenuItem*>(object)->setEnabled(enabled);
}

}  // namespace gx
