/*
 * Renders a string into one texture and shows it as a sprite. The create overloads and the shorter
 * initWithString forms fill in defaults and end in the six-argument initWithString, which stores
 * the layout before setString triggers the first render. From then on a setter that really changes
 * a value calls updateTexture, which packs the members into a definition scaled to pixels, renders
 * it and gives the sprite both the texture and its size.
 */
#include "labels/GxLabelTTF.h"

#include "GxDirector.h"
#include "base/GxLog.h"
#include "shaders/GxShaderCache.h"
#include "textures/GxTexture2D.h"

namespace gx {

namespace {

GxLabelTTF* makeLabel(const char* text, const char* fontName, float fontSize, const GxSize& dimensions, int hAlignment,
                      int vAlignment) {
  auto* label = new GxLabelTTF();
  return gxCreated(label, label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment));
}

}  // namespace

GxLabelTTF* GxLabelTTF::create() {
  auto* label = new GxLabelTTF();
  return gxCreated(label, label->init());
}

GxLabelTTF* GxLabelTTF::create(const char* text, const char* fontName, float fontSize) {
  return makeLabel(text, fontName, fontSize, GxSizeZero, kGxTextAlignmentCenter, kGxVerticalTextAlignmentTop);
}

GxLabelTTF* GxLabelTTF::create(const char* text, const char* fontName, float fontSize, const GxSize& dimensions,
                               int hAlignment) {
  return makeLabel(text, fontName, fontSize, dimensions, hAlignment, kGxVerticalTextAlignmentTop);
}

GxLabelTTF* GxLabelTTF::create(const char* text, const char* fontName, float fontSize, const GxSize& dimensions,
                               int hAlignment, int vAlignment) {
  return makeLabel(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
}

bool GxLabelTTF::init() {
  return initWithString("", "Helvetica", 12, GxSizeZero, kGxTextAlignmentLeft, kGxVerticalTextAlignmentTop);
}

bool GxLabelTTF::initWithString(const char* text, const char* fontName, float fontSize) {
  return initWithString(text, fontName, fontSize, GxSizeZero, kGxTextAlignmentLeft, kGxVerticalTextAlignmentTop);
}

bool GxLabelTTF::initWithString(const char* text, const char* fontName, float fontSize, const GxSize& dimensions,
                                int hAlignment) {
  return initWithString(text, fontName, fontSize, dimensions, hAlignment, kGxVerticalTextAlignmentTop);
}

bool GxLabelTTF::initWithString(const char* text, const char* fontName, float fontSize, const GxSize& dimensions,
                                int hAlignment, int vAlignment) {
  if (!GxSprite::init()) return false;
  // An empty text gets no texture below, so the program is set here as well as in setTexture.
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureA8Color));
  m_dimensions = dimensions;
  m_horizontalAlignment = hAlignment;
  m_verticalAlignment = vAlignment;
  m_fontName = fontName ? fontName : "";
  m_fontSize = fontSize;
  // Must come last, because setString renders at once with the font, size and alignments stored
  // above. On a new label an empty text already equals m_string, so nothing is rendered until
  // another text arrives.
  setString(text);
  return true;
}

void GxLabelTTF::setString(const char* text) {
  GX_ASSERT(text != nullptr, "Invalid string");
  // Compares contents, not pointers, so setting an equal text from another buffer costs no render.
  // The null test also covers builds where the assertion lets execution continue.
  if (!text || m_string == text) return;
  m_string = text;
  updateTexture();
}

void GxLabelTTF::setTexture(GxTexture2D* texture) {
  GxSprite::setTexture(texture);
  // Set after the base call, so this program stays in place whatever the base call chose for the
  // texture.
  setShaderProgram(GxShaderCache::sharedShaderCache()->programForKey(kGxShader_PositionTextureA8Color));
}

void GxLabelTTF::setHorizontalAlignment(int alignment) {
  if (alignment == m_horizontalAlignment) return;
  m_horizontalAlignment = alignment;
  // With an empty text the value is only stored; the next setString that changes the text renders
  // with it.
  if (!m_string.empty()) updateTexture();
}

void GxLabelTTF::setVerticalAlignment(int alignment) {
  if (alignment == m_verticalAlignment) return;
  m_verticalAlignment = alignment;
  if (!m_string.empty()) updateTexture();
}

void GxLabelTTF::setDimensions(const GxSize& dimensions) {
  if (dimensions.width == m_dimensions.width && dimensions.height == m_dimensions.height) return;
  m_dimensions = dimensions;
  if (!m_string.empty()) updateTexture();
}

void GxLabelTTF::setFontSize(float fontSize) {
  if (fontSize == m_fontSize) return;
  m_fontSize = fontSize;
  if (!m_string.empty()) updateTexture();
}

void GxLabelTTF::setFontName(const char* fontName) {
  // Null is treated as an empty name, so passing null to a label without a font name changes
  // nothing.
  const char* name = fontName ? fontName : "";
  if (m_fontName == name) return;
  m_fontName = name;
  if (!m_string.empty()) updateTexture();
}

gxTextDefinition GxLabelTTF::textDefinition() const {
  const float scale = GxDirector::sharedDirector()->getContentScaleFactor();
  gxTextDefinition definition;
  // The cast drops the fraction after scaling: size 12.5 becomes 12 at scale 1 but 25 at scale 2.
  definition.fontSize = static_cast<int>(m_fontSize * scale);
  definition.fontName = m_fontName;
  definition.alignment = m_horizontalAlignment;
  definition.vertAlignment = m_verticalAlignment;
  definition.dimensions = GxSize(m_dimensions.width * scale, m_dimensions.height * scale);
  definition.fontFillColor = m_textFillColor;
  // While stroke or shadow is off, its fields keep the defaults of gxTextDefinition.
  if (m_strokeEnabled) {
    definition.strokeEnabled = true;
    definition.strokeColor = m_strokeColor;
    definition.strokeSize = m_strokeSize * scale;
  }
  if (m_shadowEnabled) {
    definition.shadowEnabled = true;
    definition.shadowBlur = m_shadowBlur;
    definition.shadowOpacity = m_shadowOpacity;
    definition.shadowOffset = GxSize(m_shadowOffset.width * scale, m_shadowOffset.height * scale);
  }
  return definition;
}

// Builds a new texture on each call instead of updating the old one. The texture goes to the
// sprite first, then the texture rect is set to its full size, so the sprite shows the whole
// rendered text and not the area of the previous one.
void GxLabelTTF::updateTexture() {
  auto* texture = new GxTexture2D();
  texture->initWithString(m_string.c_str(), textDefinition());
  ++m_renderCount;
  setTexture(texture);
  GxRect rect;
  rect.size = texture->getContentSize();
  // Gives up the reference from new; this has to wait until the sprite has been handed the texture
  // and the size has been read.
  texture->release();
  setTextureRect(rect);
}

}  // namespace gx
