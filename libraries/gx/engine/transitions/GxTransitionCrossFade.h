#ifndef GX_TRANSITIONS_GXTRANSITIONCROSSFADE_H
#define GX_TRANSITIONS_GXTRANSITIONCROSSFADE_H

#include "transitions/GxTransitionScene.h"

namespace gx {

/// Blends a snapshot of the out scene away over a snapshot of the in scene.
class GxTransitionCrossFade : public GxTransitionScene {
 public:
  static GxTransitionCrossFade* create(float duration, GxScene* scene);
  void onEnter() override;
  void onExit() override;
  /// Nothing: the two snapshots on the fade layer are all that shows.
  void draw() override;
};

}  // namespace gx

#endif
