#ifndef VORRAK_UI_LABELCOMPONENT_H
#define VORRAK_UI_LABELCOMPONENT_H

#include <string>

#include "base/GxObject.h"
#include "core/ButtonComponent.h"
#include "nodes/GxProtocols.h"

namespace gx {
class GxNode;
}

namespace vorrak {

class MenuButton;

/// A text on a button that pulses while the button is Highlighted and greys while Disabled.
/// Colour and opacity set on the component reach its label.
class LabelComponent : public ButtonComponent, public gx::GxObject, public gx::GxRGBAProtocol {
 public:
  /// Retains the label and centres it on the owner, as the owner's child.
  static LabelComponent* create(MenuButton* owner, int order, gx::GxNode* label);
  /// A system-font label 1000 points wide, centred both ways; null when it cannot be made.
  static LabelComponent* create(MenuButton* owner, int order, const std::string& text, const char* font, float size);
  /// The same in the font of text style 0 at the size of style 4.
  static LabelComponent* create(MenuButton* owner, int order, const std::string& text);
  ~LabelComponent() override;

  void onSelected() override {}
  void onUnselected(bool) override {}
  void onActivate() override {}
  void onActivated() override {}
  void onStateChanged(int state) override;

  gx::GxNode* getLabel() const { return m_label; }
  MenuButton* getOwner() const { return m_owner; }

  void setColor(const gx::gxColor3B& color) override;
  const gx::gxColor3B& getColor() override;
  const gx::gxColor3B& getDisplayedColor() override;
  unsigned char getDisplayedOpacity() override;
  unsigned char getOpacity() override;
  void setOpacity(unsigned char opacity) override;
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() override { return false; }
  bool isCascadeColorEnabled() override;
  void setCascadeColorEnabled(bool enabled) override;
  void updateDisplayedColor(const gx::gxColor3B& parentColor) override;
  bool isCascadeOpacityEnabled() override;
  void setCascadeOpacityEnabled(bool enabled) override;
  void updateDisplayedOpacity(unsigned char parentOpacity) override;

 private:
  LabelComponent(MenuButton* owner, int order, gx::GxNode* label);
  /// The label's colour protocol, or null.
  gx::GxRGBAProtocol* rgba() const;

  MenuButton* m_owner;
  gx::GxNode* m_label;
};

}  // namespace vorrak

#endif
