#ifndef GX_TRANSITIONS_GXTRANSITIONSTILED_H
#define GX_TRANSITIONS_GXTRANSITIONSTILED_H

#include "transitions/GxTransitionScene.h"

namespace gx {

/// The out scene's tiles vanish one by one in a fixed shuffled order.
class GxTransitionTurnOffTiles : public GxTransitionScene, public GxTransitionEaseScene {
 public:
  static GxTransitionTurnOffTiles* create(float duration, GxScene* scene);
  void onEnter() override;
  void sceneOrder() override;
  GxActionInterval* easeActionWithAction(GxActionInterval* action) override;
};

/// Columns of the out scene split apart and those of the in scene close up.
class GxTransitionSplitCols : public GxTransitionScene, public GxTransitionEaseScene {
 public:
  static GxTransitionSplitCols* create(float duration, GxScene* scene);
  void onEnter() override;
  /// The split of one half.
  virtual GxActionInterval* action();
  GxActionInterval* easeActionWithAction(GxActionInterval* action) override;
};

/// As SplitCols, with rows.
class GxTransitionSplitRows : public GxTransitionSplitCols {
 public:
  static GxTransitionSplitRows* create(float duration, GxScene* scene);
  GxActionInterval* action() override;
};

/// The out scene's tiles shrink away from the bottom-left to the top-right.
class GxTransitionFadeTR : public GxTransitionScene, public GxTransitionEaseScene {
 public:
  static GxTransitionFadeTR* create(float duration, GxScene* scene);
  void onEnter() override;
  void sceneOrder() override;
  virtual GxActionInterval* actionWithSize(const GxSize& size);
  GxActionInterval* easeActionWithAction(GxActionInterval* action) override;
};

/// From the top-right to the bottom-left.
class GxTransitionFadeBL : public GxTransitionFadeTR {
 public:
  static GxTransitionFadeBL* create(float duration, GxScene* scene);
  GxActionInterval* actionWithSize(const GxSize& size) override;
};

/// Row by row upwards.
class GxTransitionFadeUp : public GxTransitionFadeTR {
 public:
  static GxTransitionFadeUp* create(float duration, GxScene* scene);
  GxActionInterval* actionWithSize(const GxSize& size) override;
};

/// Row by row downwards.
class GxTransitionFadeDown : public GxTransitionFadeTR {
 public:
  static GxTransitionFadeDown* create(float duration, GxScene* scene);
  GxActionInterval* actionWithSize(const GxSize& size) override;
};

/// The out scene turns away like a page, or the in scene turns back onto it.
class GxTransitionPageTurn : public GxTransitionScene {
 public:
  static GxTransitionPageTurn* create(float duration, GxScene* scene, bool backwards);
  using GxTransitionScene::initWithDuration;
  virtual bool initWithDuration(float duration, GxScene* scene, bool backwards);
  void sceneOrder() override;
  void onEnter() override;
  /// The page turn on this grid, played backwards when turning back.
  GxActionInterval* actionWithSize(const GxSize& gridSize);

 protected:
  bool m_back = false;
};

}  // namespace gx

#endif
