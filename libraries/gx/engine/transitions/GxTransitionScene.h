#ifndef GX_TRANSITIONS_GXTRANSITIONSCENE_H
#define GX_TRANSITIONS_GXTRANSITIONSCENE_H

#include "nodes/GxScene.h"

namespace gx {

class GxActionInterval;
class GxRenderTexture;

/// Tag of the colour layers of the fade transitions (z order 2).
constexpr int kGxSceneFade = static_cast<int>(0xFADEFADE);

/// Orientations of the flip transitions.
enum GxTransitionOrientation : int {
  kGxTransitionOrientationLeftOver = 0,
  kGxTransitionOrientationRightOver = 1,
  kGxTransitionOrientationUpOver = 0,
  kGxTransitionOrientationDownOver = 1,
};

/// Families that ease their actions mix this in.
class GxTransitionEaseScene {
 public:
  virtual ~GxTransitionEaseScene() = default;
  /// The action wrapped in the family's easing (autoreleased).
  virtual GxActionInterval* easeActionWithAction(GxActionInterval* action) = 0;
};

/// A scene between the running scene and the next: animates both, blocks touches, relays their
/// life-cycle calls so each sees one enter and one exit, then asks the director for the in scene.
class GxTransitionScene : public GxScene {
 public:
  ~GxTransitionScene() override;

  static GxTransitionScene* create(float duration, GxScene* scene);
  /// False, with an assertion, for a null scene.
  virtual bool initWithDuration(float duration, GxScene* scene);
  /// Decides which scene is painted last; the base puts the in scene on top.
  virtual void sceneOrder();

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void draw() override;

  /// Resets both scenes and asks for the switch on the next scheduler pass.
  void finish();
  /// In scene visible, out scene hidden.
  void hideOutShowIn();

  GxScene* getInScene() const { return m_inScene; }
  GxScene* getOutScene() const { return m_outScene; }
  float getDuration() const { return m_duration; }
  bool isInSceneOnTop() const { return m_isInSceneOnTop; }

 protected:
  void setNewScene(float dt);

  GxScene* m_inScene = nullptr;   ///< retained
  GxScene* m_outScene = nullptr;  ///< retained
  float m_duration = 0;
  bool m_isInSceneOnTop = true;
  bool m_isSendCleanupToScene = false;
};

/// A transition whose flip goes one of two ways.
class GxTransitionSceneOriented : public GxTransitionScene {
 public:
  static GxTransitionSceneOriented* create(float duration, GxScene* scene, GxTransitionOrientation orientation);
  using GxTransitionScene::initWithDuration;
  virtual bool initWithDuration(float duration, GxScene* scene, GxTransitionOrientation orientation);

 protected:
  GxTransitionOrientation m_orientation = kGxTransitionOrientationLeftOver;
};

/// A window-sized snapshot of `scene` centred on the window, first cleared to opaque black when
/// asked; null when no framebuffer can be had.
GxRenderTexture* gxWindowSnapshot(GxScene* scene, bool clearToBlack = false);

/// Builds, initialises and autoreleases a transition; null when initialisation fails.
template <typename T, typename... Args>
T* gxCreateTransition(float duration, GxScene* scene, Args... args) {
  auto* transition = new T();
  return gxCreated(transition, transition->initWithDuration(duration, scene, args...));
}

}  // namespace gx

#endif
