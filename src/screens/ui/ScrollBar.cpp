/*
 * Turns a finger's height on the track into a value from 0 to 1, and a value back into a knob
 * position. Changes from either side end in setKnobY, which clamps, stores the value and places
 * the knob; setValue only translates the value to a height first. Touches then report to the
 * delegate, while setValue stays silent, so an owner can move the knob to match its own scrolling
 * without being called back. The insets have to be known before the first setValue, because both
 * directions of the conversion use them.
 */
#include "ui/ScrollBar.h"

#include <algorithm>

#include "gxextensions/TouchTakeover.h"
#include "input/GxTouch.h"
#include "solvane/gx/StretchBox.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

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
  gx::GxSpriteFrame* trackPicture = frames->spriteFrameByName(trackFrame.c_str());
  solvane::StretchBox* track = solvane::StretchBox::create(
      trackPicture, gx::GxSize(trackPicture ? trackPicture->getRect().size.width : 0, size.height));
  track->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  track->setCascadeColorEnabled(true);
  track->setCascadeOpacityEnabled(true);
  track->setPosition(gx::GxPoint(size.width * 0.5f, size.height * 0.5f));
  addChild(track);
  setContentSize(size);

  gx::GxSpriteFrame* knobPicture = frames->spriteFrameByName(knobFrame.c_str());
  gx::GxSprite* knob = knobPicture ? gx::GxSprite::createWithSpriteFrame(knobPicture) : gx::GxSprite::create();
  knob->setPosition(gx::GxPoint(track->getContentSize().width * 0.5f, 0));
  knob->setCascadeColorEnabled(true);
  knob->setCascadeOpacityEnabled(true);
  setParts(track, knob);
  // Half the knob's height at each end keeps the whole knob on the track. With a track of 200 and
  // a knob of 40 the centre runs from 20 to 180, and a value of 0.25 puts it at 60.
  m_topInset = m_bottomInset = m_knob->getContentSize().height * 0.5f;
  setValue(1);
  return true;
}

float ScrollBar::trackHeight() const { return m_track->getContentSize().height; }

void ScrollBar::setValue(float value) {
  setKnobY(m_topInset + (trackHeight() - m_topInset - m_bottomInset) * value);
}

void ScrollBar::setKnobY(float y) {
  const float range = trackHeight() - m_topInset - m_bottomInset;
  // A knob as tall as the track has nowhere to go and keeps its value.
  if (range > 0) m_value = std::clamp((y - m_topInset) / range, 0.0f, 1.0f);
  // Without any range the knob rests at the bottom inset whatever the value is.
  m_knob->setPositionY(m_topInset + std::max(range, 0.0f) * m_value);
}

void ScrollBar::reportChange() {
  if (m_delegate) m_delegate->onScrollBarMoved(this);
}

// Takes the knob's present position as the input, so a knob that was moved directly is clamped to
// the track and the value follows it.
void ScrollBar::reapplyKnob() { setKnobY(m_knob->getPositionY()); }

void ScrollBar::moveValueBy(float delta) { setValue(std::clamp(m_value + delta, 0.0f, 1.0f)); }

bool ScrollBar::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  if (!isVisible()) return false;
  const gx::GxPoint point = convertToNodeSpace(touch->getLocation());
  const gx::GxSize& size = getContentSize();
  if (point.x < 0 || point.y < 0 || point.x > size.width || point.y > size.height) return false;
  m_dragging = true;
  // A list or a button under the finger lets go.
  cancelTouchForOthers(touch);
  setKnobY(point.y);
  reportChange();
  return true;
}

void ScrollBar::gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) {
  const float y = convertToNodeSpace(touch->getLocation()).y;
  // A move beyond either end is dropped, not clamped, so the knob stays at the last height that
  // was seen inside the bar.
  if (y < 0 || y > getContentSize().height) return;
  setKnobY(y);
  reportChange();
}

void ScrollBar::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  m_dragging = false;
  if (m_delegate) m_delegate->onScrollBarReleased(this);
}

// A cancelled touch has to end the drag too; if isDragging stayed true, ScrollMenu would no longer
// let the knob follow its content.
void ScrollBar::gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) { gxTouchEnded(touch, event); }

}  // namespace vorrak
