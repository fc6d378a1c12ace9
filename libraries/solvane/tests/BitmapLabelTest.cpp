/*
 * Checks how a label turns text into quads: UTF-8 decoding, the glyph name for a code point, the
 * frame for a style and name, and the final positions. The fixture builds a font from a small
 * written sheet whose glyph widths differ, so the tests can read the layout back from the label's
 * texture atlas. Later tests change a finished label and look at the atlas again, and the last one
 * compares captured pixels with the same geometry.
 */
#include "solvane/gx/BitmapLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GxTestSupport.h"
#include "SolvaneTestSupport.h"
#include "shaders/GxDrawCounter.h"
#include "solvane/gx/BitmapFont.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "textures/GxTextureAtlas.h"

namespace {

using solvane::BitmapFont;
using solvane::BitmapLabel;

// Glyphs of distinct widths, so a quad's width tells which glyph it is; all 20 high.
const char* const kGlyphSheet =
    "glyphs.png\n"
    "gold_1\n  xy: 0,0\n  size: 6,20\n"
    "gold_period\n  xy: 6,0\n  size: 3,20\n"
    "gold_5\n  xy: 9,0\n  size: 8,20\n"
    "gold_percentage\n  xy: 17,0\n  size: 10,20\n"
    "gold_x\n  xy: 27,0\n  size: 5,20\n"
    "gold_infinite\n  xy: 32,0\n  size: 7,20\n"
    "coin\n  xy: 40,0\n  size: 12,12\n";

// Gives the tests a font with known metrics: baseline offset 2, white space 6 wide, letter spacing
// 1. The positions expected below are worked out from these and the glyph widths, so changing one
// setting here shifts them.
class BitmapLabelTest : public solvanetest::SolvaneHeadlessTest {
 protected:
  void SetUp() override {
    SolvaneHeadlessTest::SetUp();
    folder.write("glyphs.atlas", kGlyphSheet);
    font = BitmapFont::create(folder.file("glyphs"), solvanetest::solidTexture(64, 32, {255, 255, 255, 255}));
    ASSERT_NE(font, nullptr);
    // The game's settings for its number font.
    font->setGlyphName('%', "percentage");
    font->setBaselineOffset(2);
    font->setDefaultWhitespaceAdvance(6);
    font->setLetterSpacing(1);
  }

  struct Placed {
    float x;
    float width;
  };
  // Reads the quads back in drawing order; the width is the distance between the two bottom
  // corners.
  static std::vector<Placed> placed(BitmapLabel* label) {
    std::vector<Placed> out;
    gx::GxTextureAtlas* atlas = label->getTextureAtlas();
    for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i) {
      const gx::gxV3F_C4B_T2F_Quad& quad = atlas->getQuads()[i];
      out.push_back({quad.bl.vertices.x, quad.br.vertices.x - quad.bl.vertices.x});
    }
    return out;
  }

  BitmapFont* font = nullptr;
};

TEST_F(BitmapLabelTest, DecodesUtf8) {
  struct Case {
    const char* text;
    size_t length;
    int32_t codePoint;
  };
  // The bytes C3 A9 give 3 * 64 + 41 = 233, and E2 88 9E give 2 * 4096 + 8 * 64 + 30 = 8734. In
  // the last case "A" adds only its low 6 bits, 192 + 1 = 193. That literal is split because A is
  // a hex digit and would otherwise join the escape before it.
  const Case cases[] = {
      {"", 0, 0},
      {"A", 1, 65},
      {"\xC3\xA9", 2, 233},
      {"\xC3\x97", 2, 215},
      {"\xE2\x88\x9E", 3, 8734},
      {"\xF0\x9D\x84\x9E", 4, 119070},
      {"\x85z", 1, 5},           // a lone continuation byte: its low 6 bits
      {"\xE2\x88", 0, 0},        // cut short by the end
      {"\xC3" "A", 2, 193},      // following bytes are not checked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [length, codePoint] = BitmapFont::decodeUTF8(c.text);
    EXPECT_EQ(length, c.length);
    // Length 0 means that no character could be read, so the code point is left unchecked.
    if (c.length) {
      EXPECT_EQ(codePoint, c.codePoint);
    }
  }
}

TEST_F(BitmapLabelTest, GlyphNames) {
  EXPECT_EQ(font->getGlyphName('.'), "period");
  EXPECT_EQ(font->getGlyphName(':'), "colon");
  EXPECT_EQ(font->getGlyphName('%'), "percentage");
  EXPECT_EQ(font->getGlyphName(215), "x");
  EXPECT_EQ(font->getGlyphName(8734), "infinite");
  EXPECT_EQ(font->getGlyphName('7'), "7");
  // 0x141 has no name of its own here; its low byte 0x41 is "A".
  EXPECT_EQ(font->getGlyphName(0x141), "A");  // the low 8 bits
  EXPECT_NE(font->getGlyphFrame("gold", '5'), nullptr);
  // Style and glyph name are joined as in "gold_5"; the sheet has no "damage_5", so the result is
  // null.
  EXPECT_EQ(font->getGlyphFrame("damage", '5'), nullptr);
  EXPECT_NE(font->getNamedFrame("coin"), nullptr);
  EXPECT_EQ(font->getWhitespaceAdvance(' '), 6);
  // A width set for one code point takes the place of the default 6.
  font->setWhitespaceAdvance(0x3000, 12);
  EXPECT_EQ(font->getWhitespaceAdvance(0x3000), 12);
}

TEST_F(BitmapLabelTest, LaysOutGlyphsSpacesAndInlineFrames) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<Placed> quads;
    float width;
  };
  // In "1.5%" the widths 6, 3, 8 and 10 with 1 between them start at 0, 7, 11 and 20 and end at
  // 30. A space replaces the letter spacing with its own width: 6 + 6 = 12 for the "5". Characters
  // without a frame, such as the letters and braces of "{nope}", leave neither a quad nor a gap.
  const Case cases[] = {
      {"1.5% in gold", "1.5%", {{0, 6}, {7, 3}, {11, 8}, {20, 10}}, 30},
      {"a space advances and takes no letter spacing", "1 5", {{0, 6}, {12, 8}}, 20},
      {"a zero-width space only drops the letter spacing", "1\xE2\x80\x8B" "5", {{0, 6}, {6, 8}}, 14},
      {"a line feed is no white space and is dropped", "1\n5", {{0, 6}, {7, 8}}, 15},
      {"multiplication and infinity signs", "\xC3\x97\xE2\x88\x9E", {{0, 5}, {6, 7}}, 13},
      {"an inline frame", "{coin}5", {{0, 12}, {13, 8}}, 21},
      {"an unknown inline frame falls back to glyphs", "{nope}1", {{0, 6}}, 6},
      {"an unclosed brace is a glyph", "1{coin", {{0, 6}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapLabel* label = BitmapLabel::create(c.text, font, "gold");
    ASSERT_NE(label, nullptr);
    const std::vector<Placed> quads = placed(label);
    ASSERT_EQ(quads.size(), c.quads.size());
    for (size_t i = 0; i < quads.size(); ++i) {
      EXPECT_FLOAT_EQ(quads[i].x, c.quads[i].x) << "quad " << i;
      EXPECT_FLOAT_EQ(quads[i].width, c.quads[i].width) << "quad " << i;
    }
    EXPECT_FLOAT_EQ(label->getContentSize().width, c.width);
    // The atlas has room for exactly the quads in use.
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), c.quads.size());
  }
}

TEST_F(BitmapLabelTest, BaselineLowersGlyphsAndHeight) {
  BitmapLabel* label = BitmapLabel::create("15", font, "gold");
  // Untrimmed height 20 less the baseline offset 2.
  EXPECT_FLOAT_EQ(label->getContentSize().height, 18);
  // The glyph keeps its full height of 20 and moves down by 2, so it spans -2 to 18.
  const gx::gxV3F_C4B_T2F_Quad& quad = label->getTextureAtlas()->getQuads()[0];
  EXPECT_FLOAT_EQ(quad.bl.vertices.y, -2);
  EXPECT_FLOAT_EQ(quad.tl.vertices.y, 18);
}

TEST_F(BitmapLabelTest, ChangesLayOutAgainOnlyWhenSomethingChanged) {
  BitmapLabel* label = BitmapLabel::create("15", font, "gold");
  label->setColor({255, 0, 0});
  label->setOpacity(128);
  // This reference points into the atlas, so it is read before the longer string below lays the
  // label out again.
  const gx::gxV3F_C4B_T2F_Quad& quad = label->getTextureAtlas()->getQuads()[1];
  EXPECT_EQ(quad.tr.colors.r, 255);
  EXPECT_EQ(quad.tr.colors.g, 0);
  EXPECT_EQ(quad.tr.colors.a, 128);

  label->setString("1.5");
  EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 3u);
  label->setStyle("damage");  // a style without glyphs shows nothing
  EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 0u);
  label->setStyle("gold");
  label->setString("");
  EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 0u);
  EXPECT_FLOAT_EQ(label->getContentSize().width, 0);
  EXPECT_STREQ(label->getString(), "");

  // A second font: the atlas follows its texture.
  BitmapFont* other = BitmapFont::create(folder.file("glyphs"), solvanetest::solidTexture(64, 32, {1, 2, 3, 255}));
  label->setString("5");
  // The label already shows "5", so the single quad expected below shows that a new font keeps the
  // text.
  label->setFont(other);
  EXPECT_EQ(label->getTextureAtlas()->getTexture(), other->getTexture());
  EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 1u);
}

TEST_F(BitmapLabelTest, MissingSheetGivesAFontWithoutGlyphs) {
  BitmapFont* empty = nullptr;
  // A missing sheet still returns a font, only without frames; the reason goes to standard output,
  // hence the capture.
  const std::string log = gxtest::captureStdout([&] { empty = BitmapFont::create(folder.file("missing"), nullptr); });
  ASSERT_NE(empty, nullptr);
  EXPECT_NE(log.find("could not be read; the font has no glyphs"), std::string::npos) << log;
  BitmapLabel* label = BitmapLabel::create("123", empty, "gold");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 0u);
}

TEST_F(BitmapLabelTest, DrawsInOneCall) {
  BitmapLabel* label = BitmapLabel::create("1.5%", font, "gold");
  label->setColor({255, 0, 0});
  label->setPosition(gx::GxPoint(100, 100));
  scene->addChild(label);
  runFrames(1);
  // The frame before this has already drawn the label, so the difference counts one visit alone.
  const unsigned int before = gx::g_numberOfDraws;
  label->visit();
  EXPECT_EQ(gx::g_numberOfDraws - before, 1u);

  const gxtest::CapturedImage image = capture();
  // Inside "1" (x 0..6) and "%" (20..30), both red; the letter spacing between "1" and "."
  // (x 6..7) and the space above the glyphs stay black.
  EXPECT_EQ(at(image, 103, 110), (solvanetest::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(image, 125, 110), (solvanetest::Rgba{255, 0, 0, 255}));
  // The gap is one unit wide, from 106 to 107, so the sample is taken at its middle.
  EXPECT_EQ(at(image, 106.5f, 110)[0], 0);
  EXPECT_EQ(at(image, 103, 119)[0], 0);
  // Lowered by the baseline offset: the glyph reaches below the label's origin.
  EXPECT_EQ(at(image, 103, 99)[0], 255);
}

}  // namespace
