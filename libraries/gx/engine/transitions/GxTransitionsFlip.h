#ifndef GX_TRANSITIONS_GXTRANSITIONSFLIP_H
#define GX_TRANSITIONS_GXTRANSITIONSFLIP_H

#include "transitions/GxTransitionScene.h"

namespace gx {

/// The out scene flips about the vertical axis and the in scene flips in behind it.
class GxTransitionFlipX : public GxTransitionSceneOriented {
 public:
  static GxTransitionFlipX* create(float duration, GxScene* scene, GxTransitionOrientation orientation);
  void onEnter() override;
};

/// Flips about the horizontal axis.
class GxTransitionFlipY : public GxTransitionSceneOriented {
 public:
  static GxTransitionFlipY* create(float duration, GxScene* scene, GxTransitionOrientation orientation);
  void onEnter() override;
};

/// Flips about a diagonal axis.
class GxTransitionFlipAngular : public GxTransitionSceneOriented {
 public:
  static GxTransitionFlipAngular* create(float duration, GxScene* scene, GxTransitionOrientation orientation);
  void onEnter() override;
};

/// FlipX with the scenes shrinking to half size as they turn.
class GxTransitionZoomFlipX : public GxTransitionSceneOriented {
 public:
  static GxTransitionZoomFlipX* create(float duration, GxScene* scene, GxTransitionOrientation orientation);
  void onEnter() override;
};

/// FlipY with the zoom.
class GxTransitionZoomFlipY : public GxTransitionSceneOriented {
 public:
  static GxTransitionZoomFlipY* create(float duration, GxScene* scene, GxTransitionOrientation orientation);
  void onEnter() override;
};

/// FlipAngular with the zoom.
class GxTransitionZoomFlipAngular : public GxTransitionSceneOriented {
 public:
  static GxTransitionZoomFlipAngular* create(float duration, GxScene* scene, GxTransitionOrientation orientation);
  void onEnter() override;
};

}  // namespace gx

#endif
