/*
 * Builds a menu item whose text is drawn from a character map, then leaves pressing, zooming and
 * colouring to the label item it derives from. The label is created first and handed to
 * initWithLabel, so a failure returns false before any item state is set.
 */
#include "menus/GxMenuItemAtlasFont.h"

#include "base/GxLog.h"
#include "labels/GxLabelAtlas.h"

namespace gx {

GxMenuItemAtlasFont* GxMenuItemAtlasFont::create(const char* value, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startCharMap) {
  return create(value, charMapFile, itemWidth, itemHeight, startCharMap, nullptr, nullptr);
}

GxMenuItemAtlasFont* GxMenuItemAtlasFont::create(const char* value, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startCharMap, GxObject* target,
                                                 SEL_MenuHandler selector) {
  auto* item = new GxMenuItemAtlasFont();
  return gxCreated(item,
                   item->initWithString(value, charMapFile, itemWidth, itemHeight, startCharMap, target, selector));
}

bool GxMenuItemAtlasFont::initWithString(const char* value, const char* charMapFile, int itemWidth, int itemHeight,
                                         char startCharMap, GxObject* target, SEL_MenuHandler selector) {
  const bool hasValue = value && value[0] != '\0';
  GX_ASSERT(hasValue, "value length must be greater than 0");
  // Rejects the value even if the assertion above lets execution go on.
  if (!hasValue) return false;
  // The start character goes through unsigned char, so a code above 127 stays in the range 128 to
  // 255 where char is signed.
  GxLabelAtlas* label =
      GxLabelAtlas::create(value, charMapFile, static_cast<unsigned int>(itemWidth),
                           static_cast<unsigned int>(itemHeight), static_cast<unsigned char>(startCharMap));
  if (!label) return false;
  return initWithLabel(label, target, selector);
}

}  // namespace gx
