/*
 * Turns a sprite sheet into a font by looking glyph frames up by name. init fills a private frame
 * cache from the sheet; a lookup then maps the code point to a glyph name, puts the style in front
 * and asks the cache for that frame. Labels walk their text with decodeUTF8, one character at a
 * time.
 */
#include "solvane/gx/BitmapFont.h"

#include "base/GxLog.h"
#include "solvane/gx/SpriteSheetLoader.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "textures/GxTexture2D.h"

namespace solvane {

BitmapFontSpriteFrameCache* BitmapFontSpriteFrameCache::create() {
  auto* cache = new BitmapFontSpriteFrameCache();
  return gx::gxCreated(cache, cache->init());
}

BitmapFont::BitmapFont()
    : m_glyphNames{{46, "period"}, {58, "colon"}, {44, "comma"},   {61, "equal"}, {45, "minus"},
                   {43, "plus"},   {37, "percent"}, {47, "slash"}, {215, "x"},    {8734, "infinite"}} {}

BitmapFont::~BitmapFont() {
  GX_SAFE_RELEASE(m_frameCache);
  GX_SAFE_RELEASE(m_texture);
}

BitmapFont* BitmapFont::create(const std::string& sheetName, gx::GxTexture2D* texture) {
  auto* font = new BitmapFont();
  return gx::gxCreated(font, font->init(sheetName, texture));
}

bool BitmapFont::init(const std::string& sheetName, gx::GxTexture2D* texture) {
  GX_SAFE_RELEASE_NULL(m_texture);
  if (!m_frameCache) {
    m_frameCache = BitmapFontSpriteFrameCache::create();
    if (!m_frameCache) return false;
    m_frameCache->retain();
  }
  m_frameCache->removeSpriteFrames();
  m_texture = texture;
  GX_SAFE_RETAIN(m_texture);
  // A font whose sheet cannot be read draws nothing rather than failing its labels' owners.
  if (!loadSpriteSheet(sheetName, texture, m_frameCache, false)) {
    gx::engineLog("BitmapFont: the sheet %s could not be read; the font has no glyphs", sheetName.c_str());
  }
  return true;
}

void BitmapFont::setGlyphName(int32_t codePoint, const std::string& name) { m_glyphNames[codePoint] = name; }

const std::string& BitmapFont::getGlyphName(int32_t codePoint) {
  const auto found = m_glyphNames.find(codePoint);
  if (found != m_glyphNames.end()) return found->second;
  // One buffer serves all unnamed code points, so the returned reference changes with the next
  // such call. Both U+0037 and U+0137 give "7".
  m_byteName.assign(1, static_cast<char>(codePoint & 0xFF));
  return m_byteName;
}

float BitmapFont::getWhitespaceAdvance(int32_t codePoint) const {
  const auto found = m_whitespaceAdvances.find(codePoint);
  return found != m_whitespaceAdvances.end() ? found->second : m_defaultWhitespaceAdvance;
}

gx::GxSpriteFrame* BitmapFont::getGlyphFrame(const std::string& style, int32_t codePoint) {
  const std::string& glyph = getGlyphName(codePoint);
  if (style.empty()) return getNamedFrame(glyph);
  // The glyph name may live in m_byteName, so the full name is joined in a separate buffer: "gold"
  // and 55 give "gold_7".
  m_scratchName.assign(style);
  m_scratchName += '_';
  m_scratchName += glyph;
  return getNamedFrame(m_scratchName);
}

gx::GxSpriteFrame* BitmapFont::getNamedFrame(const std::string& name) {
  return m_frameCache ? m_frameCache->spriteFrameByName(name.c_str()) : nullptr;
}

std::pair<size_t, int32_t> BitmapFont::decodeUTF8(const char* text) {
  const auto first = static_cast<unsigned char>(text[0]);
  if (first == 0) return {0, 0};
  // The count of leading one bits in the first byte is the length of a multi-byte sequence. For
  // U+00D7, bytes C3 97, two ones leave 5 low bits with the value 3, and then 3 * 64 + 23 = 215.
  int leadingOnes = 0;
  while (leadingOnes < 8 && (first & (0x80u >> leadingOnes))) ++leadingOnes;
  // A stray continuation byte (a single leading one) is consumed alone, so the caller still moves
  // forward.
  if (leadingOnes <= 1) return {1, leadingOnes == 0 ? first : first & 0x3F};
  const int lowBits = 7 - leadingOnes;
  uint32_t codePoint = lowBits > 0 ? first & ((1u << lowBits) - 1) : 0;
  for (int i = 1; i < leadingOnes; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    // Stopping at the terminator keeps the loop from reading past the end of the text.
    if (next == 0) return {0, 0};
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  return {static_cast<size_t>(leadingOnes), static_cast<int32_t>(codePoint)};
}

}  // namespace solvane
