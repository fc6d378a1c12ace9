#ifndef VORRAK_MAP_TOUCHTIMER_H
#define VORRAK_MAP_TOUCHTIMER_H

#include "nodes/GxNode.h"

namespace vorrak {

class PlayerTouchInputComponent;

/// The one scene-wide node that times how long the map's current touch is held and, after 0.3
/// seconds, sends the long press (task 7 with the touch's start point) to the touch's owner.
class TouchTimer : public gx::GxNode {
 public:
  /// Held long enough: the long press fires.
  static constexpr float kLongPressTime = 0.3f;

  /// Made on first use and kept for the program's life.
  static TouchTimer* getInstance();
  /// Resets the instance when there is one; the shared touch state's reset calls it.
  static void resetShared();
  /// Forgets the component's touch when it is the one being timed.
  static void forget(PlayerTouchInputComponent* component);

  /// Idle: no component, nothing elapsed, not fired.
  void reset();
  /// Times a new touch of the component (not retained).
  void arm(PlayerTouchInputComponent* component);
  /// Joins the scene and schedules its update on the running director, as the battle scene's
  /// set-up does.
  void attachTo(gx::GxNode* scene);

  PlayerTouchInputComponent* getComponent() const { return m_component; }
  float getElapsed() const { return m_elapsed; }
  bool hasFired() const { return m_fired; }

  void update(float dt) override;

 private:
  static TouchTimer*& instance();

  PlayerTouchInputComponent* m_component = nullptr;
  float m_elapsed = 0;
  bool m_fired = false;
};

}  // namespace vorrak

#endif
