#ifndef GX_ACTIONS_GXACTIONINSTANT_H
#define GX_ACTIONS_GXACTIONINSTANT_H

#include "actions/GxAction.h"

namespace gx {

/// An action that does its work at one moment: its step performs update(1) and it is done at once.
class GxActionInstant : public GxFiniteTimeAction {
 public:
  GxActionInstant() = default;

  GxObject* copyWithZone(GxZone* zone) override;
  bool isDone() override { return true; }
  void step(float dt) override;
  void update(float t) override {}
  /// Instant actions are their own reverse unless a subclass says otherwise: an autoreleased copy.
  GxFiniteTimeAction* reverse() override;
};

}  // namespace gx

#endif
