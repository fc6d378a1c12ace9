#ifndef VORRAK_TOOLS_FONTATLAS_GLYPHRENDERER_H
#define VORRAK_TOOLS_FONTATLAS_GLYPHRENDERER_H

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace fontatlas {

using Rgb = std::array<uint8_t, 3>;

/// How one glyph set looks: size and outline in pixels, a fill running from the top colour to
/// the bottom colour, and an outline colour.
struct GlyphStyle {
  std::string name;
  float size = 0;
  float outline = 0;
  Rgb top{255, 255, 255};
  Rgb bottom{255, 255, 255};
  Rgb outlineColor{0, 0, 0};
};

/// A drawn glyph: straight RGBA pixels of its visible box and where that box sits in its cell.
struct GlyphImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  int left = 0;     ///< box's left edge from the cell's left
  int top = 0;      ///< box's top edge from the cell's top
  int cellWidth = 0;
  int cellHeight = 0;
};

/// Draws glyphs of one font file.
class GlyphRenderer {
 public:
  GlyphRenderer();
  ~GlyphRenderer();
  GlyphRenderer(const GlyphRenderer&) = delete;
  GlyphRenderer& operator=(const GlyphRenderer&) = delete;

  /// False, with the reason in `error`, when the font cannot be opened.
  bool open(const std::string& path, std::string* error);
  /// The glyph in the style, in a cell of the given height whose baseline lies `below` pixels
  /// above its bottom. False when the font has no glyph for the code point.
  bool render(uint32_t codePoint, const GlyphStyle& style, int cellHeight, int below, GlyphImage* image,
              std::string* error);
  /// Pixels from the baseline to the top of the tallest of these glyphs, outline included.
  int ascent(const std::vector<uint32_t>& codePoints, const GlyphStyle& style);

 private:
  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
};

}  // namespace fontatlas

#endif
