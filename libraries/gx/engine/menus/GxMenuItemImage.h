#ifndef GX_MENUS_GXMENUITEMIMAGE_H
#define GX_MENUS_GXMENUITEMIMAGE_H

#include "menus/GxMenuItemSprite.h"

namespace gx {

class GxSpriteFrame;

/// A sprite item whose images are sprites made from image files or sprite frames.
class GxMenuItemImage : public GxMenuItemSprite {
 public:
  static GxMenuItemImage* create();
  static GxMenuItemImage* create(const char* normalImage, const char* selectedImage);
  static GxMenuItemImage* create(const char* normalImage, const char* selectedImage, const char* disabledImage);
  static GxMenuItemImage* create(const char* normalImage, const char* selectedImage, GxObject* target,
                                 SEL_MenuHandler selector);
  static GxMenuItemImage* create(const char* normalImage, const char* selectedImage, const char* disabledImage,
                                 GxObject* target, SEL_MenuHandler selector);

  /// No images, no target.
  bool init() override;
  /// A null file gives no image for that state.
  bool initWithNormalImage(const char* normalImage, const char* selectedImage, const char* disabledImage,
                           GxObject* target, SEL_MenuHandler selector);

  void setNormalSpriteFrame(GxSpriteFrame* frame);
  void setSelectedSpriteFrame(GxSpriteFrame* frame);
  void setDisabledSpriteFrame(GxSpriteFrame* frame);
};

}  // namespace gx

#endif
