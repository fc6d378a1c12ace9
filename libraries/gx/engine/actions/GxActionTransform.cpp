#include "actions/GxActionTransform.h"

#include <cmath>

#include "nodes/GxNode.h"

namespace gx {

namespace {

// Reduces a start angle into (-period, period), keeping its sign.
float reduceAngle(float angle, float period) { return angle > 0 ? fmodf(angle, period) : fmodf(angle, -period); }

// Brings a difference into -180..180: exactly 180 turns positively, -180 negatively.
float shorterWay(float diff) {
  if (diff > 180) diff -= 360;
  if (diff < -180) diff += 360;
  return diff;
}

// Cubic Bézier value from 0 through the two control values to the end value.
float bezierAt(float c1, float c2, float end, float t) {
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
  m_fDstAngleX = angleX;
  m_fDstAngleY = angleY;
  return true;
}

GxObject* GxRotateTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxRotateTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_fDstAngleX, m_fDstAngleY);
  return copy;
}

void GxRotateTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_fStartAngleX = reduceAngle(target->getRotationX(), 360);
  m_fDiffAngleX = shorterWay(m_fDstAngleX - m_fStartAngleX);
  m_fStartAngleY = reduceAngle(target->getRotationY(), 360);
  m_fDiffAngleY = shorterWay(m_fDstAngleY - m_fStartAngleY);
}

void GxRotateTo::update(float t) {
  if (!m_pTarget) return;
  m_pTarget->setRotationX(m_fStartAngleX + m_fDiffAngleX * t);
  m_pTarget->setRotationY(m_fStartAngleY + m_fDiffAngleY * t);
}

GxRotateBy* GxRotateBy::create(float duration, float angle) { return create(duration, angle, angle); }

GxRotateBy* GxRotateBy::create(float duration, float angleX, float angleY) {
  auto* action = new GxRotateBy();
  return gxCreated(action, action->initWithDuration(duration, angleX, angleY));
}

bool GxRotateBy::initWithDuration(float duration, float angleX, float angleY) {
  GxActionInterval::initWithDuration(duration);
  m_fAngleX = angleX;
  m_fAngleY = angleY;
  return true;
}

GxObject* GxRotateBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxRotateBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_fAngleX, m_fAngleY);
  return copy;
}

void GxRotateBy::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_fStartAngleX = target->getRotationX();
  m_fStartAngleY = target->getRotationY();
}

void GxRotateBy::update(float t) {
  if (!m_pTarget) return;
  m_pTarget->setRotationX(m_fStartAngleX + m_fAngleX * t);
  m_pTarget->setRotationY(m_fStartAngleY + m_fAngleY * t);
}

GxActionInterval* GxRotateBy::reverse() { return create(m_fDuration, -m_fAngleX, -m_fAngleY); }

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
  copy->initWithDuration(m_fDuration, m_positionDelta);
  return copy;
}

void GxMoveBy::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_previousPosition = m_startPosition = target->getPosition();
}

void GxMoveBy::update(float t) {
  if (!m_pTarget) return;
  const GxPoint current = m_pTarget->getPosition();
  m_startPosition = m_startPosition + (current - m_previousPosition);
  const GxPoint next = m_startPosition + m_positionDelta * t;
  m_pTarget->setPosition(next);
  m_previousPosition = next;
}

GxActionInterval* GxMoveBy::reverse() { return GxMoveBy::create(m_fDuration, -m_positionDelta); }

GxMoveTo* GxMoveTo::create(float duration, const GxPoint& position) {
  auto* action = new GxMoveTo();
  return gxCreated(action, action->initWithDuration(duration, position));
}

bool GxMoveTo::initWithDuration(float duration, const GxPoint& position) {
  GxActionInterval::initWithDuration(duration);
  m_endPosition = position;
  return true;
}

GxObject* GxMoveTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxMoveTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_endPosition);
  return copy;
}

void GxMoveTo::startWithTarget(GxNode* target) {
  GxMoveBy::startWithTarget(target);
  m_positionDelta = m_endPosition - target->getPosition();
}

GxSkewTo* GxSkewTo::create(float duration, float skewX, float skewY) {
  auto* action = new GxSkewTo();
  return gxCreated(action, action->initWithDuration(duration, skewX, skewY));
}

bool GxSkewTo::initWithDuration(float duration, float skewX, float skewY) {
  GxActionInterval::initWithDuration(duration);
  m_fEndSkewX = skewX;
  m_fEndSkewY = skewY;
  return true;
}

GxObject* GxSkewTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxSkewTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_fEndSkewX, m_fEndSkewY);
  return copy;
}

void GxSkewTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  // X is reduced by 180, Y by 360.
  m_fStartSkewX = reduceAngle(target->getSkewX(), 180);
  m_fDeltaX = shorterWay(m_fEndSkewX - m_fStartSkewX);
  m_fStartSkewY = reduceAngle(target->getSkewY(), 360);
  m_fDeltaY = shorterWay(m_fEndSkewY - m_fStartSkewY);
}

void GxSkewTo::update(float t) {
  if (!m_pTarget) return;
  m_pTarget->setSkewX(m_fStartSkewX + m_fDeltaX * t);
  m_pTarget->setSkewY(m_fStartSkewY + m_fDeltaY * t);
}

GxSkewBy* GxSkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
  auto* action = new GxSkewBy();
  return gxCreated(action, action->initWithDuration(duration, deltaSkewX, deltaSkewY));
}

bool GxSkewBy::initWithDuration(float duration, float deltaSkewX, float deltaSkewY) {
  GxSkewTo::initWithDuration(duration, deltaSkewX, deltaSkewY);
  m_fSkewX = deltaSkewX;
  m_fSkewY = deltaSkewY;
  return true;
}

GxObject* GxSkewBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxSkewBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_fSkewX, m_fSkewY);
  return copy;
}

void GxSkewBy::startWithTarget(GxNode* target) {
  GxSkewTo::startWithTarget(target);
  m_fDeltaX = m_fSkewX;
  m_fDeltaY = m_fSkewY;
  m_fEndSkewX = m_fStartSkewX + m_fDeltaX;
  m_fEndSkewY = m_fStartSkewY + m_fDeltaY;
}

GxActionInterval* GxSkewBy::reverse() { return create(m_fDuration, -m_fSkewX, -m_fSkewY); }

GxJumpBy* GxJumpBy::create(float duration, const GxPoint& delta, float height, int jumps) {
  auto* action = new GxJumpBy();
  return gxCreated(action, action->initWithDuration(duration, delta, height, jumps));
}

bool GxJumpBy::initWithDuration(float duration, const GxPoint& delta, float height, int jumps) {
  GxActionInterval::initWithDuration(duration);
  m_delta = delta;
  m_fHeight = height;
  m_nJumps = jumps;
  return true;
}

GxObject* GxJumpBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxJumpBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_delta, m_fHeight, m_nJumps);
  return copy;
}

void GxJumpBy::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_previousPosition = m_startPosition = target->getPosition();
}

void GxJumpBy::update(float t) {
  if (!m_pTarget) return;
  const float frac = fmodf(t * m_nJumps, 1.0f);
  const float y = m_fHeight * 4 * frac * (1 - frac) + m_delta.y * t;
  const float x = m_delta.x * t;
  const GxPoint current = m_pTarget->getPosition();
  m_startPosition = m_startPosition + (current - m_previousPosition);
  const GxPoint next = m_startPosition + GxPoint(x, y);
  m_pTarget->setPosition(next);
  m_previousPosition = next;
}

GxActionInterval* GxJumpBy::reverse() { return GxJumpBy::create(m_fDuration, -m_delta, m_fHeight, m_nJumps); }

GxJumpTo* GxJumpTo::create(float duration, const GxPoint& position, float height, int jumps) {
  auto* action = new GxJumpTo();
  bool ok = action->initWithDuration(duration, position, height, jumps);
  action->m_destination = position;
  return gxCreated(action, ok);
}

GxObject* GxJumpTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxJumpTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_destination, m_fHeight, m_nJumps);
  copy->m_destination = m_destination;
  return copy;
}

void GxJumpTo::startWithTarget(GxNode* target) {
  GxJumpBy::startWithTarget(target);
  m_delta = m_destination - m_startPosition;
}

GxBezierBy* GxBezierBy::create(float duration, const gxBezierConfig& config) {
  auto* action = new GxBezierBy();
  return gxCreated(action, action->initWithDuration(duration, config));
}

bool GxBezierBy::initWithDuration(float duration, const gxBezierConfig& config) {
  GxActionInterval::initWithDuration(duration);
  m_sConfig = config;
  return true;
}

GxObject* GxBezierBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxBezierBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_sConfig);
  return copy;
}

void GxBezierBy::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_previousPosition = m_startPosition = target->getPosition();
}

void GxBezierBy::update(float t) {
  if (!m_pTarget) return;
  const float x = bezierAt(m_sConfig.controlPoint_1.x, m_sConfig.controlPoint_2.x, m_sConfig.endPosition.x, t);
  const float y = bezierAt(m_sConfig.controlPoint_1.y, m_sConfig.controlPoint_2.y, m_sConfig.endPosition.y, t);
  const GxPoint current = m_pTarget->getPosition();
  m_startPosition = m_startPosition + (current - m_previousPosition);
  const GxPoint next = m_startPosition + GxPoint(x, y);
  m_pTarget->setPosition(next);
  m_previousPosition = next;
}

GxActionInterval* GxBezierBy::reverse() {
  gxBezierConfig reversed;
  reversed.endPosition = -m_sConfig.endPosition;
  reversed.controlPoint_1 = m_sConfig.controlPoint_2 - m_sConfig.endPosition;
  reversed.controlPoint_2 = m_sConfig.controlPoint_1 - m_sConfig.endPosition;
  return GxBezierBy::create(m_fDuration, reversed);
}

GxBezierTo* GxBezierTo::create(float duration, const gxBezierConfig& config) {
  auto* action = new GxBezierTo();
  action->GxActionInterval::initWithDuration(duration);
  action->m_sToConfig = config;
  return gxAutorelease(action);
}

GxObject* GxBezierTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxBezierTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->m_sToConfig = m_sToConfig;
  return copy;
}

void GxBezierTo::startWithTarget(GxNode* target) {
  GxBezierBy::startWithTarget(target);
  m_sConfig.controlPoint_1 = m_sToConfig.controlPoint_1 - m_startPosition;
  m_sConfig.controlPoint_2 = m_sToConfig.controlPoint_2 - m_startPosition;
  m_sConfig.endPosition = m_sToConfig.endPosition - m_startPosition;
}

GxScaleTo* GxScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

GxScaleTo* GxScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* action = new GxScaleTo();
  return gxCreated(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool GxScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
  GxActionInterval::initWithDuration(duration);
  m_fEndScaleX = scaleX;
  m_fEndScaleY = scaleY;
  return true;
}

GxObject* GxScaleTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxScaleTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
  return copy;
}

void GxScaleTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_fStartScaleX = target->getScaleX();
  m_fStartScaleY = target->getScaleY();
  m_fDeltaX = m_fEndScaleX - m_fStartScaleX;
  m_fDeltaY = m_fEndScaleY - m_fStartScaleY;
}

void GxScaleTo::update(float t) {
  if (!m_pTarget) return;
  m_pTarget->setScaleX(m_fStartScaleX + m_fDeltaX * t);
  m_pTarget->setScaleY(m_fStartScaleY + m_fDeltaY * t);
}

GxScaleBy* GxScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

GxScaleBy* GxScaleBy::create(float duration, float scaleX, float scaleY) {
  auto* action = new GxScaleBy();
  return gxCreated(action, action->initWithDuration(duration, scaleX, scaleY));
}

GxObject* GxScaleBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxScaleBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_fDuration, m_fEndScaleX, m_fEndScaleY);
  return copy;
}

void GxScaleBy::startWithTarget(GxNode* target) {
  GxScaleTo::startWithTarget(target);
  m_fDeltaX = m_fStartScaleX * m_fEndScaleX - m_fStartScaleX;
  m_fDeltaY = m_fStartScaleY * m_fEndScaleY - m_fStartScaleY;
}

GxActionInterval* GxScaleBy::reverse() { return create(m_fDuration, 1 / m_fEndScaleX, 1 / m_fEndScaleY); }

}  // namespace gx
