/*
 * Shows one of up to three child nodes according to whether a menu item is at rest, pressed or
 * disabled. The image setters swap children through a common helper and then refresh visibility
 * from the enabled flag, while pressing and releasing switch the nodes directly. The normal image
 * alone determines the item's content size.
 */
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
  // Must come first: it sets the enabled flag that the image setters read. With the flag still
  // false, setDisabledImage would leave the disabled image showing on a new item.
  initWithTarget(target, selector);
  // The normal image is set before the others because their setters compare against it. Passing
  // one node as both normal and selected leaves the selected slot empty.
  setNormalImage(normal);
  setSelectedImage(selected);
  setDisabledImage(disabled);
  if (m_normalImage) setContentSize(m_normalImage->getContentSize());
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

// Adds the new image as a child, then removes the old one with cleanup and stores the new pointer
// in the slot. A null image just empties the slot. Callers must first rule out the image already
// in the slot, which would be added again and then removed.
void GxMenuItemSprite::replaceImage(GxNode** slot, GxNode* image, int tag) {
  if (image) {
    addChild(image, 0, tag);
    // Anchoring at the lower-left corner lines the image up with the item's content rectangle.
    image->setAnchorPoint(GxPoint(0, 0));
  }
  if (*slot) removeChild(*slot, true);
  *slot = image;
}

void GxMenuItemSprite::setNormalImage(GxNode* image) {
  if (image == m_normalImage) return;
  replaceImage(&m_normalImage, image, kGxNormalTag);
  if (m_normalImage) setContentSize(m_normalImage->getContentSize());
  updateImagesVisibility();
}

void GxMenuItemSprite::setSelectedImage(GxNode* image) {
  // The normal image is never also the selected one; the current one stays.
  if (image == m_normalImage || image == m_selectedImage) return;
  replaceImage(&m_selectedImage, image, kGxSelectedTag);
  updateImagesVisibility();
}

void GxMenuItemSprite::setDisabledImage(GxNode* image) {
  if (image == m_normalImage || image == m_disabledImage) return;
  replaceImage(&m_disabledImage, image, kGxDisableTag);
  updateImagesVisibility();
}

void GxMenuItemSprite::selected() {
  GxMenuItem::selected();
  if (!m_normalImage) return;
  if (m_disabledImage) m_disabledImage->setVisible(false);
  // Without a selected image the normal one stays visible, so a pressed item never goes blank.
  if (m_selectedImage) {
    m_normalImage->setVisible(false);
    m_selectedImage->setVisible(true);
  } else {
    m_normalImage->setVisible(true);
  }
}

void GxMenuItemSprite::unselected() {
  GxMenuItem::unselected();
  if (!m_normalImage) return;
  m_normalImage->setVisible(true);
  if (m_selectedImage) m_selectedImage->setVisible(false);
  if (m_disabledImage) m_disabledImage->setVisible(false);
}

void GxMenuItemSprite::setEnabled(bool enabled) {
  // An unchanged flag leaves visibility alone, so enabling an already enabled item does not undo
  // its pressed look.
  if (m_enabled == enabled) return;
  GxMenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

void GxMenuItemSprite::updateImagesVisibility() {
  // A disabled item without a disabled image keeps its normal look. The other branch is reached
  // only with a disabled image present, which is why that pointer is used there without a test.
  if (m_enabled || !m_disabledImage) {
    if (m_normalImage) m_normalImage->setVisible(true);
    if (m_selectedImage) m_selectedImage->setVisible(false);
    if (m_disabledImage) m_disabledImage->setVisible(false);
  } else {
    if (m_normalImage) m_normalImage->setVisible(false);
    if (m_selectedImage) m_selectedImage->setVisible(false);
    m_disabledImage->setVisible(true);
  }
}

}  // namespace gx
