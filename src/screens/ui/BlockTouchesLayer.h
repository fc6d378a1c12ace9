#ifndef VORRAK_UI_BLOCKTOUCHESLAYER_H
#define VORRAK_UI_BLOCKTOUCHESLAYER_H

#include <functional>

#include "layers/GxLayer.h"

namespace vorrak {

/// An invisible window-sized layer that swallows every touch on its area while it is visible.
/// Handlers with a lower priority number still see the touches first.
class BlockTouchesLayer : public gx::GxLayer {
 public:
  /// Autoreleased, taking touches one by one at that priority; null without a director.
  static BlockTouchesLayer* create(int priority);

  /// Claims the touch when visible and the point lies on the layer (edges included).
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchMoved(gx::GxTouch*, gx::GxEvent*) override {}
  void gxTouchEnded(gx::GxTouch*, gx::GxEvent*) override {}
  void gxTouchCancelled(gx::GxTouch*, gx::GxEvent*) override {}

  bool isActive() const { return isVisible(); }

  /// Called for every touch the layer claims.
  std::function<void()> onTouch;
};

}  // namespace vorrak

#endif
