#ifndef GX_TRANSITIONS_GXTRANSITIONPROGRESS_H
#define GX_TRANSITIONS_GXTRANSITIONPROGRESS_H

#include "transitions/GxTransitionScene.h"

namespace gx {

class GxProgressTimer;
class GxRenderTexture;

/// Tag of the progress node of the progress transitions (z order 2).
constexpr int kGxSceneRadial = 0xC001;

/// Wipes a snapshot of one scene away (or in) with a progress timer; the out scene lies on top.
class GxTransitionProgress : public GxTransitionScene {
 public:
  static GxTransitionProgress* create(float duration, GxScene* scene);
  void onEnter() override;
  void onExit() override;
  void sceneOrder() override;
  /// The timer that shows the snapshot; each variant builds its own, the base none.
  virtual GxProgressTimer* progressTimerNodeWithRenderTexture(GxRenderTexture* texture);
  /// Picks the scene to capture and the percentages to run between.
  virtual void setupTransition();

 protected:
  float m_to = 0;
  float m_from = 0;
  GxScene* m_sceneToBeModified = nullptr;  ///< one of the two scenes, not retained again
};

/// Sweeps the out scene away counter-clockwise.
class GxTransitionProgressRadialCCW : public GxTransitionProgress {
 public:
  static GxTransitionProgressRadialCCW* create(float duration, GxScene* scene);
  GxProgressTimer* progressTimerNodeWithRenderTexture(GxRenderTexture* texture) override;
};

/// Sweeps the out scene away clockwise.
class GxTransitionProgressRadialCW : public GxTransitionProgress {
 public:
  static GxTransitionProgressRadialCW* create(float duration, GxScene* scene);
  GxProgressTimer* progressTimerNodeWithRenderTexture(GxRenderTexture* texture) override;
};

/// Wipes the out scene away from left to right.
class GxTransitionProgressHorizontal : public GxTransitionProgress {
 public:
  static GxTransitionProgressHorizontal* create(float duration, GxScene* scene);
  GxProgressTimer* progressTimerNodeWithRenderTexture(GxRenderTexture* texture) override;
};

/// Wipes the out scene away from bottom to top.
class GxTransitionProgressVertical : public GxTransitionProgress {
 public:
  static GxTransitionProgressVertical* create(float duration, GxScene* scene);
  GxProgressTimer* progressTimerNodeWithRenderTexture(GxRenderTexture* texture) override;
};

/// Grows the in scene out of the centre.
class GxTransitionProgressInOut : public GxTransitionProgress {
 public:
  static GxTransitionProgressInOut* create(float duration, GxScene* scene);
  GxProgressTimer* progressTimerNodeWithRenderTexture(GxRenderTexture* texture) override;
  void setupTransition() override;
};

/// Shrinks the out scene into the centre.
class GxTransitionProgressOutIn : public GxTransitionProgress {
 public:
  static GxTransitionProgressOutIn* create(float duration, GxScene* scene);
  GxProgressTimer* progressTimerNodeWithRenderTexture(GxRenderTexture* texture) override;
};

}  // namespace gx

#endif
