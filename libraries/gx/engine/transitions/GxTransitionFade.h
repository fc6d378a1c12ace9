#ifndef GX_TRANSITIONS_GXTRANSITIONFADE_H
#define GX_TRANSITIONS_GXTRANSITIONFADE_H

#include "base/GxTypes.h"
#include "transitions/GxTransitionScene.h"

namespace gx {

/// Fades the out scene into a colour, then the colour into the in scene.
class GxTransitionFade : public GxTransitionScene {
 public:
  /// Through black.
  static GxTransitionFade* create(float duration, GxScene* scene);
  static GxTransitionFade* create(float duration, GxScene* scene, const gxColor3B& color);
  bool initWithDuration(float duration, GxScene* scene) override;
  virtual bool initWithDuration(float duration, GxScene* scene, const gxColor3B& color);
  void onEnter() override;
  void onExit() override;

 protected:
  gxColor4B m_color{0, 0, 0, 0};
};

}  // namespace gx

#endif
