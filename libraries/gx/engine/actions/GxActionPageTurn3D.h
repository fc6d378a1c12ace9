#ifndef GX_ACTIONS_GXACTIONPAGETURN3D_H
#define GX_ACTIONS_GXACTIONPAGETURN3D_H

#include "actions/GxActionGrid.h"

namespace gx {

/// Curls the mesh like a page turned from the bottom-right corner.
class GxPageTurn3D : public GxGrid3DAction {
 public:
  static GxPageTurn3D* create(float duration, const GxSize& gridSize);
  GxObject* copyWithZone(GxZone* zone) override;
  void update(float t) override;
};

}  // namespace gx

#endif
