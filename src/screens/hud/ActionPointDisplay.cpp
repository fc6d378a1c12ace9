#include "hud/ActionPointDisplay.h"

#include <algorithm>
#include <utility>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

gx::GxAction* blink(bool gaining) {
  gx::GxActionInterval* in = gx::GxEaseSineInOut::create(gx::GxFadeIn::create(1));
  gx::GxActionInterval* out = gx::GxEaseSineInOut::create(gx::GxFadeOut::create(1));
  return gx::GxRepeatForever::create(gaining ? gx::GxSequence::createWithTwoActions(in, out)
                                             : gx::GxSequence::createWithTwoActions(out, in));
}

}  // namespace

ActionPointDisplay::ActionPointDisplay(std::string pipFrame, std::string alternativeFrame, float spacing)
    : m_pipFrame(std::move(pipFrame)), m_alternativeFrame(std::move(alternativeFrame)), m_spacing(spacing) {}

ActionPointDisplay* ActionPointDisplay::create(const std::string& pipFrame, const std::string& alternativeFrame,
                                               float spacing) {
  auto* display = new ActionPointDisplay(pipFrame, alternativeFrame, spacing);
  return gx::gxCreated(display, display->init());
}

bool ActionPointDisplay::init() {
  if (!gx::GxNodeRGBA::init()) return false;
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  for (int i = 0; i < kPipCount; ++i) {
    gx::GxSprite* pip = gx::GxSprite::createWithSpriteFrameName(m_pipFrame.c_str());
    if (!pip) pip = gx::GxSprite::create();
    pip->setAnchorPoint({0, 0});
    pip->setPosition({static_cast<float>(i) * (pip->getContentSize().width + m_spacing), 0});
    pip->setCascadeOpacityEnabled(true);
    pip->setCascadeColorEnabled(true);
    addChild(pip);
    m_pips[static_cast<size_t>(i)] = pip;
  }
  const gx::GxSize pipSize = m_pips[0]->getContentSize();
  setContentSize({2 * pipSize.width, pipSize.height});
  return true;
}

void ActionPointDisplay::setCount(int count) {
  m_count = count;
  if (m_alternativeMode) return;
  const int shown = std::clamp(count, 0, kPipCount);
  for (int i = 0; i < kPipCount; ++i) {
    gx::GxSprite* pip = m_pips[static_cast<size_t>(i)];
    pip->stopAllActions();
    const unsigned char target = i < shown ? 255 : 0;
    if (pip->getOpacity() != target) pip->runAction(gx::GxFadeTo::create(0.4f, target));
  }
}

void ActionPointDisplay::showPreview(int count) {
  if (m_alternativeMode) return;
  for (int i = 0; i < kPipCount; ++i) {
    const bool gained = i < count && i >= m_count;
    const bool spent = i >= count && i < m_count;
    if (gained || spent) m_pips[static_cast<size_t>(i)]->runAction(blink(gained));
  }
}

void ActionPointDisplay::fadeIn() {
  stopAllActions();
  runAction(gx::GxFadeTo::create(0.5f, 255));
}

void ActionPointDisplay::fadeOut() {
  stopAllActions();
  runAction(gx::GxFadeTo::create(0.5f, 0));
}

void ActionPointDisplay::setAlternativeMode(bool on) {
  if (on == m_alternativeMode) return;
  m_alternativeMode = on;
  const std::string& name = on ? m_alternativeFrame : m_pipFrame;
  if (name.empty()) return;
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name.c_str());
  for (gx::GxSprite* pip : m_pips) {
    pip->setVisible(true);
    pip->stopAllActions();
    pip->setOpacity(255);
    if (frame) pip->setDisplayFrame(frame);
  }
}

}  // namespace vorrak
