/*
 * Makes sprites from image files or sprite frames and hands them to the sprite item, which owns
 * the switching between normal, selected and disabled looks. The creation overloads that take
 * files pad their missing arguments with null and meet in one five-argument version.
 */
#include "menus/GxMenuItemImage.h"

#include "sprite_nodes/GxSprite.h"

namespace gx {

namespace {

// A null file becomes a null node, which the sprite item reads as having no image for that state.
GxNode* spriteOf(const char* file) { return file ? GxSprite::create(file) : nullptr; }

}  // namespace

GxMenuItemImage* GxMenuItemImage::create() {
  auto* item = new GxMenuItemImage();
  return gxCreated(item, item->init());
}

GxMenuItemImage* GxMenuItemImage::create(const char* normalImage, const char* selectedImage) {
  return create(normalImage, selectedImage, nullptr, nullptr, nullptr);
}

GxMenuItemImage* GxMenuItemImage::create(const char* normalImage, const char* selectedImage,
                                         const char* disabledImage) {
  return create(normalImage, selectedImage, disabledImage, nullptr, nullptr);
}

GxMenuItemImage* GxMenuItemImage::create(const char* normalImage, const char* selectedImage, GxObject* target,
                                         SEL_MenuHandler selector) {
  return create(normalImage, selectedImage, nullptr, target, selector);
}

GxMenuItemImage* GxMenuItemImage::create(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                         GxObject* target, SEL_MenuHandler selector) {
  auto* item = new GxMenuItemImage();
  return gxCreated(item, item->initWithNormalImage(normalImage, selectedImage, disabledImage, target, selector));
}

// Five nulls give an enabled item without images; its content size is not set until a normal image
// arrives.
bool GxMenuItemImage::init() { return initWithNormalImage(nullptr, nullptr, nullptr, nullptr, nullptr); }

bool GxMenuItemImage::initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                          GxObject* target, SEL_MenuHandler selector) {
  return initWithNormalSprite(spriteOf(normalImage), spriteOf(selectedImage), spriteOf(disabledImage), target,
                              selector);
}

void GxMenuItemImage::setNormalSpriteFrame(GxSpriteFrame* frame) {
  // The setter compares nodes, not frames, so a new sprite made from the frame already shown still
  // replaces the old one. The item then takes the new sprite's size.
  setNormalImage(GxSprite::createWithSpriteFrame(frame));
}

void GxMenuItemImage::setSelectedSpriteFrame(GxSpriteFrame* frame) {
  // The new sprite starts hidden, because the setter refreshes visibility to the unpressed look;
  // the next selected() call shows it.
  setSelectedImage(GxSprite::createWithSpriteFrame(frame));
}

void GxMenuItemImage::setDisabledSpriteFrame(GxSpriteFrame* frame) {
  setDisabledImage(GxSprite::createWithSpriteFrame(frame));
}

}  // namespace gx
