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
  m_fOriginalScale = 1.0f;
  m_tColorBackup = gxColor3B{255, 255, 255};
  setDisabledColor(gxColor3B{126, 126, 126});
  setLabel(label);
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void GxMenuItemLabel::setLabel(GxNode* label) {
  if (label == m_pLabel) return;
  if (label) {
    addChild(label);
    label->setAnchorPoint(GxPoint(0, 0));
    setContentSize(label->getContentSize());
  }
  if (m_pLabel) removeChild(m_pLabel, true);
  m_pLabel = label;
}

void GxMenuItemLabel::setString(const char* text) {
  auto* label = dynamic_cast<GxLabelProtocol*>(m_pLabel);
  if (!label) return;
  label->setString(text);
  setContentSize(m_pLabel->getContentSize());
}

void GxMenuItemLabel::activate() {
  if (!m_bEnabled) return;
  stopAllActions();
  setScale(m_fOriginalScale);
  GxMenuItem::activate();
}

void GxMenuItemLabel::selected() {
  if (!m_bEnabled) return;
  GxMenuItem::selected();
  if (getActionByTag(kGxZoomActionTag)) {
    stopActionByTag(kGxZoomActionTag);
  } else {
    m_fOriginalScale = getScale();
  }
  GxAction* zoom = GxScaleTo::create(0.1f, m_fOriginalScale * 1.2f);
  zoom->setTag(kGxZoomActionTag);
  runAction(zoom);
}

void GxMenuItemLabel::unselected() {
  if (!m_bEnabled) return;
  GxMenuItem::unselected();
  stopActionByTag(kGxZoomActionTag);
  GxAction* zoom = GxScaleTo::create(0.1f, m_fOriginalScale);
  zoom->setTag(kGxZoomActionTag);
  runAction(zoom);
}

void GxMenuItemLabel::setEnabled(bool enabled) {
  if (m_bEnabled != enabled) {
    if (auto* label = dynamic_cast<GxRGBAProtocol*>(m_pLabel)) {
      if (enabled) {
        label->setColor(m_tColorBackup);
      } else {
        m_tColorBackup = label->getColor();
        label->setColor(m_tDisabledColor);
      }
    }
  }
  GxMenuItem::setEnabled(enabled);
}

}  // namespace gx
