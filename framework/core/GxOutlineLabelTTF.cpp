/*
 * Draws a label from two sprites, one with the plain text and one with the text rendered with an
 * outline. setString() does the rendering, so the init methods store font, size, box and outline
 * width before calling it. Both sprites are retained members, not children of the node, so draw()
 * draws them by hand, and colour and opacity calls are passed on to them. Either pointer can be
 * null, when rendering fails or no outline is wanted, and the methods check for that.
 */
#include "framework/core/GxOutlineLabelTTF.h"

#include "GxDirector.h"
#include "math/mxMatrixStack.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSprite.h"
#include "textures/GxTexture2D.h"

namespace zqutil {

namespace {
const gx::gxColor3B kBlack = {0, 0, 0};
}  // namespace

GxOutlineLabelTTF::~GxOutlineLabelTTF() {
  GX_SAFE_RELEASE(m_textSprite);
  GX_SAFE_RELEASE(m_outlineSprite);
}

GxOutlineLabelTTF* GxOutlineLabelTTF::create(const char* text, const gx::GxSize& dimensions, int alignment,
                                             const char* fontName, int outlineSize, float fontSize) {
  auto* label = new GxOutlineLabelTTF();
  return gx::gxCreated(label, label->initWithString(text, dimensions, alignment, fontName, outlineSize, fontSize));
}

GxOutlineLabelTTF* GxOutlineLabelTTF::create(const char* text, const char* fontName, int outlineSize,
                                             float fontSize) {
  auto* label = new GxOutlineLabelTTF();
  return gx::gxCreated(label, label->initWithString(text, fontName, outlineSize, fontSize));
}

bool GxOutlineLabelTTF::initWithString(const char* text, const gx::GxSize& dimensions, int alignment,
                                       const char* fontName, int outlineSize, float fontSize) {
  const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
  // The box is kept in pixels, as the font size is: 100 points at scale 2 become 200. It is stored
  // before the shorter overload runs, because that one already renders.
  m_dimensions = gx::GxSize(dimensions.width * scale, dimensions.height * scale);
  m_alignment = alignment;
  return initWithString(text, fontName, outlineSize, fontSize);
}

bool GxOutlineLabelTTF::initWithString(const char* text, const char* fontName, int outlineSize, float fontSize) {
  if (!GxNode::init()) return false;
  m_fontName = fontName ? fontName : "";
  m_fontSize = fontSize * gx::GxDirector::sharedDirector()->getContentScaleFactor();
  m_outlineSize = outlineSize;
  setAnchorPoint(gx::GxPoint(0.5f, 0.5f));
  setString(text);
  if (m_outlineSize > 0) setOutlineColor(kBlack);
  return true;
}

gx::GxSprite* GxOutlineLabelTTF::renderSprite(int outlinePixels) {
  auto* texture = new gx::GxTexture2D();
  const bool rendered = texture->initWithString(m_text.c_str(), m_fontName.c_str(), m_fontSize, m_dimensions,
                                                m_alignment, gx::kGxVerticalTextAlignmentTop, outlinePixels);
  gx::GxSprite* sprite = rendered ? gx::GxSprite::createWithTexture(texture) : nullptr;
  // Drops the reference from new; a sprite holds its own, and without a sprite the texture is
  // freed here.
  texture->release();
  if (!sprite) return nullptr;
  sprite->setShaderProgram(gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureA8Color));
  sprite->retain();
  return sprite;
}

void GxOutlineLabelTTF::setString(const char* text) {
  m_text = text ? text : "";
  GX_SAFE_RELEASE_NULL(m_textSprite);
  m_textSprite = renderSprite(0);
  if (m_textSprite) setContentSize(m_textSprite->getContentSize());
  GX_SAFE_RELEASE_NULL(m_outlineSprite);
  if (m_outlineSize >= 1) {
    const float scale = gx::GxDirector::sharedDirector()->getContentScaleFactor();
    // The width goes from points to whole pixels, fraction dropped: 3 at scale 2 renders 6, 1 at
    // scale 1.5 renders 1.
    m_outlineSprite = renderSprite(static_cast<int>(m_outlineSize * scale));
    if (m_outlineSprite) {
      // The new sprite does not know a colour chosen earlier, so it is applied again from the
      // member.
      m_outlineSprite->setColor(m_outlineColor);
      // When there is an outline, its rendering decides the node's size, replacing the one set
      // from the plain text.
      setContentSize(m_outlineSprite->getContentSize());
    }
  }
}

void GxOutlineLabelTTF::setOutlineColor(const gx::gxColor3B& color) {
  m_outlineColor = color;
  if (m_outlineSprite) m_outlineSprite->setColor(color);
}

void GxOutlineLabelTTF::setColor(const gx::gxColor3B& color) {
  if (m_textSprite) m_textSprite->setColor(color);
}

// A reference is returned, so the fallback has to be a constant that outlives the call.
const gx::gxColor3B& GxOutlineLabelTTF::getColor() { return m_textSprite ? m_textSprite->getColor() : kBlack; }

void GxOutlineLabelTTF::setOpacity(unsigned char opacity) {
  if (m_textSprite) m_textSprite->setOpacity(opacity);
  if (m_outlineSprite) m_outlineSprite->setOpacity(opacity);
}

unsigned char GxOutlineLabelTTF::getOpacity() { return m_textSprite ? m_textSprite->getOpacity() : 0; }

void GxOutlineLabelTTF::draw() {
  gx::mxGLPushMatrix();
  // Drawn first, so the text lands on top of it.
  if (m_outlineSize > 0 && m_outlineSprite) m_outlineSprite->draw();
  gx::mxGLTranslatef(static_cast<float>(m_outlineSize), static_cast<float>(m_outlineSize), 0);
  if (m_textSprite) m_textSprite->draw();
  gx::mxGLPopMatrix();
}

}  // namespace zqutil
