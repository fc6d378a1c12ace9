/*
 * Claims touches inside its own bounds while visible, reporting each through an optional callback,
 * and lets the others pass.
 */
#include "ui/BlockTouchesLayer.h"

#include "input/GxTouch.h"

namespace vorrak {

BlockTouchesLayer* BlockTouchesLayer::create(int priority) {
  auto* layer = new BlockTouchesLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->setTouchPriority(priority);
  layer->setTouchMode(gx::kGxTouchesOneByOne);
  layer->setTouchEnabled(true);
  return gx::gxAutorelease(layer);
}

bool BlockTouchesLayer::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent*) {
  if (!isVisible()) return false;
  // Testing in the layer's own space keeps the bounds right when the layer is moved or scaled.
  const gx::GxPoint point = convertToNodeSpace(touch->getLocation());
  const gx::GxSize& size = getContentSize();
  if (point.x < 0 || point.y < 0 || point.x > size.width || point.y > size.height) return false;
  if (onTouch) onTouch();
  return true;
}

}  // namespace vorrak
