#ifndef GX_MENUS_GXMENUITEMSPRITE_H
#define GX_MENUS_GXMENUITEMSPRITE_H

#include "menus/GxMenuItem.h"

namespace gx {

/// Tags of a sprite item's image children.
enum { kGxNormalTag = 1, kGxSelectedTag = 2, kGxDisableTag = 3 };

/// A menu item with a normal, a selected and a disabled image (any nodes, held as children).
class GxMenuItemSprite : public GxMenuItem {
 public:
  static GxMenuItemSprite* create(GxNode* normal, GxNode* selected, GxNode* disabled = nullptr);
  static GxMenuItemSprite* create(GxNode* normal, GxNode* selected, GxObject* target, SEL_MenuHandler selector);
  static GxMenuItemSprite* create(GxNode* normal, GxNode* selected, GxNode* disabled, GxObject* target,
                                  SEL_MenuHandler selector);
  bool initWithNormalSprite(GxNode* normal, GxNode* selected, GxNode* disabled, GxObject* target,
                            SEL_MenuHandler selector);

  GxNode* getNormalImage() const { return m_normalImage; }
  /// The item takes the normal image's size.
  void setNormalImage(GxNode* image);
  GxNode* getSelectedImage() const { return m_selectedImage; }
  void setSelectedImage(GxNode* image);
  GxNode* getDisabledImage() const { return m_disabledImage; }
  void setDisabledImage(GxNode* image);

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  /// Shows the image that matches the enabled state.
  virtual void updateImagesVisibility();

  GxNode* m_normalImage = nullptr;
  GxNode* m_selectedImage = nullptr;
  GxNode* m_disabledImage = nullptr;

 private:
  void replaceImage(GxNode** slot, GxNode* image, int tag);
};

}  // namespace gx

#endif
