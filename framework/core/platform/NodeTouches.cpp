/*
 * Climbs the parent chain for visibility and compares a touch, converted into the node's own
 * space, with its size; a null node counts as shown, and edges count as inside.
 */
#include "framework/core/platform/NodeTouches.h"

#include "input/GxTouch.h"
#include "nodes/GxNode.h"

namespace zqplatform {

bool isShownOnScreen(gx::GxNode* node) {
  for (; node; node = node->getParent())
    if (!node->isVisible()) return false;
  return true;
}

bool touchHits(gx::GxNode* node, gx::GxTouch* touch) {
  const gx::GxPoint local = node->convertToNodeSpace(touch->getLocation());
  const gx::GxSize size = node->getContentSize();
  return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

}  // namespace zqplatform
