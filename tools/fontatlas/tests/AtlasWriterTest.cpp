/*
 * Checks the atlas writer through the files it leaves in a temporary folder. Glyphs of one solid
 * colour make the packing visible: the atlas text shows where they were placed, and the decoded
 * PNG shows that the pixels landed there. The second test covers the refusal of a glyph too wide
 * for the page.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AtlasWriter.h"
#include "GxTempDir.h"

namespace {

// The cell equals the image, so the offsets stay 0. Opaque pixels let a test tell a glyph from
// clear padding.
fontatlas::NamedGlyph solidGlyph(const std::string& name, int width, int height, fontatlas::Rgb color) {
  fontatlas::NamedGlyph glyph{name, {}};
  glyph.image.width = width;
  glyph.image.height = height;
  glyph.image.cellWidth = width;
  glyph.image.cellHeight = height;
  for (int i = 0; i < width * height; ++i)
    glyph.image.rgba.insert(glyph.image.rgba.end(), {color[0], color[1], color[2], 255});
  return glyph;
}

std::string readText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(AtlasWriterTest, PlacesTheTallestGlyphFirstAndWritesPageAndAtlas) {
  gxtest::TempDir dir;
  // The shorter glyph comes first in the input, so finding "b" at 2, 2 proves the sorting. "a"
  // follows at 2 + 2 + 2 = 6, and the page is 2 + 4 + 2 = 8 high.
  const std::vector<fontatlas::NamedGlyph> glyphs = {solidGlyph("a", 3, 2, {255, 0, 0}),
                                                     solidGlyph("b", 2, 4, {0, 0, 255})};
  std::string error;
  ASSERT_TRUE(fontatlas::writeAtlas(glyphs, dir.file("font"), &error)) << error;

  const std::string atlas = readText(dir.file("font.atlas"));
  EXPECT_NE(atlas.find("\nfont.png\nsize: 512,8\n"), std::string::npos) << atlas;
  EXPECT_NE(atlas.find("b\n  rotate: false\n  xy: 2, 2\n  size: 2, 4\n"), std::string::npos) << atlas;
  EXPECT_NE(atlas.find("a\n  rotate: false\n  xy: 6, 2\n  size: 3, 2\n"), std::string::npos) << atlas;

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&png, dir.file("font.png").c_str()));
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it.
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> page(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, page.data(), 0, nullptr));
  ASSERT_EQ(png.width, 512u);
  // Counts from the page's top-left corner. "b" covers rows 2 to 5; "a" covers columns 6 to 8 and
  // rows 2 to 3, so column 9 is its first padding.
  const auto pixel = [&](int x, int y) { return &page[(static_cast<size_t>(y) * 512 + x) * 4]; };
  EXPECT_EQ(pixel(2, 5)[2], 255);  // b's last row
  EXPECT_EQ(pixel(8, 3)[0], 255);  // a's last pixel
  EXPECT_EQ(pixel(9, 3)[3], 0);    // padding stays clear
}

TEST(AtlasWriterTest, AGlyphWiderThanThePageIsAnErrorAndWritesNothing) {
  gxtest::TempDir dir;
  std::string error;
  // 600 + 4 exceeds 512, and the width check runs before either file is opened.
  EXPECT_FALSE(fontatlas::writeAtlas({solidGlyph("wide", 600, 2, {255, 255, 255})}, dir.file("font"), &error));
  EXPECT_NE(error.find("wide is 600 pixels wide"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir.file("font.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("font.atlas")));
}

}  // namespace
