/*
 * Packs glyph images onto one 512-pixel-wide RGBA page, row by row, and writes that page as a PNG
 * with a text atlas describing it. Too-wide glyphs are refused before anything is placed.
 * Placement then runs in height order, while copying and the atlas text run in input order; both
 * use the placements, which are indexed by input position. The page height is known only after
 * packing, so the pixel buffer is allocated after that.
 */
#include "AtlasWriter.h"

#include <png.h>

#include <algorithm>
#include <fstream>

namespace fontatlas {

namespace {

constexpr int kPageWidth = 512;
constexpr int kPadding = 2;  // transparent pixels between regions, so filtering never bleeds

struct Placement {
  int x = 0;
  int y = 0;
};

// Rounds up to a multiple of four: 8 stays 8, 9 becomes 12.
int roundUpToFour(int value) { return (value + 3) / 4 * 4; }

}  // namespace

bool writeAtlas(const std::vector<NamedGlyph>& glyphs, const std::string& base, std::string* error) {
  // A glyph wider than a row would be copied past its row's end, and past the page at the last.
  for (const NamedGlyph& glyph : glyphs) {
    if (glyph.image.width + 2 * kPadding > kPageWidth) {
      *error = "glyph " + glyph.name + " is " + std::to_string(glyph.image.width) + " pixels wide; the page holds " +
               std::to_string(kPageWidth - 2 * kPadding);
      return false;
    }
  }
  // Tallest first, then in rows.
  std::vector<size_t> order(glyphs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, so glyphs of equal height keep their input order and the same input gives the same
  // page.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return glyphs[a].image.height > glyphs[b].image.height; });
  std::vector<Placement> placements(glyphs.size());
  int x = kPadding, y = kPadding, rowHeight = 0;
  for (size_t i : order) {
    const GlyphImage& image = glyphs[i].image;
    // The right padding counts too: a 508-pixel glyph just fits, as 2 + 508 + 2 = 512.
    if (x + image.width + kPadding > kPageWidth) {
      x = kPadding;
      y += rowHeight + kPadding;
      rowHeight = 0;
    }
    placements[i] = {x, y};
    x += image.width + kPadding;
    rowHeight = std::max(rowHeight, image.height);
  }
  // With one row of height 4 this is 2 + 4 + 2 = 8, already a multiple of four.
  const int pageHeight = roundUpToFour(y + rowHeight + kPadding);

  std::vector<uint8_t> page(static_cast<size_t>(kPageWidth) * pageHeight * 4, 0);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphImage& image = glyphs[i].image;
    for (int row = 0; row < image.height; ++row) {
      std::copy_n(&image.rgba[static_cast<size_t>(row) * image.width * 4], static_cast<size_t>(image.width) * 4,
                  &page[(static_cast<size_t>(placements[i].y + row) * kPageWidth + placements[i].x) * 4]);
    }
  }
  const std::string pngPath = base + ".png";
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = kPageWidth;
  png.height = static_cast<png_uint_32>(pageHeight);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, pngPath.c_str(), 0, page.data(), 0, nullptr)) {
    *error = "cannot write " + pngPath;
    return false;
  }

  const std::string atlasPath = base + ".atlas";
  std::ofstream atlas(atlasPath, std::ios::binary);
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  const std::string pageName = pngPath.substr(pngPath.find_last_of('/') + 1);
  atlas << "\n" << pageName << "\nsize: " << kPageWidth << "," << pageHeight
        << "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const GlyphImage& image = glyphs[i].image;
    // The offset is where the visible box sits in its cell, from the cell's top-left corner.
    atlas << glyphs[i].name << "\n  rotate: false\n  xy: " << placements[i].x << ", " << placements[i].y
          << "\n  size: " << image.width << ", " << image.height << "\n  orig: " << image.cellWidth << ", "
          << image.cellHeight << "\n  offset: " << image.left << ", " << image.top << "\n  index: -1\n";
  }
  // A failed open or an earlier failed write leaves the stream in error, so this one check covers
  // them all. The PNG is already on disk by then.
  if (!atlas.flush()) {
    *error = "cannot write " + atlasPath;
    return false;
  }
  return true;
}

}  // namespace fontatlas
