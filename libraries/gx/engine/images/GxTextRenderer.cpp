/*
 * Renders UTF-8 text into an RGBA bitmap with FreeType. The text is decoded to code points, split
 * at newlines, measured, and then drawn into a zeroed buffer; measuring and drawing wrap through
 * the same TextLayout, so they break lines at the same places. Font faces are opened once and kept
 * until the program ends, and a face's pixel size is shared state: each request sets it before
 * building its layout. As faces and their cache are shared without a lock, requests must not run
 * on several threads at once.
 */
#include "images/GxTextRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "GxDirector.h"
#include "base/GxLog.h"
#include "images/GxFontTable.h"

namespace gx {

namespace {

constexpr int kDefaultFontSize = 12;
constexpr int kMaxFontSize = 512;

/// One FreeType library and the faces opened so far, by file.
class FontFaces {
 public:
  // Faces go before the library, because FT_Done_FreeType destroys the faces still open and the
  // loop would then release them a second time.
  ~FontFaces() {
    for (auto& face : m_faces) FT_Done_Face(face.second);
    if (m_library) FT_Done_FreeType(m_library);
  }
  // Starts the library on first use. The cache keeps ownership, so callers must not release the
  // face. Failures are not remembered: a file that could not be opened is tried again on the next
  // call.
  FT_Face face(const std::string& file) {
    if (!m_library && FT_Init_FreeType(&m_library) != 0) return nullptr;
    auto found = m_faces.find(file);
    if (found != m_faces.end()) return found->second;
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, file.c_str(), 0, &face) != 0) return nullptr;
    m_faces.emplace(file, face);
    return face;
  }

 private:
  FT_Library m_library = nullptr;
  std::map<std::string, FT_Face> m_faces;
};

FontFaces& fontFaces() {
  static FontFaces faces;
  return faces;
}

/// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(const char* text) {
  std::u32string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    char32_t c = *p;
    // Number of continuation bytes the lead byte announces; -1 for a byte that cannot start a
    // sequence, such as a stray 0x80.
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) {
      out.push_back(0xFFFD);
      ++p;
      continue;
    }
    // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, leaving 3, and the loop
    // below makes (3 << 6) | 0x29 = 0xE9.
    c &= extra == 0 ? 0x7F : (0x3F >> extra);
    int i = 1;
    // The terminating zero is not a continuation byte, so a sequence cut off by the end of the
    // text stops here without reading past it.
    for (; i <= extra && (p[i] & 0xC0) == 0x80; ++i) c = (c << 6) | (p[i] & 0x3F);
    if (i <= extra) {
      out.push_back(0xFFFD);
      // Skips only the bytes consumed, so the byte that broke the sequence is decoded on its own:
      // E2 41 gives U+FFFD and then "A".
      p += i;
      continue;
    }
    out.push_back(c);
    p += extra + 1;
  }
  return out;
}

/// Lays text out with one face at one size.
class TextLayout {
 public:
  // The face must already have its pixel size set, and must keep it while the layout is in use:
  // the metrics and cached advances hold for that size only.
  explicit TextLayout(FT_Face face) : m_face(face) {
    const FT_Size_Metrics& metrics = face->size->metrics;
    // FreeType metrics are in 1/64 pixel; adding 63 before the shift rounds up, so 640 gives 10
    // and 641 gives 11.
    m_ascender = int((metrics.ascender + 63) >> 6);
    m_lineHeight = std::max(1, int((metrics.height + 63) >> 6));
  }

  int lineHeight() const { return m_lineHeight; }
  int ascender() const { return m_ascender; }

  /// Width in whole pixels of a run of text.
  int width(const std::u32string& text) const {
    // Summed in 1/64 pixel and rounded up once at the end, so rounding does not add up from glyph
    // to glyph.
    FT_Pos pen = 0;
    FT_UInt previous = 0;
    for (char32_t c : text) {
      const FT_UInt glyph = FT_Get_Char_Index(m_face, c);
      pen += kerning(previous, glyph) + advance(glyph);
      previous = glyph;
    }
    return int((pen + 63) >> 6);
  }

  /// Breaks one line at spaces so that each piece fits `limit` (0: no limit); a word wider
  /// than the limit is broken between characters.
  std::vector<std::u32string> wrap(const std::u32string& line, int limit) const {
    // An empty line also returns here as one empty piece, and so keeps its height in the block.
    if (limit <= 0 || width(line) <= limit) return {line};
    std::vector<std::u32string> pieces;
    std::u32string current;
    size_t start = 0;
    // `<=` lets a trailing space yield a last empty word; after it `start` is size + 1 and the
    // loop ends.
    while (start <= line.size()) {
      size_t end = line.find(U' ', start);
      if (end == std::u32string::npos) end = line.size();
      const std::u32string word = line.substr(start, end - start);
      std::u32string candidate = current.empty() ? word : current + U' ' + word;
      if (width(candidate) <= limit) {
        current = std::move(candidate);
      } else {
        if (!current.empty()) pieces.push_back(current);
        current.clear();
        // Rebuilds the word character by character; one that fits comes through whole. With
        // 10-pixel characters and a limit of 30, "abcdefg h" gives "abc", "def" and "g h", as the
        // remainder stays in `current` for the next word to join.
        for (char32_t c : word) {
          std::u32string longer = current + c;
          // The emptiness test puts a single character wider than the limit in a piece of its own
          // instead of emitting an empty piece before it.
          if (!current.empty() && width(longer) > limit) {
            pieces.push_back(current);
            longer = std::u32string(1, c);
          }
          current = std::move(longer);
        }
      }
      start = end + 1;
    }
    pieces.push_back(current);
    return pieces;
  }

  /// Draws one line with its top-left corner at (x, y), blending coverage into alpha.
  void draw(const std::u32string& text, int x, int y, unsigned char* rgba, int width, int height) const {
    FT_Pos pen = FT_Pos(x) << 6;
    const int baseline = y + m_ascender;
    FT_UInt previous = 0;
    for (char32_t c : text) {
      const FT_UInt glyph = FT_Get_Char_Index(m_face, c);
      pen += kerning(previous, glyph);
      previous = glyph;
      // A glyph that cannot be loaded is skipped without moving the pen, in step with advance(),
      // which counts it as 0.
      if (FT_Load_Glyph(m_face, glyph, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot slot = m_face->glyph;
      // FreeType measures bitmap_top upwards from the baseline while rows here run downwards,
      // hence the subtraction.
      blit(slot->bitmap, int(pen >> 6) + slot->bitmap_left, baseline - slot->bitmap_top, rgba, width, height);
      pen += slot->advance.x;
    }
  }

 private:
  /// Advance of a glyph, loaded once per layout: wrapping measures the same glyphs often.
  FT_Pos advance(FT_UInt glyph) const {
    auto found = m_advances.find(glyph);
    if (found != m_advances.end()) return found->second;
    const FT_Pos value = FT_Load_Glyph(m_face, glyph, FT_LOAD_DEFAULT) == 0 ? m_face->glyph->advance.x : 0;
    m_advances.emplace(glyph, value);
    return value;
  }

  FT_Pos kerning(FT_UInt left, FT_UInt right) const {
    // Index 0 is both the start of a run and a character the font lacks; neither has a kerning
    // pair.
    if (!left || !FT_HAS_KERNING(m_face)) return 0;
    FT_Vector delta{0, 0};
    FT_Get_Kerning(m_face, left, right, FT_KERNING_DEFAULT, &delta);
    return delta.x;
  }

  static void blit(const FT_Bitmap& bitmap, int left, int top, unsigned char* rgba, int width, int height) {
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const int y = top + int(row);
      // Rows and columns outside the bitmap are dropped one by one, so a glyph may hang over any
      // edge.
      if (y < 0 || y >= height) continue;
      // The pitch is signed and can differ from the width, so the row offset is computed in a
      // signed type.
      const unsigned char* source = bitmap.buffer + long(row) * bitmap.pitch;
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const int x = left + int(column);
        if (x < 0 || x >= width) continue;
        unsigned char& alpha = rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3];
        const unsigned s = source[column];
        // Overlapping glyphs build up without passing 255: coverage 128 over alpha 128 gives 128 +
        // 128 × 127 / 255 = 191.
        alpha = static_cast<unsigned char>(s + alpha * (255 - s) / 255);
      }
    }
  }

  FT_Face m_face;
  mutable std::unordered_map<FT_UInt, FT_Pos> m_advances;
  int m_ascender = 0;
  int m_lineHeight = 1;
};

// Returns at least one line; text ending in a newline gets an empty last line, which adds to the
// height.
std::vector<std::u32string> splitLines(const std::u32string& text) {
  std::vector<std::u32string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(U'\n', start);
    lines.push_back(text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
    if (end == std::u32string::npos) return lines;
    start = end + 1;
  }
}

struct Measure {
  int width;
  int height;
};

/// Size of the text block: each given constraint dimension is the answer in that dimension.
Measure measureTextBlock(const TextLayout& layout, const std::vector<std::u32string>& lines, int constraintWidth,
                         int constraintHeight) {
  int maxWidth = 0;
  int totalHeight = 0;
  for (const std::u32string& line : lines) {
    int lineWidth = 0;
    int lineHeight = 0;
    if (constraintWidth > 0) {
      const auto pieces = layout.wrap(line, constraintWidth);
      for (const auto& piece : pieces) lineWidth = std::max(lineWidth, layout.width(piece));
      lineHeight = int(pieces.size()) * layout.lineHeight();
    } else {
      lineWidth = layout.width(line);
      lineHeight = layout.lineHeight();
    }
    maxWidth = std::max(maxWidth, lineWidth);
    if (constraintWidth > 0 && constraintWidth < lineWidth) {
      totalHeight = lineHeight;
    } else {
      totalHeight += lineHeight;
    }
  }
  return {constraintWidth > 0 ? constraintWidth : maxWidth, constraintHeight > 0 ? constraintHeight : totalHeight};
}

/// Draws the wrapped lines into the rectangle (x, y, w, h), aligned by the horizontal nibble.
void drawInRect(const TextLayout& layout, const std::vector<std::u32string>& lines, int x, int y, int w, int h,
                int horizontal, unsigned char* rgba, int width, int height) {
  int top = y;
  for (const std::u32string& line : lines) {
    for (const std::u32string& piece : layout.wrap(line, w)) {
      // Lines starting below the rectangle are dropped; one that starts inside may run past its
      // bottom and is cut only at the bitmap's edge.
      if (top >= y + h) return;
      const int lineWidth = layout.width(piece);
      int left = x;
      // 2 aligns right and 3 centres; other values stay left. A 40-pixel line in a 100-pixel box
      // starts at x + 60 or x + 30.
      if (horizontal == 2) left = x + w - lineWidth;
      if (horizontal == 3) left = x + (w - lineWidth) / 2;
      layout.draw(piece, left, top, rgba, width, height);
      top += layout.lineHeight();
    }
  }
}

float contentScale() {
  return GxDirector::sharedDirectorHasScheduler() ? GxDirector::sharedDirector()->getContentScaleFactor() : 1.0f;
}

}  // namespace

bool gxRenderText(const GxTextRequest& request, GxDecodedImage& out) {
  if (!request.text) return false;
  bool custom = false;
  const std::string file = gxFontFileForName(request.fontName, &custom);
  FT_Face face = file.empty() ? nullptr : fontFaces().face(file);
  if (!face) return false;
  const int size = request.fontSize <= 0 ? kDefaultFontSize : std::min(request.fontSize, kMaxFontSize);
  // A width of 0 tells FreeType to use the height for both. This has to come before the layout is
  // built, which reads the resulting metrics.
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) return false;

  const TextLayout layout(face);
  const std::vector<std::u32string> lines = splitLines(decodeUtf8(request.text));
  const Measure measured = measureTextBlock(layout, lines, request.width, request.height);
  long long width = request.width > measured.width && request.width > 0 ? request.width : measured.width;
  long long height = request.height > measured.height && request.height > 0 ? request.height : measured.height;
  // A negative outline draws nothing and so adds no margin. Text in the game's own font files
  // gets a margin of four points, half of it on each side.
  const int stroke = request.outline > 0 ? 2 * request.outline : 0;
  const int pad = custom ? static_cast<int>(std::ceil(4 * contentScale())) : 0;
  // Text 100 pixels wide with an outline of 3 and a pad of 4 gives a bitmap of 100 + 6 + 4 = 110.
  width += stroke + pad;
  height += stroke + pad;
  if (width <= 0 || height <= 0) return false;
  if (!gxCheckImageSize(width, height, "text")) return false;

  const size_t count = size_t(width) * size_t(height);
  // The trailing parentheses zero the buffer; blending needs alpha to start at 0.
  std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[count * 4]());
  if (!pixels) return false;
  const int horizontal = request.alignCode & 0x0F;
  const int w = int(width);
  const int h = int(height);
  const int inset = pad / 2;
  if (request.outline == 0) {
    drawInRect(layout, lines, inset, inset, w - pad, h - pad, horizontal, pixels.get(), w, h);
  } else if (request.outline > 0) {
    // Overlapping white copies thicken the glyphs into an outline.
    for (int i = 0; i <= stroke; ++i) {
      for (int k = 0; k <= stroke; ++k) {
        // The rectangle keeps the measured text size at each offset, so every copy wraps alike. An
        // outline of 2 draws 5 × 5 = 25 copies.
        drawInRect(layout, lines, inset + i, inset + k, w - stroke - pad, h - stroke - pad, horizontal, pixels.get(),
                   w, h);
      }
    }
  }
  // Drawing touches alpha only, so colour is filled in last; pixels without coverage stay all
  // zero.
  for (size_t i = 0; i < count; ++i) {
    unsigned char* p = pixels.get() + i * 4;
    if (p[3]) p[0] = p[1] = p[2] = 255;
  }
  out.width = w;
  out.height = h;
  out.premultiplied = false;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace gx
