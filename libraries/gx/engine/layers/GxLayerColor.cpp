/*
 * Draws a layer as one rectangle filled with a single colour and opacity. Two arrays feed the draw
 * call: setContentSize keeps the corner positions in step with the size, and updateColor copies
 * the displayed colour and opacity to the corners. Anything that changes the displayed values has
 * to be followed by updateColor, since draw reads only the arrays.
 */
#include "layers/GxLayerColor.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "shaders/GxDrawCounter.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"

namespace gx {

// This blend function holds until initWithColor replaces it with one that multiplies the colour by
// its alpha while blending.
GxLayerColor::GxLayerColor() : m_blendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA} {}

GxLayerColor* GxLayerColor::create() {
  auto* layer = new GxLayerColor();
  return gxCreated(layer, layer->init());
}

GxLayerColor* GxLayerColor::create(const gxColor4B& color, float width, float height) {
  auto* layer = new GxLayerColor();
  return gxCreated(layer, layer->initWithColor(color, width, height));
}

GxLayerColor* GxLayerColor::create(const gxColor4B& color) {
  auto* layer = new GxLayerColor();
  return gxCreated(layer, layer->initWithColor(color));
}

bool GxLayerColor::init() {
  const GxSize size = GxDirector::sharedDirector()->getWinSize();
  return initWithColor(gxColor4B{0, 0, 0, 0}, size.width, size.height);
}

bool GxLayerColor::initWithColor(const gxColor4B& color) {
  const GxSize size = GxDirector::sharedDirector()->getWinSize();
  return initWithColor(color, size.width, size.height);
}

bool GxLayerColor::initWithColor(const gxColor4B& color, float width, float height) {
  if (!GxLayer::init()) return false;
  m_blendFunc = gxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  m_displayedColor = m_realColor = gxColor3B{color.r, color.g, color.b};
  m_displayedOpacity = m_realOpacity = color.a;
  // GxLayer::init has already stretched the corners to the window size through the virtual
  // setContentSize. They are reset here, before the wanted size is set below.
  for (gxVertex2F& vertex : m_squareVertices) vertex = gxVertex2F{0, 0};
  updateColor();
  setContentSize(GxSize(width, height));
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionColor));
  return true;
}

void GxLayerColor::changeWidth(float width) { setContentSize(GxSize(width, m_contentSize.height)); }

void GxLayerColor::changeHeight(float height) { setContentSize(GxSize(m_contentSize.width, height)); }

void GxLayerColor::changeWidthAndHeight(float width, float height) { setContentSize(GxSize(width, height)); }

void GxLayerColor::setContentSize(const GxSize& size) {
  // Corner 0 stays at the origin. For a size of 100 by 50 the corners are (0, 0), (100, 0), (0,
  // 50) and (100, 50), the order a triangle strip needs to cover the rectangle.
  m_squareVertices[1].x = size.width;
  m_squareVertices[3].x = size.width;
  m_squareVertices[2].y = size.height;
  m_squareVertices[3].y = size.height;
  GxLayerRGBA::setContentSize(size);
}

void GxLayerColor::updateColor() {
  for (gxColor4F& corner : m_squareColors) {
    // Maps bytes to the range 0 to 1, so 51 becomes 0.2 and 255 becomes 1.
    corner = gxColor4F{m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                       m_displayedOpacity / 255.0f};
  }
}

void GxLayerColor::setColor(const gxColor3B& color) {
  GxLayerRGBA::setColor(color);
  // Has to follow the base setter, because updateColor reads the displayed colour and not the
  // argument.
  updateColor();
}

void GxLayerColor::setOpacity(unsigned char opacity) {
  GxLayerRGBA::setOpacity(opacity);
  updateColor();
}

void GxLayerColor::draw() {
  GX_ASSERT(m_shaderProgram, "No shader program set for this node");
  if (!m_shaderProgram) return;
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  glStateEnableVertexAttribs(kGxVertexAttribFlag_Position | kGxVertexAttribFlag_Color);
  // The pointers lead straight to this object's arrays, so no array buffer may be bound here, or
  // OpenGL would read them as offsets into it. Stride 0 means tightly packed elements.
  glVertexAttribPointer(kGxVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_squareVertices);
  glVertexAttribPointer(kGxVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, 0, m_squareColors);
  glStateBlendFunc(m_blendFunc.src, m_blendFunc.dst);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++g_numberOfDraws;
}

}  // namespace gx
