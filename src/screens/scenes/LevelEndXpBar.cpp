/*
 * Shows experience as a bar whose fill slides through a clip, with a sound while it counts and a
 * flash when it stops. LevelEndXpBarSetProgress animates it: on start it notes the bar's current
 * progress and begins the count-up, each update moves the fill, and reaching the end stops the
 * count. The counting flag keeps start and stop paired, so repeated calls to either have no
 * further effect.
 */
#include "scenes/LevelEndXpBar.h"

#include <algorithm>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "data/ResourceManager.h"
#include "framework/core/audio/AudioPlayer.h"
#include "framework/core/audio/SoundEngine.h"
#include "scenes/UiSound.h"
#include "shaders/GxGLProgram.h"
#include "solvane/gx/ScissorNode.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace vorrak {

namespace {

constexpr float kXpBarFlashSeconds = 1.0f;

// Falls back to an empty sprite, so that the bar's parts exist and can be used without null checks
// even when a frame is missing.
gx::GxSprite* xpBarSprite(gx::GxSpriteFrame* frame) {
  gx::GxSprite* sprite = frame ? gx::GxSprite::createWithSpriteFrame(frame) : nullptr;
  return sprite ? sprite : gx::GxSprite::create();
}

}  // namespace

LevelEndXpBar* LevelEndXpBar::create() {
  auto* bar = new LevelEndXpBar();
  return gx::gxCreated(bar, bar->init());
}

LevelEndXpBar::~LevelEndXpBar() {
  // A bar that leaves while counting takes its sound with it; a purged engine stopped it already.
  if (m_countUpSound && zqutil::SoundEngine::existingInstance()) m_countUpSound->stop();
  GX_SAFE_RELEASE(m_countUpSound);
  GX_SAFE_RELEASE(m_fill);
  GX_SAFE_RELEASE(m_clip);
}

bool LevelEndXpBar::init() {
  if (!GxNode::init()) return false;
  gx::GxSpriteFrameCache* cache = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  gx::GxSpriteFrame* backgroundFrame = cache->spriteFrameByName("xp_bar_bg");
  gx::GxSpriteFrame* fillFrame = cache->spriteFrameByName("xp_bar");
  // The fill's untrimmed size is the size of the whole bar: it sets the clip, the centring of the
  // background and, at the end, the content size.
  const gx::GxSize size = fillFrame ? fillFrame->getOriginalSize() : gx::GxSize();

  gx::GxSprite* background = xpBarSprite(backgroundFrame);
  const gx::GxSize backgroundSize = backgroundFrame ? backgroundFrame->getOriginalSize() : gx::GxSize();
  background->setAnchorPoint(gx::GxPoint(0, 0));
  // Centres the background on the bar whichever is larger: a background 220 wide behind a bar 200
  // wide starts at -10.
  background->setPosition(
      gx::GxPoint((size.width - backgroundSize.width) / 2, (size.height - backgroundSize.height) / 2));
  addChild(background, -2);

  m_clip = solvane::ScissorNode::create(size);
  if (!m_clip) return false;
  m_clip->retain();
  addChild(m_clip, -1);

  m_fill = xpBarSprite(fillFrame);
  m_fill->retain();
  // Anchored by its right edge, the fill is positioned by the point it has reached, and the clip
  // hides what sticks out to the left.
  m_fill->setAnchorPoint(gx::GxPoint(1, 0.5f));
  // Half the bar's height, which is still 0 here: the first progress sets the height.
  m_fill->setPosition(gx::GxPoint(0, getContentSize().height / 2));
  m_clip->addChild(m_fill);
  if (gx::GxGLProgram* pulse = ResourceManager::getInstance()->getShaderProgram("pulse_vert", false)) {
    m_fill->setShaderProgram(pulse);
    const GLint area = pulse->getUniformLocationForName("area_size");
    if (area != -1) {
      const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
      // A uniform is written to the program in use, so the program must be made current first. A
      // location of -1 means that it has no such uniform.
      pulse->use();
      pulse->setUniformLocationWith2f(area, window.width, window.height);
    }
  }
  setContentSize(size);
  return true;
}

void LevelEndXpBar::onEnter() {
  GxNode::onEnter();
  scheduleUpdate();
}

void LevelEndXpBar::onExit() {
  GxNode::onExit();
  unscheduleUpdate();
}

void LevelEndXpBar::setProgress(float progress) {
  progress = std::clamp(progress, 0.0f, 1.0f);
  const gx::GxSize& size = getContentSize();
  m_fill->setPosition(gx::GxPoint(size.width * progress, size.height / 2));
  // Past the middle the fill is stretched so that its left edge stays half a bar outside the clip.
  // At 0.25 the scale is 1 and the fill spans -0.75 to 0.25 of the width; at 0.8 the scale is 1.3
  // and it spans -0.5 to 0.8.
  m_fill->setScaleX(std::max(progress + 0.5f, 1.0f));
  m_progress = progress;
}

void LevelEndXpBar::startCountUp() {
  if (m_counting) return;
  m_fill->stopAllActions();
  m_counting = true;
  if (m_countUpSound) return;
  m_countUpSound = createUiSoundPlayer("menu/sfx_rewscreen_countup_xp");
  // The sound is optional: without a player the bar still counts, and stopCountUp() still ends the
  // count.
  if (!m_countUpSound) return;
  m_countUpSound->retain();
  m_countUpSound->play();
}

void LevelEndXpBar::stopCountUp() {
  // The action may report its end more than once; without this check each report would restart the
  // flash.
  if (!m_counting) return;
  m_counting = false;
  m_fill->stopAllActions();
  m_fill->setOpacity(0);
  m_fill->runAction(gx::GxFadeIn::create(kXpBarFlashSeconds));
  if (!m_countUpSound) return;
  m_countUpSound->stop();
  GX_SAFE_RELEASE_NULL(m_countUpSound);
}

LevelEndXpBarSetProgress* LevelEndXpBarSetProgress::create(float duration, float endProgress) {
  auto* action = new LevelEndXpBarSetProgress();
  action->initWithDuration(duration);
  action->m_endProgress = endProgress;
  return gx::gxAutorelease(action);
}

void LevelEndXpBarSetProgress::startWithTarget(gx::GxNode* target) {
  GxActionInterval::startWithTarget(target);
  auto* bar = dynamic_cast<LevelEndXpBar*>(target);
  if (!bar) return;
  // Read at the start rather than on creation, so an action queued behind another continues from
  // where that one left the bar.
  m_startProgress = bar->getProgress();
  bar->startCountUp();
}

void LevelEndXpBarSetProgress::update(float t) {
  auto* bar = dynamic_cast<LevelEndXpBar*>(getTarget());
  if (!bar) return;
  // Linear between both ends: from 0.2 to 0.8, t = 0.5 gives 0.5. An end outside 0..1 is clamped
  // by the bar.
  bar->setProgress(m_startProgress + (m_endProgress - m_startProgress) * t);
  if (t >= 1) bar->stopCountUp();
}

}  // namespace vorrak
