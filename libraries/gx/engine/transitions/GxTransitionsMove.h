#ifndef GX_TRANSITIONS_GXTRANSITIONSMOVE_H
#define GX_TRANSITIONS_GXTRANSITIONSMOVE_H

#include "transitions/GxTransitionScene.h"

namespace gx {

/// Out scene shrinks away spinning; the in scene spins back in.
class GxTransitionRotoZoom : public GxTransitionScene {
 public:
  static GxTransitionRotoZoom* create(float duration, GxScene* scene);
  void onEnter() override;
};

/// Out scene shrinks and jumps away; the in scene jumps in and grows.
class GxTransitionJumpZoom : public GxTransitionScene {
 public:
  static GxTransitionJumpZoom* create(float duration, GxScene* scene);
  void onEnter() override;
};

/// The in scene moves in from the left over the out scene.
class GxTransitionMoveInL : public GxTransitionScene, public GxTransitionEaseScene {
 public:
  static GxTransitionMoveInL* create(float duration, GxScene* scene);
  void onEnter() override;
  /// Places the in scene where it starts.
  virtual void initScenes();
  virtual GxActionInterval* action();
  GxActionInterval* easeActionWithAction(GxActionInterval* action) override;
};

/// Moves in from the right.
class GxTransitionMoveInR : public GxTransitionMoveInL {
 public:
  static GxTransitionMoveInR* create(float duration, GxScene* scene);
  void initScenes() override;
};

/// Moves in from the top.
class GxTransitionMoveInT : public GxTransitionMoveInL {
 public:
  static GxTransitionMoveInT* create(float duration, GxScene* scene);
  void initScenes() override;
};

/// Moves in from the bottom.
class GxTransitionMoveInB : public GxTransitionMoveInL {
 public:
  static GxTransitionMoveInB* create(float duration, GxScene* scene);
  void initScenes() override;
};

/// The in scene pushes the out scene out to the right, coming from the left.
class GxTransitionSlideInL : public GxTransitionScene, public GxTransitionEaseScene {
 public:
  static GxTransitionSlideInL* create(float duration, GxScene* scene);
  void onEnter() override;
  void sceneOrder() override;
  virtual void initScenes();
  /// The move both scenes make.
  virtual GxActionInterval* action();
  GxActionInterval* easeActionWithAction(GxActionInterval* action) override;
};

/// Slides in from the right.
class GxTransitionSlideInR : public GxTransitionSlideInL {
 public:
  static GxTransitionSlideInR* create(float duration, GxScene* scene);
  void sceneOrder() override;
  void initScenes() override;
  GxActionInterval* action() override;
};

/// Slides in from the top.
class GxTransitionSlideInT : public GxTransitionSlideInL {
 public:
  static GxTransitionSlideInT* create(float duration, GxScene* scene);
  void sceneOrder() override;
  void initScenes() override;
  GxActionInterval* action() override;
};

/// Slides in from the bottom.
class GxTransitionSlideInB : public GxTransitionSlideInL {
 public:
  static GxTransitionSlideInB* create(float duration, GxScene* scene);
  void sceneOrder() override;
  void initScenes() override;
  GxActionInterval* action() override;
};

/// The out scene shrinks while the in scene grows.
class GxTransitionShrinkGrow : public GxTransitionScene, public GxTransitionEaseScene {
 public:
  static GxTransitionShrinkGrow* create(float duration, GxScene* scene);
  void onEnter() override;
  GxActionInterval* easeActionWithAction(GxActionInterval* action) override;
};

}  // namespace gx

#endif
