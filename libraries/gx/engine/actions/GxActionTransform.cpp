/*
 * Animates a node's rotation, position, skew and scale as functions of a progress value t.
 * startWithTarget records the node's current state and update(t) sets the node from that record
 * plus a share of the change, so a start has to come before the updates. The variants with an
 * absolute goal work out their change at each start, while the relative ones are given it. Move,
 * jump and Bézier actions also read the position back in each update to keep movement made by
 * others. Copies and reversed actions are new objects that carry the settings but none of the
 * recorded start state.
 */
#include "actions/GxActionTransform.h"

#include <cmath>

#include "nodes/GxNode.h"

namespace gx {

namespace {

// Reduces a start angle into (-period, period), keeping its sign.
float reduceAngle(float angle, float period) { return angle > 0 ? fmodf(angle, period) : fmodf(angle, -period); }

// Brings a difference into -180..180: exactly 180 turns positively, -180 negatively.
float shorterWay(float diff) {
  // One turn at most is taken off, so the result lies in -180..180 only for inputs within
  // -540..540. A start angle reduced to less than a turn and a goal from -180 to 180 stay inside
  // that: 10 to 350 would give 340, which becomes -20.
  if (diff > 180) diff -= 360;
  if (diff < -180) diff += 360;
  return diff;
}

// Cubic Bézier value from 0 through the two control values to the end value.
float bezierAt(float c1, float c2, float end, float t) {
  // The first term is the weight of the start point, which is 0 because the path is relative. At t
  // = 0.5 the other weights are 0.375, 0.375 and 0.125, so controls 10 and 20 with end 40 give
  // 3.75 + 7.5 + 5 = 16.25.
  return powf(1 - t, 3) * 0 + 3 * t * powf(1 - t, 2) * c1 + 3 * powf(t, 2) * (1 - t) * c2 + powf(t, 3) * end;
}

}  // namespace

GxRotateTo* GxRotateTo::create(float duration, float angle) { return create(duration, angle, angle); }

GxRotateTo* GxRotateTo::create(float duration, float angleX, float angleY) {
  auto* action = new GxRotateTo();
  return gxCreated(action, action->initWithDuration(duration, angleX, angleY));
}

bool GxRotateTo::initWithDuration(float duration, float angleX, float angleY) {
  GxActionInterval::initWithDuration(duration);
  m_dstAngleX = angleX;
  m_dstAngleY = angleY;
  return true;
}

GxObject* GxRotateTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxRotateTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  // Passes on just the duration and goal; the start angles and differences depend on a node and
  // are computed when the copy is started.
  copy->initWithDuration(m_duration, m_dstAngleX, m_dstAngleY);
  return copy;
}

void GxRotateTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  if (!target) return;  // null targets are skipped here as in update
  // Whole turns are dropped first so that shorterWay gets a small enough difference. A node at 730
  // starts from 10, and a goal of 350 then gives a difference of -20.
  m_startAngleX = reduceAngle(target->getRotationX(), 360);
  m_diffAngleX = shorterWay(m_dstAngleX - m_startAngleX);
  m_startAngleY = reduceAngle(target->getRotationY(), 360);
  m_diffAngleY = shorterWay(m_dstAngleY - m_startAngleY);
}

void GxRotateTo::update(float t) {
  if (!m_target) return;
  // At t = 1 this is start plus difference, which can be a full turn away from the requested
  // number: the turn from 10 to 350 ends at -10.
  m_target->setRotationX(m_startAngleX + m_diffAngleX * t);
  m_target->setRotationY(m_startAngleY + m_diffAngleY * t);
}

GxRotateBy* GxRotateBy::create(float duration, float angle) { return create(duration, angle, angle); }

GxRotateBy* GxRotateBy::create(float duration, float angleX, float angleY) {
  auto* action = new GxRotateBy();
  return gxCreated(action, action->initWithDuration(duration, angleX, angleY));
}

bool GxRotateBy::initWithDuration(float duration, float angleX, float angleY) {
  GxActionInterval::initWithDuration(duration);
  m_angleX = angleX;
  m_angleY = angleY;
  return true;
}

GxObject* GxRotateBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxRotateBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_angleX, m_angleY);
  return copy;
}

void GxRotateBy::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  if (!target) return;
  // Unlike in GxRotateTo, the angle is neither reduced nor shortened, so a change of 720 really
  // makes two full turns.
  m_startAngleX = target->getRotationX();
  m_startAngleY = target->getRotationY();
}

void GxRotateBy::update(float t) {
  if (!m_target) return;
  m_target->setRotationX(m_startAngleX + m_angleX * t);
  m_target->setRotationY(m_startAngleY + m_angleY * t);
}

GxActionInterval* GxRotateBy::reverse() { return create(m_duration, -m_angleX, -m_angleY); }

GxMoveBy* GxMoveBy::create(float duration, const GxPoint& delta) {
  auto* action = new GxMoveBy();
  return gxCreated(action, action->initWithDuration(duration, delta));
}

bool GxMoveBy::initWithDuration(float duration, const GxPoint& delta) {
  GxActionInterval::initWithDuration(duration);
  m_positionDelta = delta;
  return true;
}

GxObject* GxMoveBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxMoveBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_positionDelta);
  return copy;
}

void GxMoveBy::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  if (!target) return;
  // Both start out equal, so the first update sees no foreign movement unless the node was moved
  // after the start.
  m_previousPosition = m_startPosition = target->getPosition();
}

void GxMoveBy::update(float t) {
  if (!m_target) return;
  const GxPoint current = m_target->getPosition();
  // The gap between where the node is and where the last update left it was made by someone else,
  // and is added to the start. With start 0 and delta 100, t = 0.5 puts the node at 50; if another
  // action pushes it to 57, the start becomes 7 and t = 0.6 gives 67.
  m_startPosition = m_startPosition + (current - m_previousPosition);
  const GxPoint next = m_startPosition + m_positionDelta * t;
  m_target->setPosition(next);
  // Must hold exactly what was set on the node, otherwise this action's own step would be counted
  // as foreign movement next time.
  m_previousPosition = next;
}

// Yields a plain GxMoveBy even when called on a GxMoveTo, whose delta is filled in by
// startWithTarget.
GxActionInterval* GxMoveBy::reverse() { return GxMoveBy::create(m_duration, -m_positionDelta); }

GxMoveTo* GxMoveTo::create(float duration, const GxPoint& position) {
  auto* action = new GxMoveTo();
  return gxCreated(action, action->initWithDuration(duration, position));
}

bool GxMoveTo::initWithDuration(float duration, const GxPoint& position) {
  GxActionInterval::initWithDuration(duration);
  // The delta stays open here because it depends on where the node is when the action starts.
  m_endPosition = position;
  return true;
}

GxObject* GxMoveTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxMoveTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_endPosition);
  return copy;
}

void GxMoveTo::startWithTarget(GxNode* target) {
  GxMoveBy::startWithTarget(target);
  if (!target) return;
  // Replaces the delta that the inherited update uses. Movement by others still shifts the end:
  // going from 20 to 100 while being pushed by 5 ends at 105.
  m_positionDelta = m_endPosition - target->getPosition();
}

GxSkewTo* GxSkewTo::create(float duration, float skewX, float skewY) {
  auto* action = new GxSkewTo();
  return gxCreated(action, action->initWithDuration(duration, skewX, skewY));
}

bool GxSkewTo::initWithDuration(float duration, float skewX, float skewY) {
  GxActionInterval::initWithDuration(duration);
  m_endSkewX = skewX;
  m_endSkewY = skewY;
  return true;
}

GxObject* GxSkewTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxSkewTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_endSkewX, m_endSkewY);
  return copy;
}

void GxSkewTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  if (!target) return;
  // X is reduced by 180, Y by 360.
  m_startSkewX = reduceAngle(target->getSkewX(), 180);
  // The different periods matter for the same input: a current skew of 200 with a goal of 30 gives
  // start 20 and difference 10 on X, but start 200 and difference -170 on Y.
  m_deltaX = shorterWay(m_endSkewX - m_startSkewX);
  m_startSkewY = reduceAngle(target->getSkewY(), 360);
  m_deltaY = shorterWay(m_endSkewY - m_startSkewY);
}

void GxSkewTo::update(float t) {
  if (!m_target) return;
  m_target->setSkewX(m_startSkewX + m_deltaX * t);
  m_target->setSkewY(m_startSkewY + m_deltaY * t);
}

GxSkewBy* GxSkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
  auto* action = new GxSkewBy();
  return gxCreated(action, action->initWithDuration(duration, deltaSkewX, deltaSkewY));
}

bool GxSkewBy::initWithDuration(float duration, float deltaSkewX, float deltaSkewY) {
  GxSkewTo::initWithDuration(duration, deltaSkewX, deltaSkewY);
  // Kept apart from the end values, which the base initialiser also sets to these deltas but which
  // each start overwrites. Copying and reversing need the original deltas.
  m_skewX = deltaSkewX;
  m_skewY = deltaSkewY;
  return true;
}

GxObject* GxSkewBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxSkewBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_skewX, m_skewY);
  return copy;
}

void GxSkewBy::startWithTarget(GxNode* target) {
  GxSkewTo::startWithTarget(target);
  // The base has just computed a shortened difference towards the end values, which is wrong for a
  // relative skew: from 0, a delta of 270 would have become -90. The full deltas replace it, and
  // the end values are then derived from the reduced start.
  m_deltaX = m_skewX;
  m_deltaY = m_skewY;
  m_endSkewX = m_startSkewX + m_deltaX;
  m_endSkewY = m_startSkewY + m_deltaY;
}

GxActionInterval* GxSkewBy::reverse() { return create(m_duration, -m_skewX, -m_skewY); }

GxJumpBy* GxJumpBy::create(float duration, const GxPoint& delta, float height, int jumps) {
  auto* action = new GxJumpBy();
  return gxCreated(action, action->initWithDuration(duration, delta, height, jumps));
}

bool GxJumpBy::initWithDuration(float duration, const GxPoint& delta, float height, int jumps) {
  GxActionInterval::initWithDuration(duration);
  m_delta = delta;
  m_height = height;
  m_jumps = jumps;
  return true;
}

GxObject* GxJumpBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxJumpBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_delta, m_height, m_jumps);
  return copy;
}

void GxJumpBy::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  if (!target) return;
  m_previousPosition = m_startPosition = target->getPosition();
}

void GxJumpBy::update(float t) {
  if (!m_target) return;
  // Position within the current jump, from 0 up to but not including 1. The factor 4 makes the
  // parabola peak at exactly the height: with 2 jumps, t = 0.25 gives 0.5 and the full height,
  // while t = 0.5 and t = 1 give 0 and leave the straight-line part alone. Zero jumps means a
  // plain straight move.
  const float frac = fmodf(t * m_jumps, 1.0f);
  const float y = m_height * 4 * frac * (1 - frac) + m_delta.y * t;
  const float x = m_delta.x * t;
  const GxPoint current = m_target->getPosition();
  // Same correction for foreign movement as in GxMoveBy::update; the stored previous position
  // includes the jump's height, so the arc itself is not mistaken for it.
  m_startPosition = m_startPosition + (current - m_previousPosition);
  const GxPoint next = m_startPosition + GxPoint(x, y);
  m_target->setPosition(next);
  m_previousPosition = next;
}

// Only the delta is negated; the height keeps its sign so the way back still hops upwards.
GxActionInterval* GxJumpBy::reverse() { return GxJumpBy::create(m_duration, -m_delta, m_height, m_jumps); }

GxJumpTo* GxJumpTo::create(float duration, const GxPoint& position, float height, int jumps) {
  auto* action = new GxJumpTo();
  // The position fills the delta's place merely until startWithTarget computes the real delta; the
  // lasting copy of it is m_destination.
  bool ok = action->initWithDuration(duration, position, height, jumps);
  action->m_destination = position;
  return gxCreated(action, ok);
}

GxObject* GxJumpTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxJumpTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_destination, m_height, m_jumps);
  // The inherited initialiser does not know this field, so it has to be set separately or the copy
  // would lose its goal.
  copy->m_destination = m_destination;
  return copy;
}

void GxJumpTo::startWithTarget(GxNode* target) {
  GxJumpBy::startWithTarget(target);
  // Needs the start position that the base call has just recorded. Computing it at each start lets
  // the same action be run again from another place.
  m_delta = m_destination - m_startPosition;
}

GxBezierBy* GxBezierBy::create(float duration, const gxBezierConfig& config) {
  auto* action = new GxBezierBy();
  return gxCreated(action, action->initWithDuration(duration, config));
}

bool GxBezierBy::initWithDuration(float duration, const gxBezierConfig& config) {
  GxActionInterval::initWithDuration(duration);
  m_config = config;
  return true;
}

GxObject* GxBezierBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxBezierBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_config);
  return copy;
}

void GxBezierBy::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  if (!target) return;
  m_previousPosition = m_startPosition = target->getPosition();
}

void GxBezierBy::update(float t) {
  if (!m_target) return;
  // The path is evaluated as an offset from the start, each axis on its own, and added to the
  // corrected start position below.
  const float x = bezierAt(m_config.controlPoint_1.x, m_config.controlPoint_2.x, m_config.endPosition.x, t);
  const float y = bezierAt(m_config.controlPoint_1.y, m_config.controlPoint_2.y, m_config.endPosition.y, t);
  const GxPoint current = m_target->getPosition();
  m_startPosition = m_startPosition + (current - m_previousPosition);
  const GxPoint next = m_startPosition + GxPoint(x, y);
  m_target->setPosition(next);
  m_previousPosition = next;
}

GxActionInterval* GxBezierBy::reverse() {
  gxBezierConfig reversed;
  reversed.endPosition = -m_config.endPosition;
  // The same curve run backwards: the control points swap places and are measured from the old
  // end. For end (100, 0) with controls (20, 50) and (80, 50), the result has end (-100, 0) with
  // controls (-20, 50) and (-80, 50).
  reversed.controlPoint_1 = m_config.controlPoint_2 - m_config.endPosition;
  reversed.controlPoint_2 = m_config.controlPoint_1 - m_config.endPosition;
  return GxBezierBy::create(m_duration, reversed);
}

GxBezierTo* GxBezierTo::create(float duration, const gxBezierConfig& config) {
  auto* action = new GxBezierTo();
  // Calls the interval's initialiser directly, passing over the one that would store the absolute
  // points in m_config, where update expects relative ones.
  action->GxActionInterval::initWithDuration(duration);
  action->m_toConfig = config;
  return gxAutorelease(action);
}

GxObject* GxBezierTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxBezierTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->m_toConfig = m_toConfig;
  return copy;
}

void GxBezierTo::startWithTarget(GxNode* target) {
  GxBezierBy::startWithTarget(target);
  // Turns the absolute points into offsets for the inherited update: from start (10, 10), an end
  // of (110, 10) becomes (100, 0). m_toConfig is left unchanged so that a later start can convert
  // it again.
  m_config.controlPoint_1 = m_toConfig.controlPoint_1 - m_startPosition;
  m_config.controlPoint_2 = m_toConfig.controlPoint_2 - m_startPosition;
  m_config.endPosition = m_toConfig.endPosition - m_startPosition;
}

GxScaleTo* GxScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

GxScaleTo* GxScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* action = new GxScaleTo();
  return gxCreated(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool GxScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
  GxActionInterval::initWithDuration(duration);
  m_endScaleX = scaleX;
  m_endScaleY = scaleY;
  return true;
}

GxObject* GxScaleTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxScaleTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_endScaleX, m_endScaleY);
  return copy;
}

void GxScaleTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  if (!target) return;
  m_startScaleX = target->getScaleX();
  m_startScaleY = target->getScaleY();
  // The change is linear in the scale value: from 2 to 0.5 the difference is -1.5, so halfway the
  // scale is 1.25.
  m_deltaX = m_endScaleX - m_startScaleX;
  m_deltaY = m_endScaleY - m_startScaleY;
}

void GxScaleTo::update(float t) {
  if (!m_target) return;
  m_target->setScaleX(m_startScaleX + m_deltaX * t);
  m_target->setScaleY(m_startScaleY + m_deltaY * t);
}

GxScaleBy* GxScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

GxScaleBy* GxScaleBy::create(float duration, float scaleX, float scaleY) {
  auto* action = new GxScaleBy();
  return gxCreated(action, action->initWithDuration(duration, scaleX, scaleY));
}

GxObject* GxScaleBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxScaleBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  // The end scale fields hold the factors here and are not altered by a start, so they can be
  // handed on as they are.
  copy->initWithDuration(m_duration, m_endScaleX, m_endScaleY);
  return copy;
}

void GxScaleBy::startWithTarget(GxNode* target) {
  GxScaleTo::startWithTarget(target);
  // Overrides the base's difference, which treated the factor as an absolute goal. With start 2
  // and factor 3 the base gives 1, whereas 2 * 3 - 2 = 4 makes the scale end at 6.
  m_deltaX = m_startScaleX * m_endScaleX - m_startScaleX;
  m_deltaY = m_startScaleY * m_endScaleY - m_startScaleY;
}

// Reciprocal factors undo the multiplication, as 0.25 does after 4. This requires both factors to
// be non-zero.
GxActionInterval* GxScaleBy::reverse() { return create(m_duration, 1 / m_endScaleX, 1 / m_endScaleY); }

}  // namespace gx
