/*
 * Draws a count as two pips whose opacity carries the state. setCount stores the count and fades
 * each pip to match, showPreview adds endless blinks on top, and the next setCount stops them.
 * Alternative mode swaps the frame and holds the pips at full opacity, while the stored count
 * keeps changing underneath.
 */
#include "hud/ActionPointDisplay.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr int kPips = 2;
constexpr float kPipFade = 0.4f;
constexpr float kBlinkHalf = 1.0f;
constexpr float kDisplayFade = 0.5f;

gx::GxSpriteFrame* frameNamed(const std::string& name) {
  return gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
}

gx::GxActionInterval* blink(bool fromHidden) {
  gx::GxActionInterval* in = gx::GxEaseSineInOut::create(gx::GxFadeIn::create(kBlinkHalf));
  gx::GxActionInterval* out = gx::GxEaseSineInOut::create(gx::GxFadeOut::create(kBlinkHalf));
  // The blink starts with the fade that changes what is seen: a hidden pip first appears, a shown
  // one first vanishes. One cycle takes 2 s.
  return gx::GxRepeatForever::create(fromHidden ? gx::GxSequence::createWithTwoActions(in, out)
                                                : gx::GxSequence::createWithTwoActions(out, in));
}

}  // namespace

ActionPointDisplay* ActionPointDisplay::create(const std::string& pipFrame, const std::string& alternativeFrame,
                                               float spacing) {
  auto* display = new ActionPointDisplay();
  if (!display->init(pipFrame, alternativeFrame, spacing)) {
    delete display;
    return nullptr;
  }
  return gx::gxAutorelease(display);
}

bool ActionPointDisplay::init(const std::string& pipFrame, const std::string& alternativeFrame, float spacing) {
  if (!gx::GxNodeRGBA::init()) return false;
  m_pipFrame = pipFrame;
  m_alternativeFrame = alternativeFrame;
  m_spacing = spacing;
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  gx::GxSpriteFrame* frame = frameNamed(pipFrame);
  for (int i = 0; i < kPips; ++i) {
    // Without the frame, empty sprites stand in, so there are always kPips children to index.
    gx::GxSprite* pip = frame ? gx::GxSprite::createWithSpriteFrame(frame) : gx::GxSprite::create();
    pip->setAnchorPoint(gx::GxPoint(0, 0));
    pip->setPosition(gx::GxPoint(static_cast<float>(i) * (pip->getContentSize().width + spacing), 0));
    pip->setCascadeOpacityEnabled(true);
    pip->setCascadeColorEnabled(true);
    addChild(pip);
    m_pips.push_back(pip);
  }
  const gx::GxSize pipSize = m_pips.front()->getContentSize();
  // The spacing is not part of the size: pips 20 wide with spacing 4 sit at x 0 and 24, and the
  // width is 40.
  setContentSize(gx::GxSize(kPips * pipSize.width, pipSize.height));
  return true;
}

void ActionPointDisplay::setCount(int count) {
  // Stored before the mode check and unclamped, so getCount returns exactly what was passed.
  m_count = count;
  if (m_alternativeMode) return;
  const int shown = std::clamp(count, 0, kPips);
  for (int i = 0; i < kPips; ++i) {
    gx::GxSprite* pip = m_pips[static_cast<size_t>(i)];
    // Ends a running fade or blink, which could otherwise leave the pip at a halfway opacity; the
    // fade below then starts from there.
    pip->stopAllActions();
    const unsigned char target = i < shown ? 255 : 0;
    if (pip->getOpacity() != target) pip->runAction(gx::GxFadeTo::create(kPipFade, target));
  }
}

void ActionPointDisplay::showPreview(int count) {
  if (m_alternativeMode) return;
  for (int i = 0; i < kPips; ++i) {
    gx::GxSprite* pip = m_pips[static_cast<size_t>(i)];
    // The count is compared as the resulting number of points. With 2 held and a preview of 1,
    // only pip 1 blinks out; with 0 held, pip 0 blinks in; equal counts blink nothing.
    if (i < count && i >= m_count) {
      pip->runAction(blink(true));
    } else if (i >= count && i < m_count) {
      pip->runAction(blink(false));
    }
  }
}

void ActionPointDisplay::fadeIn() {
  stopAllActions();
  runAction(gx::GxFadeTo::create(kDisplayFade, 255));
}

void ActionPointDisplay::fadeOut() {
  stopAllActions();
  runAction(gx::GxFadeTo::create(kDisplayFade, 0));
}

void ActionPointDisplay::setAlternativeMode(bool on) {
  if (m_alternativeMode == on) return;
  m_alternativeMode = on;
  const std::string& name = on ? m_alternativeFrame : m_pipFrame;
  gx::GxSpriteFrame* frame = name.empty() ? nullptr : frameNamed(name);
  // With an empty name the mode has still changed, but the pips keep their frame, opacity and
  // actions.
  if (name.empty()) return;
  for (gx::GxSprite* pip : m_pips) {
    pip->setVisible(true);
    pip->stopAllActions();
    // Both switches leave every pip opaque; after returning to normal mode, the next setCount
    // applies the count again.
    pip->setOpacity(255);
    if (frame) pip->setDisplayFrame(frame);
  }
}

}  // namespace vorrak
