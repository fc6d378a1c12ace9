/*
 * Draws a resource level as two stacked progress bars and previews how a pending change would
 * alter it. setValue moves both bars to the same fill and fades the rear one out, while
 * showPreview moves just one of them, so the gap between the two fills shows the gain or loss.
 * Both methods map values through displayedFill and share one action tag, which lets a preview
 * cancel an earlier fade or pulse. The margin should be set before either is called, because
 * neither redraws when it changes later.
 */
#include "hud/ResourceProgress.h"

#include <algorithm>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "gxextensions/GxProgressSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr float kPreviewFadeOut = 0.6f;
constexpr float kPulseHalf = 1.0f;
constexpr float kPulsePause = 0.1f;
constexpr int kBarZ = 3;
// Below the front bar, so the preview shows only where its fill reaches higher than the front one.
constexpr int kPreviewZ = 2;
// The preview bar's fade-out or pulse; its value animation has a tag of its own.
constexpr int kFadeTag = 453;

GxProgressSprite* createBar(const std::string& frameName) {
  GxProgressSprite* bar = GxProgressSprite::createWithFrame(frameName);
  if (!bar) return nullptr;
  bar->retain();
  bar->setAnimation(GxProgressSprite::kAnimatedWithFlash);
  bar->setMode(GxProgressSprite::kBottomUp);
  bar->setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  return bar;
}

// An unknown frame name leaves the bar with the frame it had.
void showFrame(GxProgressSprite* bar, const std::string& frameName) {
  if (gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str()))
    bar->setDisplayFrame(frame);
}

}  // namespace

ResourceProgress* ResourceProgress::create(const std::string& frameName, const std::string& lowerPreviewFrame,
                                           const std::string& higherPreviewFrame) {
  auto* progress = new ResourceProgress();
  return gx::gxCreated(progress, progress->init(frameName, lowerPreviewFrame, higherPreviewFrame));
}

ResourceProgress::~ResourceProgress() {
  GX_SAFE_RELEASE(m_bar);
  GX_SAFE_RELEASE(m_previewBar);
}

bool ResourceProgress::init(const std::string& frameName, const std::string& lowerPreviewFrame,
                            const std::string& higherPreviewFrame) {
  if (!gx::GxNode::init()) return false;
  m_frameName = frameName;
  m_lowerPreviewFrame = lowerPreviewFrame;
  m_higherPreviewFrame = higherPreviewFrame;
  m_bar = createBar(frameName);
  m_previewBar = createBar(lowerPreviewFrame);
  // When only one bar could be made, it stays in its member and the destructor releases it.
  if (!m_bar || !m_previewBar) return false;
  const gx::GxSize size = m_bar->getContentSize();
  setContentSize(size);
  for (GxProgressSprite* bar : {m_bar, m_previewBar}) bar->setPosition(gx::GxPoint(size.width / 2, size.height / 2));
  addChild(m_bar, kBarZ);
  addChild(m_previewBar, kPreviewZ);
  return true;
}

// With margin 0.1, a value of 0.25 gives 0.1 + 0.8 × 0.25 = 0.3, and anything from 0.9 up is drawn
// full.
float ResourceProgress::displayedFill(float value, float margin) {
  if (value >= 1 - margin) return 1;
  if (value <= 0) return 0;
  return margin + (1 - 2 * margin) * value;
}

void ResourceProgress::setAnimation(int animation) {
  m_bar->setAnimation(animation);
  m_previewBar->setAnimation(animation);
}

void ResourceProgress::setValue(float value) {
  m_value = value;
  // Ends a running pulse too, and comes before setProgress so that the new fill animation is not
  // stopped with it.
  m_previewBar->stopAllActions();
  const float fill = displayedFill(value, m_margin);
  m_bar->setProgress(fill);
  m_previewBar->setProgress(fill);
  gx::GxAction* fade = m_previewBar->runAction(gx::GxFadeOut::create(kPreviewFadeOut));
  fade->setTag(kFadeTag);
}

void ResourceProgress::showPreview(float value) {
  const float fill = displayedFill(value, m_margin);
  // Undoes the stretch of displayedFill: with margin 0.1, a drawn 0.3 becomes 0.2 / 0.8 = 0.25.
  // The clamp catches full and empty bars, which would give 1.125 and −0.125. The margin must stay
  // below 0.5, or the divisor reaches zero.
  const float current = std::clamp((m_bar->getCurrentValue() - m_margin) / (1 - 2 * m_margin), 0.0f, 1.0f);
  if (value >= current) {
    m_previewBar->setProgress(fill);
    showFrame(m_previewBar, m_higherPreviewFrame);
  } else {
    m_bar->setProgress(fill);
    showFrame(m_previewBar, m_lowerPreviewFrame);
  }
  m_previewValue = value;
  // A second preview replaces the pulse of the first instead of stacking on it.
  m_previewBar->stopActionByTag(kFadeTag);
  gx::GxAction* pulse = m_previewBar->runAction(gx::GxRepeatForever::create(gx::GxSequence::create(
      gx::GxEaseSineInOut::create(gx::GxFadeOut::create(kPulseHalf)),
      gx::GxEaseSineInOut::create(gx::GxFadeIn::create(kPulseHalf)), gx::GxDelayTime::create(kPulsePause), nullptr)));
  pulse->setTag(kFadeTag);
  m_previewBar->setVisible(true);
}

}  // namespace vorrak
