/*
 * Lets the list's fades and tints carry through to a card's children.
 */
#include "ui/ItemSelectionItem.h"

namespace vorrak {

bool ItemSelectionItem::init() {
  if (!GxNodeRGBA::init()) return false;
  setCascadeColorEnabled(true);
  setCascadeOpacityEnabled(true);
  return true;
}

}  // namespace vorrak
