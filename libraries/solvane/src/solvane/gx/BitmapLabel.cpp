/*
 * Lays a line of text out as textured quads in an atlas and draws them in a single call. A change
 * of font, style, text, colour or opacity marks the label dirty and calls updateLabel, which
 * decodes the text, places one frame after another through placeFrame and copies the collected
 * quads to the atlas. initWithFont must come first, since it creates the atlas the layout writes
 * to; while there is no font, updateLabel returns and leaves the label dirty.
 */
#include "solvane/gx/BitmapLabel.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "base/GxLog.h"
#include "shaders/GxGLProgram.h"
#include "shaders/GxGLStateCache.h"
#include "shaders/GxShaderCache.h"
#include "solvane/gx/BitmapFont.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "textures/GxAtlasQuads.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"

namespace solvane {

namespace {

// Both pass isWhitespace yet add no width; they still break the letter spacing between the glyphs
// around them.
constexpr int32_t kZeroWidthSpace = 8203;
constexpr int32_t kByteOrderMark = 65279;

/// The game's white space: space, no-break space, U+2000 to U+200B, U+202F, U+205F, U+3000 and
/// U+FEFF; tabs and line breaks are not.
bool isWhitespace(int32_t c) {
  return c == 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000 ||
         c == 0xFEFF;
}

}  // namespace

BitmapLabel::~BitmapLabel() {
  GX_SAFE_RELEASE(m_font);
  GX_SAFE_RELEASE(m_textureAtlas);
  GX_SAFE_RELEASE(m_layoutSprite);
}

BitmapLabel* BitmapLabel::create(const std::string& text, BitmapFont* font, const std::string& style) {
  auto* label = new BitmapLabel();
  label->m_style = style;
  label->m_text = text;
  return gx::gxCreated(label, label->initWithFont(font));
}

BitmapLabel* BitmapLabel::create(BitmapFont* font, const std::string& style) { return create("", font, style); }

bool BitmapLabel::initWithFont(BitmapFont* font) {
  if (!GxNode::init()) return false;
  GX_SAFE_RELEASE_NULL(m_textureAtlas);
  // Room for one quad is enough here; updateLabel resizes the atlas to the number of glyphs.
  m_textureAtlas = gx::GxTextureAtlas::createWithTexture(font ? font->getTexture() : nullptr, 1);
  if (!m_textureAtlas) return false;
  m_textureAtlas->retain();
  // Retained before the old font is released, so passing the font already held cannot destroy it
  // in between.
  GX_SAFE_RETAIN(font);
  GX_SAFE_RELEASE(m_font);
  m_font = font;
  setShaderProgram(gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureColor));
  m_dirty = true;
  updateLabel();
  return true;
}

void BitmapLabel::setFont(BitmapFont* font) {
  if (font == m_font) return;
  gx::GxTexture2D* texture = font ? font->getTexture() : nullptr;
  if (m_textureAtlas->getTexture() != texture) m_textureAtlas->setTexture(texture);
  GX_SAFE_RETAIN(font);
  GX_SAFE_RELEASE(m_font);
  m_font = font;
  m_dirty = true;
  updateLabel();
}

void BitmapLabel::setStyle(const std::string& style) {
  if (style == m_style) return;
  m_style = style;
  m_dirty = true;
  updateLabel();
}

void BitmapLabel::setString(const std::string& text) {
  if (text == m_text) return;
  m_text = text;
  m_dirty = true;
  updateLabel();
}

void BitmapLabel::setString(const char* text) { setString(std::string(text ? text : "")); }

void BitmapLabel::updateDisplayedColor(const gx::gxColor3B& parentColor) {
  // The base computes the displayed colour first, because the layout reads it into the quads.
  DefaultRGBAProtocol::updateDisplayedColor(parentColor);
  m_dirty = true;
  updateLabel();
}

void BitmapLabel::updateDisplayedOpacity(unsigned char parentOpacity) {
  DefaultRGBAProtocol::updateDisplayedOpacity(parentOpacity);
  m_dirty = true;
  updateLabel();
}

void BitmapLabel::placeFrame(gx::GxSpriteFrame* frame, float* pen, float* height, bool* previousWasGlyph) {
  // Spacing is added before a glyph that follows another, not after the last one. With spacing 2
  // and widths 10 and 12, the second glyph starts at 12 and the pen ends at 24.
  if (*previousWasGlyph) *pen += m_font->getLetterSpacing();
  m_layoutSprite->setDisplayFrame(frame);
  gx::gxV3F_C4B_T2F_Quad quad = m_layoutSprite->getQuad();
  const float baseline = m_font->getBaselineOffset();
  for (gx::gxV3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
    corner->vertices.x += *pen;
    corner->vertices.y -= baseline;
  }
  m_quads.push_back(quad);
  // The advance uses the size before trimming, so transparent margins cut from the frame still
  // take their room.
  const gx::GxSize& untrimmed = frame->getOriginalSize();
  *pen += untrimmed.width;
  *height = std::max(*height, untrimmed.height - baseline);
  *previousWasGlyph = true;
}

void BitmapLabel::updateLabel() {
  if (!m_dirty || !m_font) return;
  if (m_text.empty() || m_style.empty()) {
    // Nothing to show: an empty label draws nothing rather than its previous text.
    m_textureAtlas->removeAllQuads();
    setContentSize(gx::GxSize(0, 0));
    m_dirty = false;
    return;
  }
  if (!m_layoutSprite) {
    m_layoutSprite = gx::GxSprite::create();
    if (!m_layoutSprite) return;
    m_layoutSprite->retain();
  }
  m_layoutSprite->setTexture(m_font->getTexture());
  m_layoutSprite->setOpacity(m_displayedOpacity);
  m_layoutSprite->setColor(m_displayedColor);

  float pen = 0;
  float height = 0;
  bool previousWasGlyph = false;
  m_quads.clear();
  const char* text = m_text.c_str();
  for (;;) {
    const auto [length, codePoint] = BitmapFont::decodeUTF8(text);
    if (length == 0 || codePoint == 0) break;
    if (codePoint == '{') {
      // An inline frame: the bytes up to the closing brace name it.
      const char* scan = text + length;
      for (;;) {
        const auto [inner, innerCode] = BitmapFont::decodeUTF8(scan);
        if (inner == 0 || innerCode == '}') break;
        scan += inner;
      }
      // Without a closing brace, or with a name the font lacks, the brace is handled below as an
      // ordinary character and the text after it is laid out normally.
      if (*scan == '}') {
        if (gx::GxSpriteFrame* frame = m_font->getNamedFrame(std::string(text + length, scan))) {
          placeFrame(frame, &pen, &height, &previousWasGlyph);
          text = scan + 1;
          continue;
        }
      }
    }
    // The glyph is looked up before the white space test, so a font can supply its own frame for a
    // space.
    if (gx::GxSpriteFrame* frame = m_font->getGlyphFrame(m_style, codePoint)) {
      placeFrame(frame, &pen, &height, &previousWasGlyph);
    } else if (isWhitespace(codePoint)) {
      previousWasGlyph = false;
      if (codePoint != kZeroWidthSpace && codePoint != kByteOrderMark) pen += m_font->getWhitespaceAdvance(codePoint);
    }
    text += length;
  }

  m_textureAtlas->removeAllQuads();
  if (m_quads.size() > gx::kGxAtlasMaxQuads) {
    gx::engineLog("solvane: a label of %zu glyphs shows its first %u", m_quads.size(), gx::kGxAtlasMaxQuads);
    m_quads.resize(gx::kGxAtlasMaxQuads);
  }
  // If the atlas cannot be resized it stays without quads, while the content size below still
  // covers the whole text.
  if (!m_quads.empty() && m_textureAtlas->resizeCapacity(static_cast<unsigned int>(m_quads.size()))) {
    for (size_t i = 0; i < m_quads.size(); ++i) m_textureAtlas->updateQuad(&m_quads[i], static_cast<unsigned int>(i));
  }
  setContentSize(gx::GxSize(pen, height));
  m_dirty = false;
}

void BitmapLabel::draw() {
  // Catches up on a layout that could not finish earlier, such as when no layout sprite could be
  // created.
  updateLabel();
  gx::glStateEnable(m_glServerState);
  GX_ASSERT(m_shaderProgram, "No shader program set for this node");
  if (!m_shaderProgram) return;
  m_shaderProgram->use();
  m_shaderProgram->setUniformsForBuiltins();
  gx::GxTexture2D* texture = m_textureAtlas->getTexture();
  // Premultiplied colours already contain their alpha, so multiplying by it again would darken
  // translucent edges.
  if (texture && texture->hasPremultipliedAlpha()) {
    gx::glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    gx::glStateBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  m_textureAtlas->drawQuads();
}

}  // namespace solvane
