#include "menus/GxMenuItemSprite.h"

namespace gx {

GxMenuItemSprite* GxMenuItemSprite::create(GxNode* normal, GxNode* selected, GxNode* disabled) {
  return create(normal, selected, disabled, nullptr, nullptr);
}

GxMenuItemSprite* GxMenuItemSprite::create(GxNode* normal, GxNode* selected, GxObject* target,
                                           SEL_MenuHandler selector) {
  return create(normal, selected, nullptr, target, selector);
}

GxMenuItemSprite* GxMenuItemSprite::create(GxNode* normal, GxNode* selected, GxNode* disabled, GxObject* target,
                                           SEL_MenuHandler selector) {
  auto* item = new GxMenuItemSprite();
  return gxCreated(item, item->initWithNormalSprite(normal, selected, disabled, target, selector));
}

bool GxMenuItemSprite::initWithNormalSprite(GxNode* normal, GxNode* selected, GxNode* disabled, GxObject* target,
                                            SEL_MenuHandler selector) {
  initWithTarget(target, selector);
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  if (m_pNormalImage) setContentSize(m_pNormalImage->getContentSize());
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

void GxMenuItemSprite::replaceImage(GxNode** slot, GxNode* image, int tag) {
  if (image) {
    addChild(image, 0, tag);
    image->setAnchorPoint(GxPoint(0, 0));
  }
  if (*slot) removeChild(*slot, true);
  *slot = image;
}

void GxMenuItemSprite::setNormalImage(GxNode* image) {
  if (image == m_pNormalImage) return;
  replaceImage(&m_pNormalImage, image, kGxNormalTag);
  if (m_pNormalImage) setContentSize(m_pNormalImage->getContentSize());
  updateImagesVisibility();
}

void GxMenuItemSprite::setSelectedImage(GxNode* image) {
  // The normal image is never also the selected one; the current one stays.
  if (image == m_pNormalImage || image == m_pSelectedImage) return;
  replaceImage(&m_pSelectedImage, image, kGxSelectedTag);
  updateImagesVisibility();
}

void GxMenuItemSprite::setDisabledImage(GxNode* image) {
  if (image == m_pNormalImage || image == m_pDisabledImage) return;
  replaceImage(&m_pDisabledImage, image, kGxDisableTag);
  updateImagesVisibility();
}

void GxMenuItemSprite::selected() {
  GxMenuItem::selected();
  if (!m_pNormalImage) return;
  if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
  if (m_pSelectedImage) {
    m_pNormalImage->setVisible(false);
    m_pSelectedImage->setVisible(true);
  } else {
    m_pNormalImage->setVisible(true);
  }
}

void GxMenuItemSprite::unselected() {
  GxMenuItem::unselected();
  if (!m_pNormalImage) return;
  m_pNormalImage->setVisible(true);
  if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
  if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
}

void GxMenuItemSprite::setEnabled(bool enabled) {
  if (m_bEnabled == enabled) return;
  GxMenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

void GxMenuItemSprite::updateImagesVisibility() {
  if (m_bEnabled || !m_pDisabledImage) {
    if (m_pNormalImage) m_pNormalImage->setVisible(true);
    if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
  } else {
    if (m_pNormalImage) m_pNormalImage->setVisible(false);
    if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    m_pDisabledImage->setVisible(true);
  }
}

}  // namespace gx
