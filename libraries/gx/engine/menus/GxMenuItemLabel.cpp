/*
 * Wraps a label node as a menu item that grows while pressed and changes colour while disabled.
 * Pressing and releasing run tagged scale actions around a remembered rest scale, and activation
 * snaps back to that scale. The label is a child of the item, and the item's content size follows
 * it.
 */
#include "menus/GxMenuItemLabel.h"

#include "actions/GxActionTransform.h"
#include "labels/GxLabelProtocol.h"

namespace gx {

GxMenuItemLabel* GxMenuItemLabel::create(GxNode* label, GxObject* target, SEL_MenuHandler selector) {
  auto* item = new GxMenuItemLabel();
  return gxCreated(item, item->initWithLabel(label, target, selector));
}

GxMenuItemLabel* GxMenuItemLabel::create(GxNode* label) { return create(label, nullptr, nullptr); }

bool GxMenuItemLabel::initWithLabel(GxNode* label, GxObject* target, SEL_MenuHandler selector) {
  initWithTarget(target, selector);
  m_originalScale = 1.0f;
  m_colorBackup = gxColor3B{255, 255, 255};
  setDisabledColor(gxColor3B{126, 126, 126});
  setLabel(label);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void GxMenuItemLabel::setLabel(GxNode* label) {
  // Setting the same label again must stop here; otherwise it would be added a second time and
  // then removed as the old one.
  if (label == m_label) return;
  if (label) {
    addChild(label);
    label->setAnchorPoint(GxPoint(0, 0));
    setContentSize(label->getContentSize());
  }
  if (m_label) removeChild(m_label, true);
  m_label = label;
}

void GxMenuItemLabel::setString(const char* text) {
  auto* label = dynamic_cast<GxLabelProtocol*>(m_label);
  if (!label) return;
  label->setString(text);
  setContentSize(m_label->getContentSize());
}

void GxMenuItemLabel::activate() {
  if (!m_enabled) return;
  // The menu calls unselected() just before this, so the zoom back is still under way; it is
  // stopped and the rest scale set at once. Other actions on the item stop too.
  stopAllActions();
  setScale(m_originalScale);
  GxMenuItem::activate();
}

void GxMenuItemLabel::selected() {
  if (!m_enabled) return;
  GxMenuItem::selected();
  // While a zoom is running the current scale is in between, so the stored rest scale is kept.
  // Recording 1.1 in mid-zoom would make the next target 1.32 instead of 1.2.
  if (getActionByTag(kGxZoomActionTag)) {
    stopActionByTag(kGxZoomActionTag);
  } else {
    m_originalScale = getScale();
  }
  GxAction* zoom = GxScaleTo::create(0.1f, m_originalScale * 1.2f);
  zoom->setTag(kGxZoomActionTag);
  runAction(zoom);
}

void GxMenuItemLabel::unselected() {
  if (!m_enabled) return;
  GxMenuItem::unselected();
  stopActionByTag(kGxZoomActionTag);
  GxAction* zoom = GxScaleTo::create(0.1f, m_originalScale);
  zoom->setTag(kGxZoomActionTag);
  runAction(zoom);
}

void GxMenuItemLabel::setEnabled(bool enabled) {
  // Only a real change may swap colours: disabling twice would otherwise save the disabled colour
  // as the one to restore.
  if (m_enabled != enabled) {
    if (auto* label = dynamic_cast<GxRGBAProtocol*>(m_label)) {
      if (enabled) {
        label->setColor(m_colorBackup);
      } else {
        m_colorBackup = label->getColor();
        label->setColor(m_disabledColor);
      }
    }
  }
  GxMenuItem::setEnabled(enabled);
}

}  // namespace gx
