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

GxAtlasNode::~GxAtlasNode() { GX_SAFE_RELEASE(m_pTextureAtlas); }

GxAtlasNode* GxAtlasNode::create(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                 unsigned int itemsToRender) {
  auto* node = new GxAtlasNode();
  return gxCreated(node, node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender));
}

bool GxAtlasNode::initWithTileFile(const char* tile, unsigned int tileWidth, unsigned int tileHeight,
                                   unsigned int itemsToRender) {
  GX_ASSERT(tile != nullptr, "title should not be null");
  GxTexture2D* texture = tile ? GxTextureCache::sharedTextureCache()->addImage(tile) : nullptr;
  return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool GxAtlasNode::initWithTexture(GxTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                  unsigned int itemsToRender) {
  m_uItemWidth = tileWidth;
  m_uItemHeight = tileHeight;
  m_tColorUnmodified = {255, 255, 255};
  m_bIsOpacityModifyRGB = true;
  m_tBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

  auto* atlas = new GxTextureAtlas();
  if (!texture || !atlas->initWithTexture(texture, itemsToRender)) {
    atlas->release();
    engineLog("gx: Could not initialize GxAtlasNode. Invalid Texture.");
    return false;
  }
  GX_SAFE_RELEASE(m_pTextureAtlas);
  m_pTextureAtlas = atlas;

  if (!texture->hasPremultipliedAlpha()) m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  m_bIsOpacityModifyRGB = texture->hasPremultipliedAlpha();

  const GxSize size = m_bIgnoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
  m_uItemsPerRow = m_uItemWidth ? static_cast<unsigned int>(size.width / static_cast<float>(m_uItemWidth)) : 0;
  m_uItemsPerColumn = m_uItemHeight ? static_cast<unsigned int>(size.height / static_cast<float>(m_uItemHeight)) : 0;
  m_uQuadsToDraw = itemsToRender;

  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTexture_uColor));
  m_nUniformColor = glGetUniformLocation(getShaderProgram()->getProgram(), "u_color");
  return true;
}

void GxAtlasNode::setTextureAtlas(GxTextureAtlas* atlas) {
  if (atlas == m_pTextureAtlas) return;
  GX_SAFE_RETAIN(atlas);
  GX_SAFE_RELEASE(m_pTextureAtlas);
  m_pTextureAtlas = atlas;
}

void GxAtlasNode::updateAtlasValues() { GX_ASSERT(false, "GxAtlasNode:Abstract updateAtlasValue not overridden"); }

GxTexture2D* GxAtlasNode::getTexture() { return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr; }

void GxAtlasNode::setTexture(GxTexture2D* texture) {
  if (!m_pTextureAtlas) return;
  m_pTextureAtlas->setTexture(texture);
  const bool premultiplied = texture && texture->hasPremultipliedAlpha();
  if (!premultiplied) m_tBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  m_bIsOpacityModifyRGB = premultiplied;
}

void GxAtlasNode::setColor(const gxColor3B& color) {
  m_tColorUnmodified = color;
  gxColor3B shown = color;
  if (m_bIsOpacityModifyRGB) {
    shown.r = static_cast<uint8_t>(shown.r * m_cDisplayedOpacity / 255);
    shown.g = static_cast<uint8_t>(shown.g * m_cDisplayedOpacity / 255);
    shown.b = static_cast<uint8_t>(shown.b * m_cDisplayedOpacity / 255);
  }
  GxNodeRGBA::setColor(shown);
}

const gxColor3B& GxAtlasNode::getColor() { return m_bIsOpacityModifyRGB ? m_tColorUnmodified : GxNodeRGBA::getColor(); }

void GxAtlasNode::setOpacity(unsigned char opacity) {
  GxNodeRGBA::setOpacity(opacity);
  if (m_bIsOpacityModifyRGB) setColor(m_tColorUnmodified);
}

void GxAtlasNode::setOpacityModifyRGB(bool modify) {
  const gxColor3B old = getColor();
  m_bIsOpacityModifyRGB = modify;
  setColor(old);
}

void GxAtlasNode::draw() {
  glStateEnable(m_eGLServerState);
  GX_ASSERT(m_pShaderProgram, "No shader program set for this node");
  if (!m_pShaderProgram || !m_pTextureAtlas) return;
  m_pShaderProgram->use();
  m_pShaderProgram->setUniformsForBuiltins();
  glStateBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
  const GLfloat colors[4] = {m_tDisplayedColor.r / 255.0f, m_tDisplayedColor.g / 255.0f, m_tDisplayedColor.b / 255.0f,
                             m_cDisplayedOpacity / 255.0f};
  m_pShaderProgram->setUniformLocationWith4fv(m_nUniformColor, colors, 1);
  m_pTextureAtlas->drawNumberOfQuads(m_uQuadsToDraw, 0);
}

}  // namespace gx
