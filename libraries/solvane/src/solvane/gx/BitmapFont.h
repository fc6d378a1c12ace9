#ifndef SOLVANE_GX_BITMAPFONT_H
#define SOLVANE_GX_BITMAPFONT_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "base/GxObject.h"
#include "sprite_nodes/GxSpriteFrameCache.h"

namespace gx {
class GxSpriteFrame;
class GxTexture2D;
}  // namespace gx

namespace solvane {

/// A frame cache of the font's own, so glyph frames never mix with the shared cache's.
class BitmapFontSpriteFrameCache : public gx::GxSpriteFrameCache {
 public:
  /// Autoreleased, empty.
  static BitmapFontSpriteFrameCache* create();
};

/// A sprite sheet whose frames are glyphs named style + "_" + glyph name ("gold_7",
/// "damage_percent"), with the spacing the labels lay them out by.
class BitmapFont : public gx::GxObject {
 public:
  ~BitmapFont() override;

  /// Autoreleased font of the sheet (a path without extension) on that texture; null when
  /// init fails. A missing sheet gives a font without frames.
  static BitmapFont* create(const std::string& sheetName, gx::GxTexture2D* texture);
  /// Forgets the previous frames and texture, then loads the sheet's frames.
  bool init(const std::string& sheetName, gx::GxTexture2D* texture);

  /// Names the glyph of a code point; "." is "period", "%" is "percent", U+00D7 is "x",
  /// U+221E "infinite", and any other code point the byte of its low 8 bits.
  void setGlyphName(int32_t codePoint, const std::string& name);
  const std::string& getGlyphName(int32_t codePoint);

  void setDefaultWhitespaceAdvance(float advance) { m_defaultWhitespaceAdvance = advance; }
  float getDefaultWhitespaceAdvance() const { return m_defaultWhitespaceAdvance; }
  /// Points the glyphs are lowered by; the labels' height leaves it out.
  void setBaselineOffset(float offset) { m_baselineOffset = offset; }
  float getBaselineOffset() const { return m_baselineOffset; }
  /// Points between two adjacent glyphs.
  void setLetterSpacing(float spacing) { m_letterSpacing = spacing; }
  float getLetterSpacing() const { return m_letterSpacing; }
  void setWhitespaceAdvance(int32_t codePoint, float advance) { m_whitespaceAdvances[codePoint] = advance; }
  /// The code point's own advance, else the default.
  float getWhitespaceAdvance(int32_t codePoint) const;

  /// The glyph's frame in a style (just the glyph name for an empty style), or null.
  gx::GxSpriteFrame* getGlyphFrame(const std::string& style, int32_t codePoint);
  /// The frame of exactly that name, or null.
  gx::GxSpriteFrame* getNamedFrame(const std::string& name);
  gx::GxTexture2D* getTexture() const { return m_texture; }

  /// (bytes, code point) of the UTF-8 sequence at the start of a zero-terminated text; 0 bytes
  /// at its end or when the end cuts the sequence short.
  static std::pair<size_t, int32_t> decodeUTF8(const char* text);

 private:
  BitmapFont();

  std::map<int32_t, std::string> m_glyphNames;
  std::map<int32_t, float> m_whitespaceAdvances;
  float m_defaultWhitespaceAdvance = 1.0f;
  float m_baselineOffset = 0;
  float m_letterSpacing = 0;
  BitmapFontSpriteFrameCache* m_frameCache = nullptr;
  gx::GxTexture2D* m_texture = nullptr;
  std::string m_scratchName;  ///< reused for frame names, so lookups allocate nothing
  std::string m_byteName;
};

}  // namespace solvane

#endif
