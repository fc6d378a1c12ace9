/*
 * Puts a dark cover with a round hole over the screen and a tooltip on top of it. init builds the
 * cover and its program, onEnter works out the hole and hands it to that program, and fadeIn sets
 * the flag that lets a finished touch close the whole thing. fadeOut then runs the fades and ends
 * the node.
 */
#include "hud/FullscreenTooltip.h"

#include <algorithm>
#include <cmath>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "data/ResourceManager.h"
#include "framework/core/GxActionSuicide.h"
#include "hud/TooltipNode.h"
#include "layers/GxLayerColor.h"
#include "shaders/GxGLProgram.h"
#include "solvane/gx/LambdaAction.h"

namespace vorrak {

namespace {
constexpr char kCoverProgram[] = "tutorial_tooltip";
constexpr float kTooltipFadeSeconds = 0.4f;
}  // namespace

FullscreenTooltip* FullscreenTooltip::create(TooltipNode* tooltip) {
  auto* state = new FullscreenTooltip(tooltip);
  return gx::gxCreated(state, state->init());
}

FullscreenTooltip::FullscreenTooltip(TooltipNode* tooltip) : m_tooltip(tooltip) { GX_SAFE_RETAIN(m_tooltip); }

FullscreenTooltip::~FullscreenTooltip() {
  GX_SAFE_RELEASE(m_tooltip);
  GX_SAFE_RELEASE(m_cover);
  GX_SAFE_RELEASE(m_shader);
}

bool FullscreenTooltip::init() {
  if (!util::UiState::init() || !m_tooltip) return false;
  ResourceManager* resources = ResourceManager::getInstance();
  m_shader = resources->getShaderProgram(kCoverProgram);
  if (m_shader) {
    // Take this reference before releaseShaderProgram below, because the cache gives up its own
    // there.
    m_shader->retain();
    m_highlightUniform = m_shader->getUniformLocationForName("highlight");
  }
  // Dropping the cached copy makes the next tooltip compile a program of its own.
  resources->releaseShaderProgram(kCoverProgram);
  const gx::GxSize size = getContentSize();
  m_cover = gx::GxLayerColor::create({0, 0, 0, 0}, size.width, size.height);
  m_cover->retain();
  if (m_shader) m_cover->setShaderProgram(m_shader);
  addChild(m_cover, -1);
  addChild(m_tooltip, 1);
  setTouchPriority(-100);
  setTouchMode(gx::kGxTouchesOneByOne);
  setTouchEnabled(true);
  setBlocksTouchesBelow(true);
  return true;
}

void FullscreenTooltip::onEnter() {
  gx::GxLayer::onEnter();
  const gx::GxRect target = m_tooltip->getTargetRect();
  // Half the larger side: a target 80 wide and 40 high gets a radius of 40, so its corners lie
  // just outside the hole.
  const float radius =
      0.5f * std::max(std::fabs(target.getMaxX() - target.getMinX()), std::fabs(target.getMaxY() - target.getMinY()));
  m_highlight = {(target.getMinX() + target.getMaxX()) / 2, (target.getMinY() + target.getMaxY()) / 2, radius, 0};
  // A location of -1 means the program has no such uniform. use() comes first because OpenGL sets
  // uniforms on the program in use.
  if (m_shader && m_highlightUniform >= 0) {
    m_shader->use();
    m_shader->setUniformLocationWith4f(m_highlightUniform, m_highlight[0], m_highlight[1], m_highlight[2], 0);
  }
}

void FullscreenTooltip::gxTouchEnded(gx::GxTouch* touch, gx::GxEvent* event) {
  if (m_closable) close();
}

void FullscreenTooltip::fadeIn() {
  m_cover->runAction(gx::GxSequence::createWithTwoActions(
      gx::GxFadeTo::create(kTooltipFadeSeconds, 192), solvane::LambdaAction::create([this] { m_closable = true; })));
  m_tooltip->show();
}

void FullscreenTooltip::fadeOut() {
  // Also drops a fade-in still running, together with its step that would set m_closable.
  m_cover->stopAllActions();
  m_cover->runAction(gx::GxFadeOut::create(kTooltipFadeSeconds));
  m_tooltip->close();
  // Waits as long as the cover's fade, so the node outlives it.
  runAction(
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(kTooltipFadeSeconds), zqutil::GxActionSuicide::create()));
}

}  // namespace vorrak
