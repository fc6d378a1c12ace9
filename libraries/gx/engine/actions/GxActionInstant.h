#ifndef GX_ACTIONS_GXACTIONINSTANT_H
#define GX_ACTIONS_GXACTIONINSTANT_H

#include "actions/GxAction.h"
#include "base/GxGeometry.h"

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

/// Makes the node visible; reverses to GxHide.
class GxShow : public GxActionInstant {
 public:
  static GxShow* create();
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxFiniteTimeAction* reverse() override;
};

/// Hides the node; reverses to GxShow.
class GxHide : public GxActionInstant {
 public:
  static GxHide* create();
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
  GxFiniteTimeAction* reverse() override;
};

/// Flips the node's visibility.
class GxToggleVisibility : public GxActionInstant {
 public:
  static GxToggleVisibility* create();
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
};

/// Puts the node at a position.
class GxPlace : public GxActionInstant {
 public:
  static GxPlace* create(const GxPoint& position);
  bool initWithPosition(const GxPoint& position);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;

 private:
  GxPoint m_position;
};

}  // namespace gx

#endif
