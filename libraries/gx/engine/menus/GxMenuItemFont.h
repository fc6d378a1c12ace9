#ifndef GX_MENUS_GXMENUITEMFONT_H
#define GX_MENUS_GXMENUITEMFONT_H

#include <string>

#include "menus/GxMenuItemLabel.h"

namespace gx {

/// A label item on a system-font label; new items take the process-wide font and size.
class GxMenuItemFont : public GxMenuItemLabel {
 public:
  /// Process-wide defaults: 32 and "Marker Felt".
  static void setFontSize(unsigned int size);
  static unsigned int fontSize();
  static void setFontName(const char* name);
  static const char* fontName();

  static GxMenuItemFont* create(const char* value);
  static GxMenuItemFont* create(const char* value, GxObject* target, SEL_MenuHandler selector);
  /// False, with an assertion, for an empty value.
  bool initWithString(const char* value, GxObject* target, SEL_MenuHandler selector);

  /// The item's own size and name; each rebuilds the label.
  void setFontSizeObj(unsigned int size);
  unsigned int fontSizeObj() const { return m_fontSize; }
  void setFontNameObj(const char* name);
  const char* fontNameObj() const { return m_fontName.c_str(); }

 protected:
  void recreateLabel();

  unsigned int m_fontSize = 0;
  std::string m_fontName;
};

}  // namespace gx

#endif
