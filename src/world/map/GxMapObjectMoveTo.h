#ifndef VORRAK_GXEXTENSIONS_GXMAPOBJECTMOVETO_H
#define VORRAK_GXEXTENSIONS_GXMAPOBJECTMOVETO_H

#include "actions/GxActionTransform.h"

namespace vorrak {

/// A move-to for objects on the battle map: a map object's map position moves with its node,
/// and the current map re-sorts its drawing order from it on. Other nodes just move.
class GxMapObjectMoveTo : public gx::GxMoveTo {
 public:
  /// A duration of 0 becomes the engine's smallest one.
  static GxMapObjectMoveTo* create(const gx::GxPoint& position, float duration);

  gx::GxObject* copyWithZone(gx::GxZone* zone) override;
  void update(float t) override;
};

}  // namespace vorrak

#endif
