/*
 * Draws a sprite cut down to a fraction of its frame, as a bar that can glide to a new value. The
 * full quad stays in the base sprite's m_quad; a cut copy, m_fillQuad, is what gets drawn, so
 * whatever changes the base quad must be followed by rebuildQuad(). An animation only writes
 * m_currentValue, and the per-frame update notices the difference from m_drawnValue and cuts the
 * quad again. While the tint is black the bar can be queued with the plain sprite program,
 * otherwise it is drawn at once with its own program.
 */
#include "gxextensions/GxProgressSprite.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "base/GxLog.h"
#include "data/ResourceManager.h"
#include "framework/core/GxActionChangeValueOverTime.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLError.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxQuadBatch.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"

namespace vorrak {

namespace {

constexpr const char* kGlowShader = "glow_resourcebar";
constexpr const char* kSourceFile = "GxProgressSprite.cpp";
const gx::gxColor3B kUntinted = {0, 0, 0};
const gx::gxColor3B kFlashRed = {192, 0, 0};
constexpr float kValueSeconds = 0.6f;
constexpr float kFlashSeconds = 0.15f;

// `moving` slides towards `fixed` so that fraction of the edge pair's distance remains.
void pull(gx::gxV3F_C4B_T2F& moving, const gx::gxV3F_C4B_T2F& fixed, float fraction) {
  // With the fixed corner at x = 10, the moving one at 110 and a fraction of 0.25, the moving
  // corner lands at 35. Texture coordinates shrink by the same fraction, so the picture is cut off
  // and not squeezed.
  moving.vertices.x = fixed.vertices.x + (moving.vertices.x - fixed.vertices.x) * fraction;
  moving.vertices.y = fixed.vertices.y + (moving.vertices.y - fixed.vertices.y) * fraction;
  moving.texCoords.u = fixed.texCoords.u + (moving.texCoords.u - fixed.texCoords.u) * fraction;
  moving.texCoords.v = fixed.texCoords.v + (moving.texCoords.v - fixed.texCoords.v) * fraction;
}

}  // namespace

GxProgressSprite* GxProgressSprite::createWithFrame(const std::string& frameName) {
  gx::GxSpriteFrame* frame = gx::GxSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName.c_str());
  if (!frame) return nullptr;
  auto* sprite = new GxProgressSprite();
  return gx::gxCreated(sprite, sprite->initWithSpriteFrame(frame));
}

// An unknown mode returns the full quad whatever the fraction. The fraction is not clamped here;
// setProgress() keeps it within 0..1.
gx::gxV3F_C4B_T2F_Quad GxProgressSprite::fillQuad(const gx::gxV3F_C4B_T2F_Quad& full, int mode, float fraction) {
  gx::gxV3F_C4B_T2F_Quad quad = full;
  switch (mode) {
    case kLeftToRight:
      // The two right corners move towards the left ones; at 0 they coincide and the quad has no
      // area. The other modes do the same with another edge.
      pull(quad.tr, full.tl, fraction);
      pull(quad.br, full.bl, fraction);
      break;
    case kRightToLeft:
      pull(quad.tl, full.tr, fraction);
      pull(quad.bl, full.br, fraction);
      break;
    case kBottomUp:
      pull(quad.tl, full.bl, fraction);
      pull(quad.tr, full.br, fraction);
      break;
    case kTopDown:
      pull(quad.bl, full.tl, fraction);
      pull(quad.br, full.tr, fraction);
      break;
    default:
      break;
  }
  return quad;
}

GxProgressSprite::~GxProgressSprite() {
  GX_SAFE_RELEASE(m_plainProgram);
  GX_SAFE_RELEASE(m_glowProgram);
}

bool GxProgressSprite::initWithSpriteFrame(gx::GxSpriteFrame* frame) {
  if (!GxSprite::initWithSpriteFrame(frame)) return false;
  // Without the glow shader the bar still draws, only its flash shows no tint.
  if (gx::GxGLProgram* glow = ResourceManager::getInstance()->getShaderProgram(kGlowShader)) {
    GX_SAFE_RELEASE(m_plainProgram);
    GX_SAFE_RELEASE(m_glowProgram);
    // Only the engine's textured, coloured program draws what the untinted glow draws.
    gx::GxGLProgram* plain = getShaderProgram();
    if (plain == gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureColor)) {
      m_plainProgram = plain;
    }
    m_glowProgram = glow;
    GX_SAFE_RETAIN(m_plainProgram);
    GX_SAFE_RETAIN(m_glowProgram);
    // Comes after the plain program was read, because from here on getShaderProgram() returns the
    // glow program.
    setShaderProgram(glow);
  }
  setColor(kUntinted);
  rebuildQuad();
  return true;
}

void GxProgressSprite::setMode(int mode) {
  m_mode = mode;
  rebuildQuad();
}

void GxProgressSprite::setProgress(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  // Only a bar at rest on this value returns here. The same target set during a run goes on and
  // starts a fresh run from the value reached so far.
  if (value == m_targetValue && m_currentValue == m_targetValue) return;
  stopActionByTag(kAnimationTag);
  // The stopped action may have been in the middle of a flash, which would leave the bar partly
  // red.
  setColor(kUntinted);
  if (m_animation == kAnimated || m_animation == kAnimatedWithFlash) {
    // A running animation is completed at once; the new one starts from its target.
    if (m_targetValue != value) m_currentValue = m_targetValue;
    // The action gets the address of m_currentValue and changes it in place, without calling the
    // sprite; update() picks the change up.
    gx::GxFiniteTimeAction* action = gx::GxEaseSineIn::create(
        zqutil::GxActionChangeValueOverTime<float>::create(&m_currentValue, value, kValueSeconds));
    // Compares with the old target, so m_targetValue may only be overwritten further down. The
    // parts run one after another: 0.15 s to red, 0.6 s of value change while red, 0.15 s back to
    // black, 0.9 s in all.
    if (m_animation == kAnimatedWithFlash && value > m_targetValue) {
      action = gx::GxSequence::create(
          gx::GxEaseSineOut::create(gx::GxTintTo::create(kFlashSeconds, kFlashRed.r, kFlashRed.g, kFlashRed.b)),
          action, gx::GxEaseSineIn::create(gx::GxTintTo::create(kFlashSeconds, kUntinted.r, kUntinted.g, kUntinted.b)),
          nullptr);
    }
    // The tag goes on the outermost action, so stopping by tag ends the flash together with the
    // value change.
    action->setTag(kAnimationTag);
    runAction(action);
    m_targetValue = value;
  } else {
    m_targetValue = m_currentValue = value;
  }
  rebuildQuad();
}

void GxProgressSprite::setDisplayFrame(gx::GxSpriteFrame* frame) {
  GxSprite::setDisplayFrame(frame);
  rebuildQuad();
}

void GxProgressSprite::setColor(const gx::gxColor3B& color) {
  // The corner colours are part of the copied quad, so without a rebuild the bar would keep
  // drawing the old ones. The opacity and displayed colour overrides rebuild for the same reason.
  GxSprite::setColor(color);
  rebuildQuad();
}

void GxProgressSprite::setOpacity(unsigned char opacity) {
  GxSprite::setOpacity(opacity);
  rebuildQuad();
}

void GxProgressSprite::updateDisplayedOpacity(unsigned char parentOpacity) {
  GxSprite::updateDisplayedOpacity(parentOpacity);
  rebuildQuad();
}

void GxProgressSprite::updateDisplayedColor(const gx::gxColor3B& parentColor) {
  GxSprite::updateDisplayedColor(parentColor);
  rebuildQuad();
}

void GxProgressSprite::onEnter() {
  GxSprite::onEnter();
  scheduleUpdate();
}

void GxProgressSprite::onExit() {
  unscheduleUpdate();
  GxSprite::onExit();
}

void GxProgressSprite::update(float dt) {
  // Exact comparison is enough, as m_drawnValue is a plain copy of the value last used.
  if (m_currentValue == m_drawnValue) return;
  rebuildQuad();
}

void GxProgressSprite::rebuildQuad() {
  m_fillQuad = fillQuad(m_quad, m_mode, m_currentValue);
  m_drawnValue = m_currentValue;
}

void GxProgressSprite::draw() {
  gx::glStateEnable(m_glServerState);
  GX_ASSERT(m_shaderProgram, "No shader program set for this node");
  if (!m_shaderProgram) return;
  // Untinted (black), the glow adds nothing and leaves the picture times the opacity: what the
  // sprite program draws with the opacity as its colour. So drawn, the bar joins the sprites
  // around it (its socket and pips share its sheet) in one draw.
  const gx::gxColor4B& tint = m_fillQuad.tl.colors;
  if (m_shaderProgram == m_glowProgram && m_plainProgram && tint.r == 0 && tint.g == 0 && tint.b == 0) {
    gx::gxV3F_C4B_T2F_Quad plain = m_fillQuad;
    // An opacity of 128 gives the colour (128, 128, 128, 128), which scales colour and alpha
    // alike, as premultiplied blending needs.
    const gx::gxColor4B opacity = {tint.a, tint.a, tint.a, tint.a};
    plain.tl.colors = plain.bl.colors = plain.tr.colors = plain.br.colors = opacity;
    // When the quad is not accepted, the code below draws it with the glow program.
    if (gx::gxQueueQuad(m_plainProgram, m_texture ? m_texture->getName() : 0, m_blendFunc.src, m_blendFunc.dst,
                        plain)) {
      return;
    }
  }
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  // Other drawing relies on the premultiplied blend function being set, so a different one is
  // applied just for this draw and put back after it.
  const bool ownBlend = m_blendFunc.src != GL_ONE || m_blendFunc.dst != GL_ONE_MINUS_SRC_ALPHA;
  if (ownBlend) gx::glStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  gx::glStateBindTexture2D(m_texture ? m_texture->getName() : 0);
  gx::glStateEnableVertexAttribs(gx::kGxVertexAttribFlag_PosColorTex);

  const auto stride = static_cast<GLsizei>(sizeof(gx::gxV3F_C4B_T2F));
  // The attributes are read straight from the member's memory, starting at the top left corner, so
  // the order of the corners in the quad struct is the order of the triangle strip.
  const auto* base = reinterpret_cast<const char*>(&m_fillQuad.tl);
  glVertexAttribPointer(gx::kGxVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(gx::gxV3F_C4B_T2F, vertices));
  glVertexAttribPointer(gx::kGxVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        base + offsetof(gx::gxV3F_C4B_T2F, colors));
  glVertexAttribPointer(gx::kGxVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                        base + offsetof(gx::gxV3F_C4B_T2F, texCoords));
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  if (ownBlend) gx::glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gx::gxCheckGLError(kSourceFile, "draw", __LINE__);
  ++gx::g_numberOfDraws;
}

}  // namespace vorrak
