/*
 * Sets up and draws a node whose quads come from one grid-cut texture. Initialisation loads or
 * takes the texture, builds the atlas, derives blending and colour handling from the texture's
 * alpha format, counts the grid cells and picks the shader. Colour and opacity then meet in
 * setColor, which prepares the displayed colour that draw() sends as a uniform for the whole
 * batch.
 */
#include "labels/GxAtlasNode.h"

#include <GLES2/gl2.h>

#include "base/GxLog.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"

namespace gx {

GxAtlasNode::~GxAtlasNode() { GX_SAFE_RELEASE(m_textureAtlas); }

GxAtlasNode* GxAtlasNode::create(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                 unsigned int itemsToRender) {
  auto* node = new GxAtlasNode();
  return gxCreated(node, node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender));
}

// A null tile, or an image that could not be loaded, ends as a null texture, which initWithTexture
// turns into a logged failure.
bool GxAtlasNode::initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                   unsigned int itemsToRender) {
  GX_ASSERT(tile != nullptr, "title should not be null");
  GxTexture2D* texture = tile ? GxTextureCache::sharedTextureCache()->addImage(tile) : nullptr;
  return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool GxAtlasNode::initWithTexture(GxTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                  unsigned int itemsToRender) {
  m_itemWidth = tileWidth;
  m_itemHeight = tileHeight;
  m_colorUnmodified = {255, 255, 255};
  m_isOpacityModifyRGB = true;
  m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

  // Built in a local first, so a failure leaves the atlas already held by the node in place.
  auto* atlas = new GxTextureAtlas();
  if (!texture || !atlas->initWithTexture(texture, itemsToRender)) {
    atlas->release();
    engineLog("gx: Could not initialize GxAtlasNode. Invalid Texture.");
    return false;
  }
  GX_SAFE_RELEASE(m_textureAtlas);
  m_textureAtlas = atlas;

  if (!texture->hasPremultipliedAlpha()) m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  m_isOpacityModifyRGB = texture->hasPremultipliedAlpha();

  const GxSize size = m_ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
  // The cast drops a partial cell: a texture 100 wide with items 32 wide gives 3 per row. A zero
  // item size gives 0 instead of a division by zero.
  m_itemsPerRow = m_itemWidth ? static_cast<unsigned int>(size.width / static_cast<float>(m_itemWidth)) : 0;
  m_itemsPerColumn = m_itemHeight ? static_cast<unsigned int>(size.height / static_cast<float>(m_itemHeight)) : 0;
  m_quadsToDraw = itemsToRender;

  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTexture_uColor));
  m_uniformColor = glGetUniformLocation(getShaderProgram()->getProgram(), "u_color");
  return true;
}

void GxAtlasNode::setTextureAtlas(GxTextureAtlas* atlas) {
  if (atlas == m_textureAtlas) return;
  GX_SAFE_RETAIN(atlas);
  GX_SAFE_RELEASE(m_textureAtlas);
  m_textureAtlas = atlas;
}

void GxAtlasNode::updateAtlasValues() { GX_ASSERT(false, "GxAtlasNode:Abstract updateAtlasValue not overridden"); }

GxTexture2D* GxAtlasNode::getTexture() { return m_textureAtlas ? m_textureAtlas->getTexture() : nullptr; }

void GxAtlasNode::setTexture(GxTexture2D* texture) {
  if (!m_textureAtlas) return;
  m_textureAtlas->setTexture(texture);
  const bool premultiplied = texture && texture->hasPremultipliedAlpha();
  if (!premultiplied) m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  m_isOpacityModifyRGB = premultiplied;
}

// The requested colour is kept apart from the shown one. With premultiplied alpha each channel is
// scaled by the displayed opacity: 200 at opacity 128 is 200 * 128 / 255 = 100. Scaling starts
// from the requested colour, so repeated opacity changes do not darken it step by step.
void GxAtlasNode::setColor(const gxColor3B& color) {
  m_colorUnmodified = color;
  gxColor3B shown = color;
  if (m_isOpacityModifyRGB) {
    shown.r = static_cast<uint8_t>(shown.r * m_displayedOpacity / 255);
    shown.g = static_cast<uint8_t>(shown.g * m_displayedOpacity / 255);
    shown.b = static_cast<uint8_t>(shown.b * m_displayedOpacity / 255);
  }
  GxNodeRGBA::setColor(shown);
}

const gxColor3B& GxAtlasNode::getColor() { return m_isOpacityModifyRGB ? m_colorUnmodified : GxNodeRGBA::getColor(); }

// The base call comes first because setColor scales by the displayed opacity, which has to be the
// new one by then.
void GxAtlasNode::setOpacity(unsigned char opacity) {
  GxNodeRGBA::setOpacity(opacity);
  if (m_isOpacityModifyRGB) setColor(m_colorUnmodified);
}

void GxAtlasNode::setOpacityModifyRGB(bool modify) {
  // Read before the flag changes, since getColor picks its source by that flag; the colour is then
  // applied again under the new rule.
  const gxColor3B old = getColor();
  m_isOpacityModifyRGB = modify;
  setColor(old);
}

void GxAtlasNode::draw() {
  glStateEnable(m_glServerState);
  GX_ASSERT(m_shaderProgram, "No shader program set for this node");
  if (!m_shaderProgram || !m_textureAtlas) return;
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  glStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  const GLfloat colors[4] = {m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                             m_displayedOpacity / 255.0f};
  m_shaderProgram->setUniformLocationWith4fv(m_uniformColor, colors, 1);
  m_textureAtlas->drawNumberOfQuads(m_quadsToDraw, 0);
}

}  // namespace gx
