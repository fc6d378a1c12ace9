/*
 * Moves a knob along its track from controller input, but only while the control is selected. Each
 * frame, update asks the key helper for a direction from held keys and the stick, passes a step to
 * the derived class through moveValueBy and then has it report the change. Key events place the
 * knob again through reapplyKnob. setParts must come before setOpacity, which uses the knob
 * unchecked.
 */
#include "ui/KnobControl.h"

#include "GxDirector.h"
#include "input/GxKeypadDispatcher.h"
#include "nodes/GxProtocols.h"
#include "sprite_nodes/GxSprite.h"

namespace vorrak {

namespace {

const gx::gxColor3B kWhite = {255, 255, 255};
constexpr int kKnobZOrder = 2;

}  // namespace

KnobControl::~KnobControl() {
  GX_SAFE_RELEASE(m_track);
  GX_SAFE_RELEASE(m_knob);
}

void KnobControl::setParts(gx::GxNode* track, gx::GxSprite* knob) {
  m_track = track;
  m_track->retain();
  m_knob = knob;
  m_knob->retain();
  m_track->addChild(m_knob, kKnobZOrder);
}

void KnobControl::onEnter() {
  MenuButton::onEnter();
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
  scheduleUpdate();
}

void KnobControl::onExit() {
  unscheduleUpdate();
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
  MenuButton::onExit();
}

// The step is scaled by dt, so the speed stays the same at any frame rate; without a direction the
// listener hears nothing.
void KnobControl::update(float dt) {
  const float direction = m_keys.update(dt, isSelected(), ControllerKeyRepeat::readStick(m_vertical));
  if (direction == 0) return;
  moveValueBy(direction * ControllerKeyRepeat::kValuePerSecond * dt);
  reportChange();
}

void KnobControl::onControllerKey(int key) {
  if (!isSelected()) return;
  m_keys.keyPressed(key);
  reapplyKnob();
  reportChange();
}

// Does not ask for the focus, unlike the press, so a key let go after the focus has moved on is
// still cleared.
void KnobControl::onControllerKeyReleased(int key) {
  if (key != ControllerKeyRepeat::kKeyDecrease && key != ControllerKeyRepeat::kKeyIncrease) return;
  reapplyKnob();
  m_keys.keyReleased(key);
}

void KnobControl::setOpacity(unsigned char opacity) {
  if (auto* track = dynamic_cast<gx::GxRGBAProtocol*>(m_track)) track->setOpacity(opacity);
  m_knob->setOpacity(opacity);
}

// A track without the colour protocol counts as opaque; the knob's own opacity is never consulted.
unsigned char KnobControl::getOpacity() {
  auto* track = dynamic_cast<gx::GxRGBAProtocol*>(m_track);
  return track ? track->getOpacity() : 255;
}

const gx::gxColor3B& KnobControl::getColor() { return kWhite; }

}  // namespace vorrak
