/*
 * Turns a code point of a font into a coloured, outlined RGBA image using FreeType. The outline
 * shape is rasterised twice, once as the fill and once grown by the stroker, and both coverage
 * bitmaps are blended over their common box. open() must succeed before ascent() or render(), as
 * both work on the loaded face and set its size themselves. A caller takes the cell height from
 * ascent() plus the space below the baseline, and passes it to render() so that glyphs of a style
 * share a baseline.
 */
#include "GlyphRenderer.h"

#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

namespace fontatlas {

namespace {

/// A rendered coverage bitmap and its place relative to the pen: x right, y up from the baseline.
struct Coverage {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> alpha;

  // Anything outside the bitmap reads as 0, so fill and stroke can both be sampled over a box
  // larger than either. Row 0 is the highest: with top 10 it holds y = 9.
  uint8_t at(int x, int y) const {  // x right, y up, pen space
    const int column = x - left;
    const int row = top - 1 - y;
    if (column < 0 || column >= width || row < 0 || row >= rows) return 0;
    return alpha[static_cast<size_t>(row) * width + column];
  }
};

// Takes over the glyph on success: the conversion replaces it with a bitmap glyph and frees the
// old one, and that bitmap is freed here too. Callers therefore pass a copy of a glyph they still
// need.
bool toCoverage(FT_Glyph glyph, Coverage* out) {
  if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) return false;
  auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
  out->left = bitmap->left;
  out->top = bitmap->top;
  out->width = static_cast<int>(bitmap->bitmap.width);
  out->rows = static_cast<int>(bitmap->bitmap.rows);
  out->alpha.resize(static_cast<size_t>(out->width) * out->rows);
  for (int row = 0; row < out->rows; ++row) {
    // The pitch is the byte step between rows and can exceed the width, so rows are copied singly
    // into a tightly packed array.
    const uint8_t* source = bitmap->bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap->bitmap.pitch;
    std::copy(source, source + out->width, out->alpha.begin() + static_cast<ptrdiff_t>(row) * out->width);
  }
  FT_Done_Glyph(glyph);
  return true;
}

// Gives a at t = 0 and b at t = 1; mix(0, 255, 0.5) rounds 127.5 to 128.
uint8_t mix(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

}  // namespace

GlyphRenderer::GlyphRenderer() { FT_Init_FreeType(&m_library); }

// The face goes first, because closing the library also destroys the faces it still owns.
GlyphRenderer::~GlyphRenderer() {
  if (m_face) FT_Done_Face(m_face);
  if (m_library) FT_Done_FreeType(m_library);
}

bool GlyphRenderer::open(const std::string& path, std::string* error) {
  if (!m_library || FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) {
    *error = "cannot open the font " + path;
    return false;
  }
  return true;
}

int GlyphRenderer::ascent(const std::vector<uint32_t>& codePoints, const GlyphStyle& style) {
  // FreeType takes sizes in 1/64 points, and at 72 dpi a point is a pixel: size 24 is passed as
  // 1536.
  FT_Set_Char_Size(m_face, 0, static_cast<FT_F26Dot6>(style.size * 64), 72, 72);
  int top = 0;
  for (uint32_t codePoint : codePoints) {
    // A glyph that will not load is skipped here; render() is what reports it.
    if (FT_Load_Char(m_face, codePoint, FT_LOAD_NO_BITMAP) != 0) continue;
    // The bearing is in 1/64 pixels and is rounded up so no part is cut off: 650 / 64 = 10.2
    // becomes 11.
    top = std::max(top, static_cast<int>(std::ceil(m_face->glyph->metrics.horiBearingY / 64.0)));
  }
  return top + static_cast<int>(std::ceil(style.outline));
}

bool GlyphRenderer::render(uint32_t codePoint, const GlyphStyle& style, int cellHeight, int below,
                           GlyphImage* image, std::string* error) {
  FT_Set_Char_Size(m_face, 0, static_cast<FT_F26Dot6>(style.size * 64), 72, 72);
  // Index 0 is the font's missing-glyph shape, which would load without an error, so it has to be
  // tested for separately.
  if (FT_Get_Char_Index(m_face, codePoint) == 0 || FT_Load_Char(m_face, codePoint, FT_LOAD_NO_BITMAP) != 0) {
    *error = "the font has no glyph U+" + std::to_string(codePoint);
    return false;
  }
  const float advance = m_face->glyph->advance.x / 64.f;
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(m_face->glyph, &glyph) != 0) {
    *error = "cannot read glyph U+" + std::to_string(codePoint);
    return false;
  }
  FT_Glyph fillGlyph = nullptr;
  // The fill uses a copy because toCoverage() consumes its glyph and the stroker still needs the
  // original outline.
  FT_Glyph_Copy(glyph, &fillGlyph);
  Coverage fill;
  toCoverage(fillGlyph, &fill);
  Coverage stroke;
  if (style.outline > 0) {
    FT_Stroker stroker = nullptr;
    FT_Stroker_New(m_library, &stroker);
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(style.outline * 64), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
    FT_Glyph strokeGlyph = nullptr;
    FT_Glyph_Copy(glyph, &strokeGlyph);
    // Takes the outer border only, a grown form of the glyph that shows around the fill once the
    // fill is laid over it.
    FT_Glyph_StrokeBorder(&strokeGlyph, stroker, 0, 1);
    toCoverage(strokeGlyph, &stroke);
    FT_Stroker_Done(stroker);
  }
  FT_Done_Glyph(glyph);

  // The visible box in pen space: fill and stroke together.
  int left = fill.left, right = fill.left + fill.width, top = fill.top, bottom = fill.top - fill.rows;
  // Without an outline the stroke box is empty at 0, 0; merging it would stretch the visible box
  // to the pen origin.
  if (stroke.width > 0) {
    left = std::min(left, stroke.left);
    right = std::max(right, stroke.left + stroke.width);
    top = std::max(top, stroke.top);
    bottom = std::min(bottom, stroke.top - stroke.rows);
  }
  // Rounded up as in ascent(), and added on both sides: an advance of 10.2 with outline 1.5 gives
  // a cell 11 + 2 * 2 = 15 wide.
  const int margin = static_cast<int>(std::ceil(style.outline));
  image->cellWidth = static_cast<int>(std::ceil(advance)) + 2 * margin;
  image->cellHeight = cellHeight;
  image->width = std::max(0, right - left);
  image->height = std::max(0, top - bottom);
  image->left = margin + left;
  // The baseline lies cellHeight - below from the cell's top. With height 30, below 6 and a box
  // top of 20, the box starts at 24 - 20 = 4.
  image->top = (cellHeight - below) - top;
  image->rgba.assign(static_cast<size_t>(image->width) * image->height * 4, 0);
  // The gradient spans the fill's rows, not the outline's. A fill of one row uses 1 to avoid
  // dividing by zero, and the clamp below gives outline rows beyond the fill the end colours.
  const float span = fill.rows > 1 ? static_cast<float>(fill.rows - 1) : 1.f;
  for (int row = 0; row < image->height; ++row) {
    const int y = top - 1 - row;
    const float t = std::clamp((fill.top - 1 - y) / span, 0.f, 1.f);
    const Rgb color{mix(style.top[0], style.bottom[0], t), mix(style.top[1], style.bottom[1], t),
                    mix(style.top[2], style.bottom[2], t)};
    for (int column = 0; column < image->width; ++column) {
      const int x = left + column;
      const float f = fill.at(x, y) / 255.f;
      const float s = stroke.at(x, y) / 255.f;
      // Lays the fill over the stroke. The colours are divided by this alpha to make them
      // straight, not premultiplied, so fully clear pixels are skipped and stay zero.
      const float a = f + s * (1 - f);
      uint8_t* out = &image->rgba[(static_cast<size_t>(row) * image->width + column) * 4];
      if (a <= 0) continue;
      for (int c = 0; c < 3; ++c) {
        out[c] = static_cast<uint8_t>(std::lround((color[c] * f + style.outlineColor[c] * s * (1 - f)) / a));
      }
      out[3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  }
  return true;
}

}  // namespace fontatlas
