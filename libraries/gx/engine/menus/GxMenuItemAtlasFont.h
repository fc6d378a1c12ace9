#ifndef GX_MENUS_GXMENUITEMATLASFONT_H
#define GX_MENUS_GXMENUITEMATLASFONT_H

#include "menus/GxMenuItemLabel.h"

namespace gx {

/// A label item on a character-map label.
class GxMenuItemAtlasFont : public GxMenuItemLabel {
 public:
  static GxMenuItemAtlasFont* create(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                                     char startCharMap);
  static GxMenuItemAtlasFont* create(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                                     char startCharMap, GxObject* target, SEL_MenuHandler selector);
  /// False, with an assertion, for an empty value or a map that cannot be loaded.
  bool initWithString(const char* value, const char* charMapFile, int itemWidth, int itemHeight, char startCharMap,
                      GxObject* target, SEL_MenuHandler selector);
};

}  // namespace gx

#endif
