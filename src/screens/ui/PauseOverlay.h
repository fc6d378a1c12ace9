#ifndef VORRAK_UI_PAUSEOVERLAY_H
#define VORRAK_UI_PAUSEOVERLAY_H

#include "data/NotificationManager.h"
#include "input/GxKeypadDelegate.h"
#include "input/GxTouchDelegate.h"
#include "nodes/GxScene.h"

namespace gx {
class GxSet;
}

namespace vorrak {

/// The dark screen shown above everything when the application comes back from the
/// background: the engine's scheduled updates and actions stand still and sound is muted until
/// a touch, the back key or a controller key lets the game go on.
class PauseOverlay : public gx::GxScene,
                     public gx::GxKeypadDelegate,
                     public gx::GxTargetedTouchDelegate,
                     public IHoldingOverlay {
 public:
  /// Autoreleased; null when init fails.
  static PauseOverlay* create();
  ~PauseOverlay() override;
  /// Window-sized: the dimming layer and the two lines of text.
  bool init() override;

  /// Shown by the notification manager, sound muted for reason 1, every scheduled target
  /// paused; the paused targets are kept to resume exactly those.
  void pause();
  /// Taken off the notification manager, the kept targets resumed, reason 1 lifted and message
  /// 100 dispatched; also when it was never paused.
  void resume();
  /// Taken off by the notification manager in any other way: resumes.
  void leaveOverlay() override;

  void onEnter() override;
  void onExit() override;
  /// Always claims (and swallows) the touch.
  bool gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) override;
  void gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) override;
  void keyBackClicked() override;
  void onControllerKeyReleased(int keyCode) override;

  gx::GxSet* getPausedTargets() const { return m_pausedTargets; }

 private:
  gx::GxSet* m_pausedTargets = nullptr;  ///< retained; null while not paused
};

}  // namespace vorrak

#endif
