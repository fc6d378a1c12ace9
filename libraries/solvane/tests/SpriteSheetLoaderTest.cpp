/*
 * Checks that sprite sheets in three formats, LibGDX atlas, XML and plist, end up as frames in a
 * cache. Most tests write a small sheet to the temporary folder, load it by its path without
 * extension and look the frames up by name. The loader tries the atlas first, then the XML sheet,
 * then the plist, and stops at the first one that reads. One test drives the atlas parser directly
 * to see its format and page. The rest cover the rules for names, offsets, polygons and refused
 * input.
 */
#include "solvane/gx/SpriteSheetLoader.h"

#include <gtest/gtest.h>

#include <string>

#include "GxTestSupport.h"
#include "SolvaneTestSupport.h"
#include "solvane/gx/BitmapFont.h"
#include "solvane/gx/SpriteSheetParser_LibGDX.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTextureCache.h"

namespace {

using gx::GxSpriteFrame;

// Holds one cache and one 64 × 32 texture for the sheets. Handing the texture in means that no
// page image has to exist on disk, and its size is what the polygon test divides by.
class SpriteSheetLoaderTest : public solvanetest::SolvaneHeadlessTest {
 protected:
  void SetUp() override {
    SolvaneHeadlessTest::SetUp();
    cache = solvane::BitmapFontSpriteFrameCache::create();
    // The test owns a reference of its own, given back in TearDown() while the engine is still up.
    cache->retain();
    texture = solvanetest::solidTexture(64, 32, {255, 255, 255, 255});
  }
  void TearDown() override {
    cache->release();
    SolvaneHeadlessTest::TearDown();
  }
  /// Writes the sheet file and loads it by its name without extension.
  void load(const std::string& extension, const std::string& text, bool withPngSuffix = false) {
    // A second call with the same extension overwrites the first sheet, so a loop over cases
    // leaves only the current text on disk.
    folder.write("sheet" + extension, text);
    solvane::loadSpriteSheet(folder.file("sheet"), texture, cache, withPngSuffix);
  }
  GxSpriteFrame* frame(const char* name) { return cache->spriteFrameByName(name); }

  solvane::BitmapFontSpriteFrameCache* cache = nullptr;
  gx::GxTexture2D* texture = nullptr;
};

const char* const kAtlas =
    "sheet.png\n"
    "size: 64,32\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n"
    "plain\n"
    "  rotate: false\n"
    "  xy: 2, 4\n"
    "  size: 10, 12\n"
    "  orig: 16, 20\n"
    "  offset: 1, 3\n"
    "  index: -1\n"
    "turned\n"
    "  rotate: true\n"
    "  xy: 20,0\n"
    "  size: 8,6\n"
    "  offset: 2,1\n";

TEST_F(SpriteSheetLoaderTest, AtlasRegionsBecomeFrames) {
  // LibGDX writes an empty first line; a file without one reads alike.
  for (const std::string& text : {std::string("\n") + kAtlas, std::string(kAtlas)}) {
    SCOPED_TRACE(text.substr(0, 12));
    // Without this the second round could find the frames of the first and pass although nothing
    // was read.
    cache->removeSpriteFrames();
    load(".atlas", text);
    GxSpriteFrame* plain = frame("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTexture(), texture);
    EXPECT_TRUE(plain->getRectInPixels().equals(gx::GxRect(2, 4, 10, 12)));
    EXPECT_FALSE(plain->isRotated());
    // Where "orig" is given, the untrimmed size comes from it and not from the packed 10 × 12.
    EXPECT_TRUE(plain->getOriginalSizeInPixels().equals(gx::GxSize(16, 20)));
    // x = 1 + 10 / 2 - 16 / 2, y = -(3 + 12 / 2 - 20 / 2)
    EXPECT_TRUE(plain->getOffsetInPixels().equals(gx::GxPoint(-2, 1)));

    // Without "orig" the untrimmed size is the size and the offset (offset.x, -offset.y).
    GxSpriteFrame* turned = frame("turned");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->isRotated());
    EXPECT_TRUE(turned->getOriginalSizeInPixels().equals(gx::GxSize(8, 6)));
    // The y offset changes sign because the atlas counts it downwards and the frame upwards.
    EXPECT_TRUE(turned->getOffsetInPixels().equals(gx::GxPoint(2, -1)));
  }
}

TEST_F(SpriteSheetLoaderTest, AtlasLinesAndValuesAreReadStrictly) {
  // The array keeps the bytes behind the NUL; a string made from the bare pointer would end there.
  // The length passed below is the array size less its closing NUL.
  static const char kStrayNul[] = "p.png\nr\0x\n  xy: 1,1\n  size: 2,2\n";
  struct Case {
    const char* name;
    std::string text;
    bool rotated;
    gx::GxRect rect;
  };
  // The atlas reader matches words exactly, so only lower-case "true" rotates a region. A number
  // ends at the first character that does not belong to it, so "9px" reads 9, while a pair without
  // its comma is dropped as a whole.
  const Case cases[] = {
      {"upper-case TRUE is not rotated", "p.png\nr\n  rotate: TRUE\n  xy: 1,2\n  size: 3,4\n", false, {1, 2, 3, 4}},
      {"CR LF line ends", "p.png\r\nr\r\n  rotate: true\r\n  xy: 1,2\r\n  size: 3,4\r\n", true, {1, 2, 3, 4}},
      {"CR line ends", "p.png\rr\r  xy: 5,6\r  size: 7,8", false, {5, 6, 7, 8}},
      {"no final line break", "p.png\nr\n  xy: 1,2\n  size: 3,4", false, {1, 2, 3, 4}},
      {"a value without a comma reads 0, 0", "p.png\nr\n  xy: 12\n  size: 3,4\n", false, {0, 0, 3, 4}},
      {"tabs indent and numbers stop at junk", "p.png\nr\n\txy:\t9px, 8px\n\tsize: 3,4\n", false, {9, 8, 3, 4}},
      {"a stray NUL is a byte of the name", std::string(kStrayNul, sizeof(kStrayNul) - 1), false, {1, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cache->removeSpriteFrames();
    load(".atlas", c.text);
    // The lookup by "r" must find the region in the stray NUL case as well.
    GxSpriteFrame* region = frame("r");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->isRotated(), c.rotated);
    EXPECT_TRUE(region->getRectInPixels().equals(c.rect));
  }
}

TEST_F(SpriteSheetLoaderTest, AtlasHeaderFormatAndDuplicateRegions) {
  solvane::SpriteSheetParser_LibGDX parser;
  const std::string trailingBlank = "p.png\nformat: RGBA4444 \nr\n  size: 1,1\n";
  ASSERT_TRUE(parser.openData("sheets/a.atlas", trailingBlank.data(), trailingBlank.size()));
  ASSERT_TRUE(parser.parse(cache, texture));
  // The blank after "RGBA4444" belongs to the value, which then matches no known format, and
  // RGBA8888 is used.
  EXPECT_EQ(parser.getFormat(), gx::kGxTexture2DPixelFormat_RGBA8888);
  // Here the header line is indented and has no blank after the colon, and the format is still
  // recognised.
  const std::string exact = "p.png\n  format:RGB565\nr\n  size: 1,1\nr\n  size: 5,5\n";
  ASSERT_TRUE(parser.openData("sheets/a.atlas", exact.data(), exact.size()));
  ASSERT_TRUE(parser.parse(cache, texture));
  EXPECT_EQ(parser.getFormat(), gx::kGxTexture2DPixelFormat_RGB565);
  // The page name is as written in the sheet, without the folder "sheets/".
  EXPECT_EQ(parser.getPage(), "p.png");
  // The later of two regions of one name is the one kept.
  ASSERT_NE(frame("r"), nullptr);
  // The cache also holds an "r" from the first parse, 1 wide; the 5 shows that the last region
  // read has replaced both earlier ones.
  EXPECT_EQ(frame("r")->getRectInPixels().size.width, 5);

  // Blank lines only: no page line, the attempt fails.
  const std::string blank = "\n\r\n\n";
  ASSERT_TRUE(parser.openData("a.atlas", blank.data(), blank.size()));
  EXPECT_FALSE(parser.parse(cache, texture));
  // Empty data is refused on opening, whereas blank lines open and fail only in parse().
  EXPECT_FALSE(parser.openData("a.atlas", "", 0));
}

TEST_F(SpriteSheetLoaderTest, AtlasPageLoadsFromTheSheetFolderInItsFormat) {
  const auto pixels = solvanetest::pixelsOf(8, 8, [](unsigned int, unsigned int) {
    return solvanetest::Rgba{10, 20, 30, 255};
  });
  folder.write("pages/sheet.atlas", "page.png\nformat: RGBA4444\nr\n  xy: 0,0\n  size: 8,8\n");
  ASSERT_TRUE(solvanetest::writePng(folder.file("pages/page.png"), 8, 8, pixels));
  // With no texture given, the loader reads the page image named in the sheet. The name is taken
  // relative to the sheet, so "page.png" is found in "pages".
  solvane::loadSpriteSheet(folder.file("pages/sheet"), nullptr, cache, false);
  GxSpriteFrame* region = frame("r");
  ASSERT_NE(region, nullptr);
  ASSERT_NE(region->getTexture(), nullptr);
  // The PNG holds 8 bits per channel; the smaller format can only come from the sheet's header.
  EXPECT_EQ(region->getTexture()->getPixelFormat(), gx::kGxTexture2DPixelFormat_RGBA4444);
  // The default format is back as it was.
  EXPECT_EQ(gx::GxTexture2D::defaultAlphaPixelFormat(), gx::kGxTexture2DPixelFormat_RGBA8888);
}

TEST_F(SpriteSheetLoaderTest, XmlSpritesNamesAndRefusals) {
  load(".xml",
       "<sheet>"
       "<sprite n='icon.png' x='0' y='0' w='4' h='6' oX='1' oY='2' oW='8' oH='10'/>"
       "<sprite n='Icon.PNG' x='4' y='0' w='4' h='4'/>"
       "<sprite n='turned' x='8' y='0' w='20' h='40' r='y'/>"
       "<sprite n='flat' x='0' y='0' w='0' h='4'/>"
       "<sprite n='left' x='-1' y='0' w='4' h='4'/>"
       "<sprite n='twice' x='1' y='1' w='1' h='1'/>"
       "<sprite n='twice' x='2' y='2' w='2' h='2'/>"
       "</sheet>");
  // The ".png" ending is cut off in either case: "icon.png" becomes "icon" and "Icon.PNG" becomes
  // "Icon". The rest of the name keeps its case, so these are two frames.
  GxSpriteFrame* icon = frame("icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(frame("Icon"), nullptr);
  EXPECT_EQ(frame("icon.png"), nullptr);
  // x = 1 + 4 / 2 - 8 / 2, y = -(2 + 6 / 2 - 10 / 2)
  EXPECT_TRUE(icon->getOffsetInPixels().equals(gx::GxPoint(-1, 0)));
  EXPECT_TRUE(icon->getOriginalSizeInPixels().equals(gx::GxSize(8, 10)));
  GxSpriteFrame* turned = frame("turned");
  ASSERT_NE(turned, nullptr);
  EXPECT_TRUE(turned->isRotated());
  // The XML gives the size as it lies in the texture, 20 × 40, and the frame holds it upright, 40
  // × 20. The untrimmed size, not given here, follows the upright one.
  EXPECT_TRUE(turned->getRectInPixels().equals(gx::GxRect(8, 0, 40, 20)));
  EXPECT_TRUE(turned->getOriginalSizeInPixels().equals(gx::GxSize(40, 20)));
  // A sprite with no width or with a negative position is skipped, and the sprites after it are
  // still read.
  EXPECT_EQ(frame("flat"), nullptr);
  EXPECT_EQ(frame("left"), nullptr);
  // The first sprite of a name stays.
  ASSERT_NE(frame("twice"), nullptr);
  // This is the opposite of the atlas, where a later region replaces an earlier one.
  EXPECT_EQ(frame("twice")->getRectInPixels().size.width, 1);
}

TEST_F(SpriteSheetLoaderTest, XmlNamesGainThePngSuffixWhenAskedTo) {
  load(".xml", "<s><sprite n='icon' x='0' y='0' w='1' h='1'/><sprite n='other.png' x='0' y='0' w='1' h='1'/></s>",
       true);
  // The suffix is added only where it is missing, so "other.png" keeps a single one.
  EXPECT_NE(frame("icon.png"), nullptr);
  EXPECT_NE(frame("other.png"), nullptr);
  EXPECT_EQ(frame("other.png.png"), nullptr);
}

TEST_F(SpriteSheetLoaderTest, XmlPolygons) {
  load(".xml",
       "<sheet>"
       "<sprite n='poly' x='0' y='0' w='16' h='16'>"
       "<vertices>0 0 16 0 16 16 8</vertices><verticesUV>0 0 32 0 32 16</verticesUV>"
       "<triangles>0 1 2</triangles></sprite>"
       "<sprite n='notriangles' x='0' y='0' w='16' h='16'>"
       "<vertices>0 0 16 0 16 16</vertices><verticesUV>0 0 16 0 16 16</verticesUV></sprite>"
       "<sprite n='outside' x='0' y='0' w='16' h='16'>"
       "<vertices>0 0 16 0 16 16</vertices><verticesUV>0 0 16 0 16 16</verticesUV>"
       "<triangles>0 1 3</triangles></sprite>"
       "<sprite n='junk' x='0' y='0' w='16' h='16'>"
       "<vertices>  4abc  2 </vertices><verticesUV>8 8</verticesUV><triangles>0 0 0</triangles></sprite>"
       "</sheet>");
  GxSpriteFrame* poly = frame("poly");
  ASSERT_NE(poly, nullptr);
  ASSERT_NE(poly->getPolygon(), nullptr);
  // 7 vertex numbers and 6 texture numbers: 3 vertices.
  const auto& vertices = poly->getPolygon()->vertices;
  // The odd seventh number has no partner and is dropped.
  ASSERT_EQ(vertices.size(), 3u);
  // Pixels from the top left become points from the bottom left (content scale 1 here).
  EXPECT_FLOAT_EQ(vertices[1].x, 16);
  // The frame is 16 high, so the corner at (16, 0) from the top comes to y = 16 - 0 = 16, and the
  // one at (16, 16) to y = 0.
  EXPECT_FLOAT_EQ(vertices[1].y, 16);
  EXPECT_FLOAT_EQ(vertices[2].y, 0);
  // Texture positions are divided by the size of the whole texture, not of the sprite: 32 / 64 and
  // 16 / 32 both give 0.5.
  EXPECT_FLOAT_EQ(vertices[1].u, 0.5f);
  EXPECT_FLOAT_EQ(vertices[2].v, 0.5f);
  EXPECT_EQ(poly->getPolygon()->indices, (std::vector<uint16_t>{0, 1, 2}));

  ASSERT_NE(frame("notriangles"), nullptr);
  // Vertices without triangles make no polygon, but the sprite is still loaded as a plain frame.
  EXPECT_EQ(frame("notriangles")->getPolygon(), nullptr);
  // An index past the vertices would draw from outside them: the sprite stays a rectangle.
  ASSERT_NE(frame("outside"), nullptr);
  // Index 3 is one too many for three vertices, numbered 0 to 2.
  EXPECT_EQ(frame("outside")->getPolygon(), nullptr);
  ASSERT_NE(frame("junk"), nullptr);
  ASSERT_NE(frame("junk")->getPolygon(), nullptr);
  // Leading blanks are skipped and "4abc" reads as 4, as with the numbers in an atlas.
  EXPECT_FLOAT_EQ(frame("junk")->getPolygon()->vertices[0].x, 4);
}

TEST_F(SpriteSheetLoaderTest, FormatsAreTriedInOrder) {
  folder.write("sheet.xml", "<s><sprite n='from_xml' x='0' y='0' w='1' h='1'/></s>");
  folder.write("sheet.atlas", "p.png\nfrom_atlas\n  size: 1,1\n");
  solvane::loadSpriteSheet(folder.file("sheet"), texture, cache, false);
  EXPECT_NE(frame("from_atlas"), nullptr);
  // Both sheets are readable, so the missing XML frame shows that the loader stopped after the
  // atlas.
  EXPECT_EQ(frame("from_xml"), nullptr);

  // An atlas without a page line fails, and the XML sheet is read instead.
  folder.write("other.atlas", "\n\n");
  folder.write("other.xml", "<s><sprite n='other_xml' x='0' y='0' w='1' h='1'/></s>");
  solvane::loadSpriteSheet(folder.file("other"), texture, cache, false);
  EXPECT_NE(frame("other_xml"), nullptr);
}

TEST_F(SpriteSheetLoaderTest, WithoutASheetThatReadsTheLoadFails) {
  // No sheet of this name exists in any format. The output is captured only to keep the expected
  // messages out of the test log.
  std::string log = gxtest::captureStdout([&] { EXPECT_FALSE(solvane::loadSpriteSheet(folder.file("none"), texture, cache, false)); });
  // A cut XML sheet loads nothing and says so, naming the file.
  folder.write("cut.xml", "<s><sprite n='cut_frame' x='0' y='0' w='1' h='1'/><sprite n='lost");
  log = gxtest::captureStdout([&] { EXPECT_FALSE(solvane::loadSpriteSheet(folder.file("cut"), texture, cache, false)); });
  EXPECT_NE(log.find("cut.xml is not well-formed"), std::string::npos) << log;
  // The first sprite is complete in the cut text, yet it is not added: a sheet that is not
  // well-formed contributes no frames at all.
  EXPECT_EQ(frame("cut_frame"), nullptr);
  folder.write("good.xml", "<s><sprite n='good_frame' x='0' y='0' w='1' h='1'/></s>");
  // A failed load does not spoil the cache for the next sheet.
  EXPECT_TRUE(solvane::loadSpriteSheet(folder.file("good"), texture, cache, false));
}

TEST_F(SpriteSheetLoaderTest, PlistSheetsAreReadOncePerCache) {
  const std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
      "<key>from_plist</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
      "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
      "<key>sourceSize</key><string>{4,4}</string></dict></dict>"
      "<key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
  folder.write("only.plist", plist);
  const std::string log = gxtest::captureStdout([&] { solvane::loadSpriteSheet(folder.file("only"), texture, cache, false); });
  ASSERT_NE(frame("from_plist"), nullptr);
  // The two formats tried first are each reported missing once.
  EXPECT_NE(log.find("only.atlas) failed!"), std::string::npos);
  // Both messages appear although the load succeeds, since the plist is reached only after the
  // other two formats have failed.
  EXPECT_NE(log.find("only.xml) failed!"), std::string::npos);

  // Loading again does not read the file again.
  std::string renamed = plist;
  // Both names are 10 characters long, so only the frame's name differs between the two plists.
  renamed.replace(renamed.find("from_plist"), 10, "later_name");
  folder.write("only.plist", renamed);
  gxtest::captureStdout([&] { solvane::loadSpriteSheet(folder.file("only"), texture, cache, false); });
  // The cache remembers which plist it has read, so the changed file adds nothing. Atlas sheets
  // behave differently: the tests above rewrite one and get the new frames.
  EXPECT_EQ(frame("later_name"), nullptr);
}

}  // namespace
