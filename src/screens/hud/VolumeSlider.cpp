/*
 * Turns a touch, a controller step or a plain value into one stored fraction from 0 to 1, and
 * draws it as a knob on a track. Each of these routes ends in the virtual setKnobPosition, which
 * converts the x to a fraction and hands it to applyFraction, the one place that changes m_value.
 * StepSlider therefore only has to override setKnobPosition to make them all snap. The delegate
 * hears of a change through reportChange, which the touch handlers call themselves; setValue does
 * not.
 */
#include "hud/VolumeSlider.h"

#include <algorithm>
#include <cmath>

#include "gxextensions/GxProgressSprite.h"
#include "gxextensions/TouchTakeover.h"
#include "input/GxTouch.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/UiFunctions.h"

namespace vorrak {

namespace {

constexpr const char* kFrameName = "ingame_menu_scrollbar_frame";
constexpr const char* kFillName = "ingame_menu_scrollbar_red";
// The slider is taller than its track, so a finger finds it easily.
constexpr float kTouchHeightFactor = 1.7f;

}  // namespace

VolumeSlider* VolumeSlider::create(const std::string& iconName, const std::string& trackName, float value) {
  auto* slider = new VolumeSlider();
  return gx::gxCreated(slider, slider->initWithNames(iconName, trackName, value));
}

bool VolumeSlider::initWithNames(const std::string& iconName, const std::string& trackName, float value) {
  if (!GxNodeRGBA::init()) return false;
  m_iconName = iconName;
  gx::GxSprite* trackSprite = spriteOrEmpty(trackName);
  const gx::GxSize track = trackSprite->getContentSize();
  const gx::GxSize size(track.width, track.height * kTouchHeightFactor);
  trackSprite->setAnchorPoint(gx::GxPoint(0, 0.5f));
  trackSprite->setPosition(gx::GxPoint(0, size.height * 0.5f));
  addChild(trackSprite);
  gx::GxSprite* knob = spriteOrEmpty(iconName);
  knob->setPosition(gx::GxPoint(track.width * 0.5f, track.height * 0.4f));
  setParts(trackSprite, knob);
  setContentSize(size);
  setAnchorPoint(gx::GxPoint(0.5f, 0.5f));

  // In the track's own coordinates, not the taller slider's: the frame and the fill are its
  // children, with the frame at order 1 to cover the fill at 0.
  const gx::GxPoint centre(track.width * 0.5f, track.height * 0.5f);
  gx::GxSprite* frame = spriteOrEmpty(kFrameName);
  frame->setPosition(centre);
  m_track->addChild(frame, 1);
  m_fill = GxProgressSprite::createWithFrame(kFillName);
  if (m_fill) {
    m_fill->setPosition(centre);
    m_fill->setMode(GxProgressSprite::kLeftToRight);
    m_track->addChild(m_fill, 0);
  }
  if (trackName != kFilledTrack) {
    frame->setVisible(false);
    if (m_fill) m_fill->setVisible(false);
  }

  // Half a knob at either end keeps it wholly on the track: with a track of 200 and a knob of 40
  // the centre runs from 20 to 180, and x = 100 gives (100 - 20) / 160 = 0.5.
  m_leftInset = m_rightInset = m_knob->getContentSize().width * 0.5f;
  setValue(value);
  return true;
}

float VolumeSlider::range() const { return m_track->getContentSize().width - m_leftInset - m_rightInset; }

float VolumeSlider::fractionAt(float x) const {
  // A knob as wide as the track has no travel: it stays where its value puts it.
  return range() > 0 ? (x - m_leftInset) / range() : m_value;
}

void VolumeSlider::setValue(float value) { setKnobPosition(m_leftInset + range() * value); }

void VolumeSlider::setKnobPosition(float x) { applyFraction(fractionAt(x)); }

void VolumeSlider::applyFraction(float fraction) {
  m_value = std::clamp(fraction, 0.0f, 1.0f);
  m_knob->setPositionX(m_leftInset + std::max(range(), 0.0f) * m_value);
  if (m_fill) m_fill->setProgress(fraction);
}

void VolumeSlider::reportChange() {
  if (m_delegate) m_delegate->onVolumeChanged(this);
}

void VolumeSlider::reapplyKnob() { setKnobPosition(m_knob->getPositionX()); }

void VolumeSlider::moveValueBy(float delta) {
  setKnobPosition(m_leftInset + range() * std::clamp(m_value + delta, 0.0f, 1.0f));
}

bool VolumeSlider::gxTouchBegan(gx::GxTouch* touch, gx::GxEvent* event) {
  if (!isVisible() || !isClickable()) return false;
  const gx::GxPoint point = convertToNodeSpace(touch->getLocation());
  const gx::GxSize& size = getContentSize();
  if (point.x < 0 || point.y < 0 || point.x > size.width || point.y > size.height) return false;
  cancelTouchForOthers(touch);
  // The track starts at the slider's x = 0, so the touch's x also holds in the track.
  setKnobPosition(point.x);
  reportChange();
  return true;
}

void VolumeSlider::gxTouchMoved(gx::GxTouch* touch, gx::GxEvent* event) {
  const float x = convertToNodeSpace(touch->getLocation()).x;
  if (!isClickable() || x < 0 || x > getContentSize().width) return;
  setKnobPosition(x);
  reportChange();
}

void VolumeSlider::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  if (m_delegate) m_delegate->onVolumeChangeEnded(this);
}

void VolumeSlider::gxTouchCancelled(gx::GxTouch* touch, gx::GxEvent* event) { gxTouchEnded(touch, event); }

StepSlider* StepSlider::create(int steps, const std::string& iconName, const std::string& trackName, float value) {
  // One step has no spacing to snap to.
  if (steps < 2) return nullptr;
  auto* slider = new StepSlider();
  // Set before the init, whose setValue already snaps by it: with 3 steps a value of 0.6 goes to
  // 0.5, but with the default of 2 it would go to 1.
  slider->m_steps = steps;
  return gx::gxCreated(slider, slider->initWithNames(iconName, trackName, value));
}

void StepSlider::setKnobPosition(float x) {
  // With 3 steps there are 2 intervals: 0.7 becomes 1.4, rounds to 1 and gives 0.5, while 0.8
  // becomes 1.6 and gives 1. A moveValueBy of less than half an interval rounds back to where it
  // was.
  const float intervals = static_cast<float>(m_steps - 1);
  applyFraction(std::round(fractionAt(x) * intervals) / intervals);
}

}  // namespace vorrak
