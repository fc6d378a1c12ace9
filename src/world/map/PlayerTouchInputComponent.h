#ifndef VORRAK_MAP_PLAYERTOUCHINPUTCOMPONENT_H
#define VORRAK_MAP_PLAYERTOUCHINPUTCOMPONENT_H

#include "base/GxGeometry.h"
#include "core/IGameEventReceiver.h"
#include "map/BaseInputComponent.h"

namespace gx {
class GxTouch;
}

namespace vorrak {

class HexMap;
class MapObject;

/// Turns the touches on the battle map into gestures and hands each to its owner (the map) as a
/// task: 10 touch began, 6 tap, 7 long press (from TouchTimer), 12 and 15 drag moves, 13 and 16
/// drag end, 14 pinch, 15 two-finger pan, 16 the end of a two-finger gesture. Reports the map
/// object under a new touch (message 23), and keeps the global input block on the messages that
/// announce a blocking activity. Points are GL points in design units.
class PlayerTouchInputComponent : public BaseInputComponent, public IGameEventReceiver {
 public:
  /// Two-finger modes: not decided yet, both fingers move the same way, they pinch.
  enum TwoFingerMode { kUndecided = 0, kPan = 1, kPinch = 2 };

  /// Autoreleased and disabled; null when init fails.
  static PlayerTouchInputComponent* create(GameObject* owner, int id, const char* name, int touchPriority,
                                           bool checkTouchArea, bool pinchEnabled);
  ~PlayerTouchInputComponent() override;

  using BaseInputComponent::init;
  /// Keeps the owner (not retained), registers for the blocking messages and starts disabled.
  bool init(GameObject* owner, int id, const char* name, int touchPriority, bool checkTouchArea,
            bool pinchEnabled) override;
  /// Registers as a standard touch delegate at the touch priority and schedules the update.
  void enable() override;
  void disable() override;
  /// Leaves every message type.
  void dispose() override;
  /// While zooming with a touch down: a task 14 with factor 1.0 at the midpoint every frame.
  void update(float dt) override;

  void gxTouchesBegan(gx::GxSet* touches, gx::GxEvent* event) override;
  void gxTouchesMoved(gx::GxSet* touches, gx::GxEvent* event) override;
  void gxTouchesEnded(gx::GxSet* touches, gx::GxEvent* event) override;
  void gxTouchesCancelled(gx::GxSet* touches, gx::GxEvent* event) override;
  /// Pushes or pops the input block on the paired messages (2/3, 14/15, 38/39 … 135/136).
  void handleEvent(const Message& message) override;

  /// Sends message 23 with the object (null allowed) and the point truncated, when it changes.
  void setTouchedObject(MapObject* object, const gx::GxPoint& point);

  GameObject* getOwner() const { return m_owner; }
  const gx::GxPoint& getStartPoint() const { return m_startPoint; }
  const gx::GxPoint& getLastPoint() const { return m_lastPoint; }
  bool isDragging() const { return m_dragging; }
  bool isZooming() const { return m_zooming; }
  int getTwoFingerMode() const { return m_twoFingerMode; }
  MapObject* getTouchedObject() const { return m_touchedObject; }

  /// The number of touch ids known as down, shared by every map input.
  static int getActiveTouchCount() { return activeTouchCount(); }

 private:
  bool isTouchOwner(gx::GxTouch* touch) const;
  /// The owner is a visible unit the player may select, and the point lies on it.
  bool ownerAccepts(const gx::GxPoint& point) const;
  /// The first map object, from the top of the map's list, whose figure holds the point.
  void reportObjectAt(const gx::GxPoint& point);
  void sendPointTask(int type, const gx::GxPoint& point);
  void pinchOrPan(gx::GxSet* touches);
  /// Marks the event's unowned touches up and ends the touch: timer reset, no touched object.
  void releaseTouches(gx::GxSet* touches);

  GameObject* m_owner = nullptr;
  HexMap* m_map = nullptr;
  gx::GxPoint m_startPoint;
  gx::GxPoint m_lastPoint;
  bool m_dragging = false;
  bool m_zooming = false;
  int m_twoFingerMode = kUndecided;
  double m_lastFingerDistance = 0;
  gx::GxPoint m_midpoint;
  MapObject* m_touchedObject = nullptr;  ///< not retained
};

}  // namespace vorrak

#endif
