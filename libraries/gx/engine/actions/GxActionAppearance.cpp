/*
 * Turns an action's progress into changes of a node's visibility, opacity or colour. A run goes
 * from startWithTarget, which notes what it needs from the node, through update with the progress
 * t, to stop. Blink works on the node itself, while the fades and tints hold its colour interface
 * in m_targetRGBA between start and stop and do nothing while that is null. Values are computed
 * from t and not from the previous frame, so skipped or repeated updates cause no drift.
 */
#include "actions/GxActionAppearance.h"

#include <cmath>

#include "nodes/GxNode.h"
#include "nodes/GxProtocols.h"

namespace gx {

namespace {

// Looked up once per run: the updates reuse it every frame.
GxRGBAProtocol* colourOf(GxNode* node) { return dynamic_cast<GxRGBAProtocol*>(node); }

// Truncates to an integer, then keeps the low 8 bits.
uint8_t byteOf(float value) { return static_cast<uint8_t>(static_cast<int>(value)); }

}  // namespace

GxBlink* GxBlink::create(float duration, int blinks) {
  auto* action = new GxBlink();
  return gxCreated(action, action->initWithDuration(duration, blinks));
}

bool GxBlink::initWithDuration(float duration, int blinks) {
  GxActionInterval::initWithDuration(duration);
  m_times = blinks;
  return true;
}

// Only the settings travel to the copy; m_originalState belongs to a run and is read again when
// the copy starts.
GxObject* GxBlink::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxBlink>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_times);
  return copy;
}

void GxBlink::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  if (!target) return;
  // Must be read before the first update hides the node, since stop puts this value back.
  m_originalState = target->isVisible();
}

void GxBlink::update(float t) {
  // The final update comes when the action is done already, so stop restores the state.
  if (!m_target || isDone()) return;
  // One slice of progress holds one blink. With 2 blinks a slice is 0.5: t = 0.1 lies below the
  // half of 0.25, so the node is hidden; t = 0.3 shows it; t = 0.6 leaves a remainder of 0.1 and
  // hides it again.
  const float slice = 1.0f / m_times;
  const float m = fmodf(t, slice);
  m_target->setVisible(m > slice / 2);
}

void GxBlink::stop() {
  // Has to come before the base stop, which clears m_target and would leave no node to restore.
  if (m_target) m_target->setVisible(m_originalState);
  GxActionInterval::stop();
}

GxActionInterval* GxBlink::reverse() { return create(m_duration, m_times); }

GxFadeIn* GxFadeIn::create(float duration) {
  auto* action = new GxFadeIn();
  return gxCreated(action, action->initWithDuration(duration));
}

GxObject* GxFadeIn::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxFadeIn>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  return copy;
}

void GxFadeIn::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  // The cast gives null for a null target as well as for a node without the interface, so update
  // needs a single test.
  m_targetRGBA = colourOf(target);
}

void GxFadeIn::stop() {
  // No reference is taken on the node for this pointer, so it goes together with the target.
  m_targetRGBA = nullptr;
  GxActionInterval::stop();
}

void GxFadeIn::update(float t) {
  // Starts from 0 whatever opacity the node had. The fraction is cut off: t = 0.5 gives 127.5 and
  // stores 127.
  if (GxRGBAProtocol* rgba = m_targetRGBA) rgba->setOpacity(byteOf(255 * t));
}

GxActionInterval* GxFadeIn::reverse() { return GxFadeOut::create(m_duration); }

GxFadeOut* GxFadeOut::create(float duration) {
  auto* action = new GxFadeOut();
  return gxCreated(action, action->initWithDuration(duration));
}

GxObject* GxFadeOut::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxFadeOut>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  return copy;
}

void GxFadeOut::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_targetRGBA = colourOf(target);
}

void GxFadeOut::stop() {
  m_targetRGBA = nullptr;
  GxActionInterval::stop();
}

void GxFadeOut::update(float t) {
  if (GxRGBAProtocol* rgba = m_targetRGBA) rgba->setOpacity(byteOf(255 * (1 - t)));
}

GxActionInterval* GxFadeOut::reverse() { return GxFadeIn::create(m_duration); }

GxFadeTo* GxFadeTo::create(float duration, uint8_t opacity) {
  auto* action = new GxFadeTo();
  return gxCreated(action, action->initWithDuration(duration, opacity));
}

bool GxFadeTo::initWithDuration(float duration, uint8_t opacity) {
  GxActionInterval::initWithDuration(duration);
  m_toOpacity = opacity;
  return true;
}

GxObject* GxFadeTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxFadeTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_toOpacity);
  return copy;
}

void GxFadeTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_targetRGBA = colourOf(target);
  // Read at each start, so an action that is run again fades from the opacity the node has by
  // then.
  if (GxRGBAProtocol* rgba = m_targetRGBA) m_fromOpacity = rgba->getOpacity();
}

void GxFadeTo::stop() {
  m_targetRGBA = nullptr;
  GxActionInterval::stop();
}

void GxFadeTo::update(float t) {
  if (GxRGBAProtocol* rgba = m_targetRGBA) {
    // The subtraction is done in int, so fading down works although both ends are unsigned: from
    // 200 to 100 at t = 0.25 gives 200 - 25 = 175.
    rgba->setOpacity(byteOf(m_fromOpacity + (m_toOpacity - m_fromOpacity) * t));
  }
}

GxTintTo* GxTintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
  auto* action = new GxTintTo();
  return gxCreated(action, action->initWithDuration(duration, red, green, blue));
}

bool GxTintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue) {
  GxActionInterval::initWithDuration(duration);
  m_to = gxColor3B{red, green, blue};
  return true;
}

GxObject* GxTintTo::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxTintTo>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_to.r, m_to.g, m_to.b);
  return copy;
}

void GxTintTo::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_targetRGBA = colourOf(target);
  if (GxRGBAProtocol* rgba = m_targetRGBA) m_from = rgba->getColor();
}

void GxTintTo::stop() {
  m_targetRGBA = nullptr;
  GxActionInterval::stop();
}

void GxTintTo::update(float t) {
  if (GxRGBAProtocol* rgba = m_targetRGBA) {
    rgba->setColor(gxColor3B{byteOf(m_from.r + (m_to.r - m_from.r) * t), byteOf(m_from.g + (m_to.g - m_from.g) * t),
                             byteOf(m_from.b + (m_to.b - m_from.b) * t)});
  }
}

GxTintBy* GxTintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
  auto* action = new GxTintBy();
  return gxCreated(action, action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool GxTintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
  GxActionInterval::initWithDuration(duration);
  m_deltaR = deltaRed;
  m_deltaG = deltaGreen;
  m_deltaB = deltaBlue;
  return true;
}

GxObject* GxTintBy::copyWithZone(GxZone* zone) {
  auto* copy = gxZoneCopy<GxTintBy>(zone);
  GxActionInterval::copyWithZone(static_cast<GxObject*>(copy));
  copy->initWithDuration(m_duration, m_deltaR, m_deltaG, m_deltaB);
  return copy;
}

void GxTintBy::startWithTarget(GxNode* target) {
  GxActionInterval::startWithTarget(target);
  m_targetRGBA = colourOf(target);
  if (GxRGBAProtocol* rgba = m_targetRGBA) {
    const gxColor3B color = rgba->getColor();
    m_fromR = color.r;
    m_fromG = color.g;
    m_fromB = color.b;
  }
}

void GxTintBy::stop() {
  m_targetRGBA = nullptr;
  GxActionInterval::stop();
}

void GxTintBy::update(float t) {
  if (GxRGBAProtocol* rgba = m_targetRGBA) {
    // byteOf keeps the low 8 bits and does not clamp: red 200 with delta 100 ends at 300, stored
    // as 44; red 10 with delta -30 ends at -20, stored as 236.
    rgba->setColor(
        gxColor3B{byteOf(m_fromR + m_deltaR * t), byteOf(m_fromG + m_deltaG * t), byteOf(m_fromB + m_deltaB * t)});
  }
}

// Run from the colour the forward tint ended on, the negated deltas restore the first colour even
// after a wrap: 44 - 100 = -56, stored as 200.
GxActionInterval* GxTintBy::reverse() {
  return create(m_duration, static_cast<int16_t>(-m_deltaR), static_cast<int16_t>(-m_deltaG),
                static_cast<int16_t>(-m_deltaB));
}

}  // namespace gx
