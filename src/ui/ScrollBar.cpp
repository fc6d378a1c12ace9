/*
 * A vertical bar that turns touches, a stick or controller keys into a value from 0 to 1. Each
 * input ends in setKnobY, which derives the value from the knob's height and puts the knob where
 * that value belongs; moved then tells the delegate. setValue takes the same path but stays
 * silent, so an owner can set the bar without hearing its own change back.
 */
#include "ui/ScrollBar.h"

#include <algorithm>

#include "GxDirector.h"
#include "gxextensions/TouchTakeover.h"
#include "input/GxKeypadDispatcher.h"
#include "input/GxTouch.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

const gx::gxColor3B kWhite = {255, 255, 255};
constexpr int kKnobZOrder = 2;

}  // namespace

ScrollBar::~ScrollBar() {
  GX_SAFE_RELEASE(m_track);
  GX_SAFE_RELEASE(m_knob);
}

ScrollBar* ScrollBar::create(const std::string& knobFrame, const std::string& trackFrame, const gx::GxSize& size,
                             int touchPriority) {
  auto* bar = new ScrollBar();
  return gx::gxCreated(bar, bar->initWithFrames(knobFrame, trackFrame, size, touchPriority));
}

bool ScrollBar::initWithFrames(const std::string& knobFrame, const std::string& trackFrame, const gx::GxSize& size,
                               int touchPriority) {
  if (!GxNodeRGBA::init()) return false;
  setTouchPriority(touchPriority);
  gx::GxSpriteFrameCache* frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  // A missing frame leaves its part empty, so the bar still works.
  gx::GxSpriteFrame* track = frames->spriteFrameByName(trackFrame.c_str());
  m_track = solvane::StretchBox::create(track, gx::GxSize(track ? track->getRect().size.width : 0, size.height));
  // Held by the bar as well as by the node tree, since the methods use it directly; the destructor
  // gives the reference back.
  m_track->retain();
  m_track->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  m_track->setCascadeColorEnabled(true);
  m_track->setCascadeOpacityEnabled(true);
  m_track->setPosition(gx::GxPoint(size.width * 0.5f, size.height * 0.5f));
  addChild(m_track);
  setContentSize(size);

  gx::GxSpriteFrame* knob = frames->spriteFrameByName(knobFrame.c_str());
  m_knob = knob ? gx::GxSprite::createWithSpriteFrame(knob) : gx::GxSprite::create();
  m_knob->retain();
  m_knob->setPosition(gx::GxPoint(m_track->getContentSize().width * 0.5f, 0));
  m_knob->setCascadeColorEnabled(true);
  m_knob->setCascadeOpacityEnabled(true);
  m_track->addChild(m_knob, kKnobZOrder);
  // Half a knob at either end keeps the whole knob on the track. setValue needs the insets and the
  // knob, so it comes last.
  m_topInset = m_bottomInset = m_knob->getContentSize().height * 0.5f;
  setValue(1);
  return true;
}

float ScrollBar::trackHeight() const { return m_track->getContentSize().height; }

void ScrollBar::setValue(float value) {
  // For a track of 200 and a knob of 40 the insets are 20 and the range is 160, so 0.25 puts the
  // knob at 60; setKnobY turns that back into (60 - 20) / 160 = 0.25 and clamps values outside 0
  // to 1.
  setKnobY(m_topInset + (trackHeight() - m_topInset - m_bottomInset) * value);
}

void ScrollBar::setKnobY(float y) {
  const float range = trackHeight() - m_topInset - m_bottomInset;
  // A knob as tall as the track has nowhere to go and keeps its value.
  if (range > 0) m_value = std::clamp((y - m_topInset) / range, 0.0f, 1.0f);
  m_knob->setPositionY(m_topInset + std::max(range, 0.0f) * m_value);
}

void ScrollBar::moved() {
  if (m_delegate) m_delegate->onScrollBarMoved(this);
}

void ScrollBar::onEnter() {
  MenuButton::onEnter();
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->addDelegate(this);
  scheduleUpdate();
}

void ScrollBar::onExit() {
  unscheduleUpdate();
  gx::GxDirector::sharedDirector()->getKeypadDispatcher()->removeDelegate(this);
  MenuButton::onExit();
}

void ScrollBar::update(float dt) {
  const float direction = m_keys.update(dt, isSelected(), ControllerKeyRepeat::readStick(true));
  if (direction == 0) return;
  // The delegate is told even when the value already rests at an end.
  setValue(std::clamp(m_value + direction * ControllerKeyRepeat::kValuePerSecond * dt, 0.0f, 1.0f));
  moved();
}

bool ScrollBar::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  if (!isVisible()) return false;
  const gx::GxPoint point = convertToNodeSpace(touch->getLocation());
  const gx::GxSize& size = getContentSize();
  if (point.x < 0 || point.y < 0 || point.x > size.width || point.y > size.height) return false;
  m_dragging = true;
  // A list or a button under the finger lets go.
  cancelTouchForOthers(touch);
  // The track is centred in the bar and made with its height, so a y of the bar serves as a y of
  // the track.
  setKnobY(point.y);
  moved();
  return true;
}

void ScrollBar::gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) {
  const float y = convertToNodeSpace(touch->getLocation()).y;
  // Above or below the bar the knob keeps its last place; x is not tested, so the finger may drift
  // sideways.
  if (y < 0 || y > getContentSize().height) return;
  setKnobY(y);
  moved();
}

void ScrollBar::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  m_dragging = false;
  if (m_delegate) m_delegate->onScrollBarReleased(this);
}

void ScrollBar::gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) { gxTouchEnded(touch, event); }

void ScrollBar::onControllerKey(int key) {
  if (!isSelected()) return;
  m_keys.keyPressed(key);
  // The press itself does not shift the knob; the travel comes from update, which reads m_keys.
  setKnobY(m_knob->getPositionY());
  moved();
}

void ScrollBar::onControllerKeyReleased(int key) {
  // Taken without asking for the selection, so a key let go after the selection has left is still
  // reported to m_keys.
  if (key != ControllerKeyRepeat::kKeyDecrease && key != ControllerKeyRepeat::kKeyIncrease) return;
  setKnobY(m_knob->getPositionY());
  m_keys.keyReleased(key);
}

void ScrollBar::setOpacity(unsigned char opacity) {
  m_track->setOpacity(opacity);
  m_knob->setOpacity(opacity);
}

unsigned char ScrollBar::getOpacity() { return m_track->getOpacity(); }

const gx::gxColor3B& ScrollBar::getColor() { return kWhite; }

}  // namespace vorrak
