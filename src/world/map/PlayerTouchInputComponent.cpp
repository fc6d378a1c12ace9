/*
 * Follows fingers from touch down to lift and sends the owner a task for each recognised step. The
 * down flags, the finger count and the owner of a touch id are shared between components, so the
 * first one to accept a finger keeps it and the others leave it alone. One finger ends as a tap,
 * or as a drag once it has moved far enough; a second finger drops that ownership, and moves then
 * go to pinchOrPan where pinching is enabled. Ending and cancelling both finish in releaseTouches,
 * which lowers the shared count, while handleEvent separately blocks and unblocks input around
 * longer activities.
 */
#include "map/PlayerTouchInputComponent.h"

#include "GxDirector.h"
#include "base/GxPointExtension.h"
#include "base/GxSet.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MapObject.h"
#include "core/MessageTypes.h"
#include "data/NotificationManager.h"
#include "input/GxTouch.h"
#include "input/GxTouchDispatcher.h"
#include "map/HexMap.h"
#include "map/MapInputServices.h"
#include "map/TouchTimer.h"
#include "scheduling/GxScheduler.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

/// A finger must move this far, squared, before a touch becomes a drag.
constexpr float kDragThresholdSquared = 400;
/// Two fingers whose movements differ by less than this many degrees pan together.
constexpr float kPanAngle = 30;
/// Touch ids whose owners a second finger clears.
constexpr int kTrackedTouchIds = 5;

/// Message pairs that block map input from the first to the second.
constexpr int kBlockPairs[][2] = {{kMsgReplayTurn, kMsgReplayFinished},
                                  {kMsgPopupShown, kMsgPopupClosing},
                                  {kMsgAttackBegins, kMsgUnitAttacks},
                                  {kMsgUnitDying, kMsgUnitDied},
                                  {kMsgMovementStarted, kMsgMoveSettled},
                                  {kMsgRecordedKind2Begins, kMsgRecordedKind2Ends},
                                  {kMsgRecordedKind3Begins, kMsgRecordedKind3Ends},
                                  {kMsgRecordedKind4Begins, kMsgRecordedKind4Ends},
                                  {kMsgRecordedKind5Begins, kMsgRecordedKind5Ends},
                                  {kMsgAbilityStarted, kMsgAbilityEnded},
                                  {kMsgTurnStartPassBegins, kMsgTurnStartPassEnded}};

// Touches report view coordinates; the director turns them into the GL points that node positions
// and hit tests here work with.
gx::GxPoint locationOf(gx::GxTouch* touch) {
  return gx::GxDirector::sharedDirector()->convertToGL(touch->getLocationInView());
}

gx::GxPoint previousLocationOf(gx::GxTouch* touch) {
  return gx::GxDirector::sharedDirector()->convertToGL(touch->getPreviousLocationInView());
}

gx::GxTouch* firstTouch(gx::GxSet* touches) {
  return touches && touches->count() > 0 ? static_cast<gx::GxTouch*>(*touches->begin()) : nullptr;
}

// Checked when touches begin and move, but not when they end or are cancelled: a finger lifted
// during a block must still be released, or the shared count would stay too high.
bool inputIgnored() {
  if (MapInputServices::get().isInputBlocked()) return true;
  NotificationManager* notifications = NotificationManager::getInstance();
  return notifications && notifications->hasNotifications();
}

// An exact test for two uses in pinchOrPan: a finger that did not move, and a midpoint that has
// not been recorded yet.
bool isZero(const gx::GxPoint& v) { return v.x == 0 && v.y == 0; }

}  // namespace

PlayerTouchInputComponent* PlayerTouchInputComponent::create(GameObject* owner, int id, const char* name,
                                                             int touchPriority, bool checkTouchArea,
                                                             bool pinchEnabled) {
  auto* component = new PlayerTouchInputComponent();
  if (!component->init(owner, id, name, touchPriority, checkTouchArea, pinchEnabled)) {
    component->release();
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

PlayerTouchInputComponent::~PlayerTouchInputComponent() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  TouchTimer::forget(this);
  // The owner table outlives this component, so an entry left behind would dangle and also make
  // the finger look taken to the other inputs.
  for (auto& entry : touchOwners()) {
    if (entry.second == this) entry.second = nullptr;
  }
}

bool PlayerTouchInputComponent::init(GameObject* owner, int id, const char* name, int touchPriority,
                                     bool checkTouchArea, bool pinchEnabled) {
  if (!BaseInputComponent::init(owner, id, name, touchPriority, checkTouchArea, pinchEnabled)) return false;
  m_owner = owner;
  // Null when the owner is something other than a map, such as a unit; reportObjectAt then does
  // nothing.
  m_map = dynamic_cast<HexMap*>(owner);
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (const auto& pair : kBlockPairs) {
    bus->addReceiver(this, pair[0], 0);
    bus->addReceiver(this, pair[1], 0);
  }
  m_midpoint = gx::GxPoint(0, 0);
  // The creator enables it once the map is ready.
  disable();
  return true;
}

void PlayerTouchInputComponent::enable() {
  // Repeated calls return here, so the delegate and the update are not registered twice. disable()
  // has the matching test and undoes both registrations.
  if (isEnabled()) return;
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  // A director without a view (headless logic) has no touch dispatcher to join.
  if (gx::GxTouchDispatcher* touches = director->getTouchDispatcher())
    touches->addStandardDelegate(this, getTouchPriority());
  director->getScheduler()->scheduleUpdateForTarget(this, 0, false);
  Component::enable();
}

void PlayerTouchInputComponent::disable() {
  if (!isEnabled()) return;
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  if (gx::GxTouchDispatcher* touches = director->getTouchDispatcher()) touches->removeDelegate(this);
  director->getScheduler()->unscheduleUpdateForTarget(this);
  Component::disable();
}

void PlayerTouchInputComponent::dispose() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void PlayerTouchInputComponent::update(float dt) {
  // The repeated task needs a finger still down and a pinch that has already sent its first zoom;
  // gxTouchesEnded clears the flag.
  if (activeTouchCount() < 1 || !m_zooming || !m_owner) return;
  const ZoomTaskData task(OBJECT_TASK_ZOOM, 1.0f, m_midpoint.x, m_midpoint.y);
  m_owner->executeTask(task);
}

// An id without an entry and an id whose entry was set to null both count as not owned.
bool PlayerTouchInputComponent::isTouchOwner(gx::GxTouch* touch) const {
  const auto found = touchOwners().find(touch->getID());
  return found != touchOwners().end() && found->second == this;
}

void PlayerTouchInputComponent::gxTouchesBegan(gx::GxSet* touches, gx::GxEvent* event) {
  if (inputIgnored()) return;
  // A zero midpoint means none is known, so a new pinch does not drag the map from where an
  // earlier one ended.
  m_midpoint = gx::GxPoint(0, 0);
  for (gx::GxObject* object : *touches) {
    // An unknown id is inserted as not down. When several components hear the same event, the
    // first one sets the flag and counts the finger, and the rest find it set and skip it.
    bool& down = activeTouches()[static_cast<gx::GxTouch*>(object)->getID()];
    if (down) continue;
    down = true;
    ++activeTouchCount();
  }
  const int count = activeTouchCount();
  if (count == 0) return;
  if (count >= 2) {
    // A second finger ends every one-finger gesture.
    for (int id = 0; id < kTrackedTouchIds; ++id) touchOwners()[id] = nullptr;
    TouchTimer::getInstance()->reset();
    // Zero stands for no earlier distance: the first two-finger move then records one and sends
    // nothing, which also avoids a division by zero.
    m_lastFingerDistance = 0;
    m_twoFingerMode = kUndecided;
    setTouchedObject(nullptr, gx::GxPoint(0, 0));
    return;
  }
  gx::GxTouch* touch = firstTouch(touches);
  const auto owner = touchOwners().find(touch->getID());
  // Another input already holds this finger, so it is left alone.
  if (owner != touchOwners().end() && owner->second) return;
  m_startPoint = locationOf(touch);
  // A refused finger stays counted as down but gets no owner, so another component can still claim
  // it.
  if (isCheckTouchArea() && !ownerAccepts(m_startPoint)) return;
  m_lastPoint = m_startPoint;
  TouchTimer::getInstance()->arm(this);
  m_dragging = false;
  m_zooming = false;
  // From here on this component alone reacts to the finger's moves and its lift, until the entry
  // is cleared by the end, a cancel or a second finger.
  touchOwners()[touch->getID()] = this;
  sendPointTask(OBJECT_TASK_TOUCH_BEGAN, m_startPoint);
  reportObjectAt(m_lastPoint);
}

void PlayerTouchInputComponent::gxTouchesMoved(gx::GxSet* touches, gx::GxEvent* event) {
  if (inputIgnored()) return;
  const int count = activeTouchCount();
  // Three or more fingers, or two where pinching is disabled, fall through to the count test below
  // and are ignored.
  if (count == 2 && isPinchEnabled()) {
    pinchOrPan(touches);
    return;
  }
  if (count != 1) return;
  gx::GxTouch* touch = firstTouch(touches);
  if (!touch || !isTouchOwner(touch)) return;
  const gx::GxPoint location = locationOf(touch);
  if (m_dragging) {
    // Kept before m_lastPoint is overwritten, because the drag sends the step since the last move:
    // from (100, 100) to (108, 95) it is (8, -5).
    const gx::GxPoint previous = m_lastPoint;
    m_lastPoint = location;
    sendPointTask(OBJECT_TASK_TOUCH_MOVED, location);
    const gx::GxPoint delta = location - previous;
    const DragTaskData drag(OBJECT_TASK_DRAG, delta.x, delta.y, location);
    if (m_owner) m_owner->executeTask(drag);
    return;
  }
  const gx::GxPoint moved = m_startPoint - location;
  // Measured from the start point, so slow movement adds up: an offset of (12, 16) gives 144 + 256
  // = 400 and starts the drag. This move sends no drag task itself; the next one is measured from
  // the point stored here.
  if (moved.x * moved.x + moved.y * moved.y >= kDragThresholdSquared) {
    setTouchedObject(nullptr, gx::GxPoint(0, 0));
    m_dragging = true;
    // A long press that fired keeps its timer, so the end still sends nothing.
    TouchTimer* timer = TouchTimer::getInstance();
    if (!timer->hasFired()) timer->reset();
  }
  m_lastPoint = location;
}

void PlayerTouchInputComponent::pinchOrPan(gx::GxSet* touches) {
  // An event may carry just one of the two fingers; without both, neither a distance nor an angle
  // can be worked out.
  if (touches->count() < 2) return;
  auto it = touches->begin();
  auto* first = static_cast<gx::GxTouch*>(*it++);
  auto* second = static_cast<gx::GxTouch*>(*it);
  const gx::GxPoint a = locationOf(first);
  const gx::GxPoint b = locationOf(second);
  const gx::GxPoint movedA = a - previousLocationOf(first);
  const gx::GxPoint movedB = b - previousLocationOf(second);
  // The angle means something only if both fingers moved. Directions 20 degrees apart make a pan,
  // 30 or more a pinch. When one finger rests, the mode chosen earlier stays, and an undecided
  // gesture becomes a pinch.
  if (!isZero(movedA) && !isZero(movedB)) {
    m_twoFingerMode = gx::gxpAngle(movedA, movedB) * gx::kGxRadiansToDegrees < kPanAngle ? kPan : kPinch;
  } else if (m_twoFingerMode == kUndecided) {
    m_twoFingerMode = kPinch;
  }
  const float distance = gx::gxpDistance(a, b);
  const gx::GxPoint oldMidpoint = m_midpoint;
  // Halfway between the fingers: (100, 200) and (300, 200) give (200, 200).
  m_midpoint = b + (a - b) * 0.5f;
  if (m_lastFingerDistance != 0 && m_owner) {
    if (m_twoFingerMode == kPan) {
      const gx::GxPoint delta = (movedA + movedB) * 0.5f;
      const DragTaskData pan(OBJECT_TASK_DRAG, delta.x, delta.y, m_lastPoint);
      m_owner->executeTask(pan);
    } else if (m_twoFingerMode == kPinch) {
      m_zooming = true;
      // The factor is relative to the previous move, not to the start of the gesture: fingers
      // going from 200 to 250 apart give 1.25.
      const float factor = static_cast<float>(static_cast<double>(distance) / m_lastFingerDistance);
      const ZoomTaskData zoom(OBJECT_TASK_ZOOM, factor, m_midpoint.x, m_midpoint.y);
      m_owner->executeTask(zoom);
      // A pinch also carries the map along with the fingers, by the distance its midpoint
      // travelled since the last move.
      if (!isZero(oldMidpoint)) {
        const gx::GxPoint delta = m_midpoint - oldMidpoint;
        const DragTaskData drag(OBJECT_TASK_DRAG, delta.x, delta.y, m_lastPoint);
        m_owner->executeTask(drag);
      }
    }
  }
  m_lastFingerDistance = distance;
}

void PlayerTouchInputComponent::gxTouchesEnded(gx::GxSet* touches, gx::GxEvent* event) {
  m_zooming = false;
  // Read before releaseTouches lowers it, so 2 means that a two-finger gesture is losing a finger.
  // The finger that remains has no owner any more, so its later moves and its lift send nothing.
  const int count = activeTouchCount();
  if (count == 2) {
    sendPointTask(OBJECT_TASK_GESTURE_ENDED, gx::GxPoint());
  } else if (count == 1) {
    gx::GxTouch* touch = firstTouch(touches);
    if (touch && isTouchOwner(touch)) {
      if (TouchTimer::getInstance()->hasFired()) {
        // The long press has had its say.
      } else if (m_dragging) {
        sendPointTask(OBJECT_TASK_DRAG_STOPPED, gx::GxPoint());
        sendPointTask(OBJECT_TASK_GESTURE_ENDED, gx::GxPoint());
      } else if (m_owner) {
        // The tap reports where the finger went down, not where it was lifted; the two can differ
        // by a little less than the drag threshold.
        const CustomValueTaskData<bool> tap(OBJECT_TASK_TAP, true, TaskData::floatToValue(m_startPoint.x),
                                            TaskData::floatToValue(m_startPoint.y));
        m_owner->executeTask(tap);
      }
      // Has to come before releaseTouches, which skips ids that still have an owner.
      touchOwners()[touch->getID()] = nullptr;
    }
  }
  releaseTouches(touches);
}

void PlayerTouchInputComponent::gxTouchesCancelled(gx::GxSet* touches, gx::GxEvent* event) {
  // A cancelled touch gives up its ownership like an ended one, but sends the owner neither a tap
  // nor a drag end.
  if (activeTouchCount() == 1) {
    gx::GxTouch* touch = firstTouch(touches);
    if (touch && isTouchOwner(touch)) touchOwners()[touch->getID()] = nullptr;
  }
  releaseTouches(touches);
}

void PlayerTouchInputComponent::releaseTouches(gx::GxSet* touches) {
  for (gx::GxObject* object : *touches) {
    const int id = static_cast<gx::GxTouch*>(object)->getID();
    const auto owner = touchOwners().find(id);
    // Still held by another component, which will release the finger when it handles the event
    // itself.
    if (owner != touchOwners().end() && owner->second) continue;
    const auto down = activeTouches().find(id);
    // Already released by a component that ran earlier; counting it again would take the shared
    // count too low.
    if (down == activeTouches().end() || !down->second) continue;
    down->second = false;
    --activeTouchCount();
  }
  TouchTimer::getInstance()->reset();
  setTouchedObject(nullptr, gx::GxPoint(0, 0));
}

void PlayerTouchInputComponent::handleEvent(const Message& message) {
  // A message type acts in the first pair that names it, pushing as the opening half or popping as
  // the closing half.
  for (const auto& pair : kBlockPairs) {
    if (message.getType() == pair[0]) {
      MapInputServices::get().pushInputBlock();
      return;
    }
    if (message.getType() == pair[1]) {
      MapInputServices::get().popInputBlock();
      return;
    }
  }
}

void PlayerTouchInputComponent::setTouchedObject(MapObject* object, const gx::GxPoint& point) {
  if (object == m_touchedObject) return;
  // Stored before the message goes out, so a receiver that asks for the touched object gets the
  // new one.
  m_touchedObject = object;
  const MapObjectMessage message(kMsgMapObjectTouched, static_cast<int>(point.x), static_cast<int>(point.y), object);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

// An owner that is not a unit is refused. The point is moved into the unit's own space, where its
// content box starts at (0, 0).
bool PlayerTouchInputComponent::ownerAccepts(const gx::GxPoint& point) const {
  auto* unit = dynamic_cast<Unit*>(m_owner);
  if (!unit || !unit->isVisible() || !MapInputServices::get().canSelectUnit(unit)) return false;
  const gx::GxPoint local = unit->convertToNodeSpace(point);
  const gx::GxSize& size = unit->getContentSize();
  return gx::GxRect(0, 0, size.width, size.height).containsPoint(local);
}

void PlayerTouchInputComponent::reportObjectAt(const gx::GxPoint& point) {
  if (!m_map) return;
  const MapDrawList& objects = m_map->getDrawList();
  // Walks from the end of the list so that the object on top wins. Counting from size down to 1
  // keeps the unsigned index from wrapping below zero, and without a hit the touched object stays
  // as it was.
  for (size_t i = objects.size(); i > 0; --i) {
    // The list is a live reference: should it shrink from 5 to 3 during the walk, index 4 is
    // skipped and the search goes on at 3.
    if (i > objects.size()) continue;
    MapObject* object = objects.at(i - 1);
    const gx::GxPoint local = object->convertToNodeSpace(point);
    if (object->containsPoint(local)) {
      setTouchedObject(object, local);
      return;
    }
  }
}

void PlayerTouchInputComponent::sendPointTask(int type, const gx::GxPoint& point) {
  if (!m_owner) return;
  const TaskData task(type, TaskData::floatToValue(point.x), TaskData::floatToValue(point.y));
  m_owner->executeTask(task);
}

}  // namespace vorrak
