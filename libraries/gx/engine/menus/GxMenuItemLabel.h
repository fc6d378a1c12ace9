#ifndef GX_MENUS_GXMENUITEMLABEL_H
#define GX_MENUS_GXMENUITEMLABEL_H

#include "menus/GxMenuItem.h"

namespace gx {

/// A menu item showing a label node: zooms while pressed, greys out while disabled.
class GxMenuItemLabel : public GxMenuItem {
 public:
  /// The label must implement GxRGBAProtocol and GxLabelProtocol.
  static GxMenuItemLabel* create(GxNode* label, GxObject* target, SEL_MenuHandler selector);
  static GxMenuItemLabel* create(GxNode* label);
  bool initWithLabel(GxNode* label, GxObject* target, SEL_MenuHandler selector);

  /// The label's text; the item takes the label's new size.
  void setString(const char* text);
  void activate() override;
  /// Zooms to 1.2 times the rest scale.
  void selected() override;
  /// Zooms back to the rest scale.
  void unselected() override;
  void setEnabled(bool enabled) override;

  const gxColor3B& getDisabledColor() const { return m_disabledColor; }
  void setDisabledColor(const gxColor3B& color) { m_disabledColor = color; }
  GxNode* getLabel() const { return m_label; }
  /// Replaces the shown label (the old one is removed with cleanup).
  void setLabel(GxNode* label);

 protected:
  gxColor3B m_disabledColor = {126, 126, 126};
  GxNode* m_label = nullptr;
  gxColor3B m_colorBackup = {255, 255, 255};
  float m_originalScale = 1.0f;
};

}  // namespace gx

#endif
