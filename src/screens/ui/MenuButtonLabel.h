#ifndef VORRAK_UI_MENUBUTTONLABEL_H
#define VORRAK_UI_MENUBUTTONLABEL_H

#include <string>

#include "ui/MenuButton.h"

namespace zqutil {
class GxOutlineLabelTTF;
}

namespace vorrak {

/// A text-only button of the size of its outlined text; it zooms on press. Its colour and
/// opacity are its label's.
class MenuButtonLabel : public MenuButton {
 public:
  /// Autoreleased; null when the label cannot be made.
  static MenuButtonLabel* create(const std::string& text, const char* fontName, int outlineWidth, gx::GxObject* target,
                                 Selector selector, float fontSize);
  using MenuButton::init;
  /// False when the label cannot be made.
  bool init(const std::string& text, const char* fontName, int outlineWidth, gx::GxObject* target, Selector selector,
            float fontSize);

  zqutil::GxOutlineLabelTTF* getLabel() const { return m_label; }

  unsigned char getOpacity() override;
  void setOpacity(unsigned char opacity) override;
  const gx::gxColor3B& getColor() override;
  void setColor(const gx::gxColor3B& color) override;

 private:
  zqutil::GxOutlineLabelTTF* m_label = nullptr;  ///< a child of the button
};

}  // namespace vorrak

#endif
