/*
 * Checks the bitmap-font label: glyph positions, kerning, wrapping, alignment, colour, font
 * changes and use inside a menu item. The fixture creates labels from a font written to a
 * temporary folder and keeps what was printed meanwhile. Each glyph is a child sprite tagged with
 * its index in the displayed text, so the tests fetch sprites by tag and compare their centres
 * with positions worked out from the metrics. The original string and the wrapped, displayed units
 * are separate, and both are checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "GxLabelTestSupport.h"
#include "GxTestSupport.h"
#include "base/GxArray.h"
#include "labels/GxLabelBMFont.h"
#include "menus/GxMenuItemLabel.h"
#include "nodes/GxNodeRGBA.h"
#include "sprite_nodes/GxSprite.h"

namespace {

using gx::GxLabelBMFont;
using gx::GxPoint;
using gx::GxSize;

// Glyph metrics of the test font, in points at content scale 2: A is 5 wide and advances 5,
// B is 6 wide (offset 0.5) and advances 6, the space advances 3, A-V kerns by -1.
class GxLabelBMFontTest : public gxtest::GxLabelTest {
 protected:
  // Creation prints the font's load log and any missing-glyph messages, so it runs under capture
  // and the text is kept in lastLog. The result is null when the font cannot be loaded.
  GxLabelBMFont* label(const char* text, float width = gx::kGxLabelAutomaticWidth,
                       int alignment = gx::kGxTextAlignmentLeft) {
    GxLabelBMFont* result = nullptr;
    lastLog = gxtest::captureStdout([&] { result = GxLabelBMFont::create(text, fontPath.c_str(), width, alignment); });
    return result;
  }
  // Narrows each unit to a char, which is enough for the ASCII texts used here. Line feeds put in
  // by wrapping show up in the result.
  static std::string shown(GxLabelBMFont* label) {
    std::string text;
    for (unsigned short unit : label->getDisplayedUnits()) text += static_cast<char>(unit);
    return text;
  }
  // The tag counts every displayed unit, line feeds included: in "A\nV" the V is tag 2. Null comes
  // back when no sprite was made for that unit.
  static gx::GxSprite* glyph(GxLabelBMFont* label, int tag) {
    return dynamic_cast<gx::GxSprite*>(label->getChildByTag(tag));
  }
  // The position is the sprite's centre in points. A failed ASSERT leaves only this helper, so the
  // calling test carries on with its next check.
  static void expectGlyphAt(GxLabelBMFont* label, int tag, GxPoint at) {
    SCOPED_TRACE("glyph " + std::to_string(tag));
    gx::GxSprite* sprite = glyph(label, tag);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_FLOAT_EQ(sprite->getPosition().x, at.x);
    EXPECT_FLOAT_EQ(sprite->getPosition().y, at.y);
  }
  static void expectSize(GxLabelBMFont* label, GxSize size) {
    EXPECT_FLOAT_EQ(label->getContentSize().width, size.width);
    EXPECT_FLOAT_EQ(label->getContentSize().height, size.height);
  }

  std::string lastLog;
};

TEST_F(GxLabelBMFontTest, LaysGlyphsOutFromMetricsAndKerning) {
  // The expected centres follow from the metrics. In "AB" the B sits at 5 (advance of A) + 0.5
  // (offset) + 3 (half its width) = 8.5, and in "AV" the V sits at 5 - 1 + 2.5 = 6.5. Lines are 8
  // points high and the last one is at the bottom, so of two lines the first is centred at 12 and
  // the second at 4.
  struct Row {
    const char* text;
    std::vector<std::pair<int, GxPoint>> glyphs;
    GxSize size;
  } rows[] = {
      {"AB", {{0, GxPoint(2.5f, 4)}, {1, GxPoint(8.5f, 4)}}, GxSize(11, 8)},
      {"AV", {{1, GxPoint(6.5f, 4)}}, GxSize(9, 8)},
      // Kerning reaches across a line feed; the longest line sets the width.
      {"A\nV", {{0, GxPoint(2.5f, 12)}, {2, GxPoint(1.5f, 4)}}, GxSize(5, 16)},
      // A closing line feed adds no line.
      {"A\n", {{0, GxPoint(2.5f, 4)}}, GxSize(5, 8)},
      {"\n", {}, GxSize(0, 8)},
      {"", {}, GxSize(0, 0)},
      // Text that is not valid UTF-8 lays out as empty text.
      {"AB\xff", {}, GxSize(0, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    GxLabelBMFont* l = label(row.text);
    ASSERT_NE(l, nullptr);
    // The label returns the text as it was given, even where it could not be decoded.
    EXPECT_STREQ(l->getString(), row.text);
    for (const auto& g : row.glyphs) expectGlyphAt(l, g.first, g.second);
    expectSize(l, row.size);
  }
  GxLabelBMFont* empty = GxLabelBMFont::create();
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty->getString(), "");
  expectSize(empty, GxSize(0, 0));
  // No units at all read as empty text.
  GxLabelBMFont* cleared = label("AB");
  ASSERT_NE(cleared, nullptr);
  cleared->setStringUnits(nullptr, false);
  EXPECT_TRUE(cleared->getDisplayedUnits().empty());
  EXPECT_FALSE(glyph(cleared, 0)->isVisible());
  expectSize(cleared, GxSize(0, 0));
}

TEST_F(GxLabelBMFontTest, MissingGlyphsAreLoggedAndSkipped) {
  label("A");  // the font's own load log stays out of the way
  GxLabelBMFont* l = label("AZB");
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(lastLog,
            "Gx: createFontChars : gx::GxLabelBMFont: Attempted to use character not defined in this bitmap: 90\n");
  // The Z gets no sprite but still uses up index 1, so B keeps tag 2. It takes no room either: B
  // stands at 8.5, just as in "AB".
  EXPECT_EQ(glyph(l, 1), nullptr);
  expectGlyphAt(l, 2, GxPoint(8.5f, 4));
  expectSize(l, GxSize(11, 8));
  // Centring a line whose characters lack glyphs reads nothing out of range.
  gxtest::captureStdout([&] {
    l->setString("Z\nAZ\nZ");
    l->setAlignment(gx::kGxTextAlignmentCenter);
    l->setWidth(3);
  });
}

TEST_F(GxLabelBMFontTest, ShorterTextHidesGlyphsLongerTextReusesThem) {
  GxLabelBMFont* l = label("ABV");
  ASSERT_NE(l, nullptr);
  gx::GxSprite* b = glyph(l, 1);
  l->setString("A");
  // Sprites left over from longer text stay as hidden children, so code that counts children does
  // not get the number of visible letters.
  EXPECT_EQ(l->getChildrenCount(), 3u);
  EXPECT_FALSE(glyph(l, 1)->isVisible());
  EXPECT_FALSE(glyph(l, 2)->isVisible());
  expectSize(l, GxSize(5, 8));
  l->setString("AB");
  // The pointer is the same as before, which shows that the hidden sprite was shown again and not
  // replaced.
  EXPECT_EQ(glyph(l, 1), b);
  expectGlyphAt(l, 1, GxPoint(8.5f, 4));
  EXPECT_FALSE(glyph(l, 2)->isVisible());
  // The same text again lays out the same way.
  l->setString("AB");
  expectGlyphAt(l, 1, GxPoint(8.5f, 4));
}

TEST_F(GxLabelBMFontTest, LayoutSettersLayOutAgainEvenWithTheSameValue) {
  GxLabelBMFont* l = label("AB", 20, gx::kGxTextAlignmentLeft);
  ASSERT_NE(l, nullptr);
  // Each setter is given the value the label already has. Skipping the layout for an unchanged
  // value would leave the moved glyph at (40, 40) and fail the check below.
  const std::pair<const char*, std::function<void()>> setters[] = {
      {"alignment", [&] { l->setAlignment(gx::kGxTextAlignmentLeft); }},
      {"width", [&] { l->setWidth(20); }},
      {"line break", [&] { l->setLineBreakWithoutSpace(false); }},
  };
  for (const auto& setter : setters) {
    SCOPED_TRACE(setter.first);
    glyph(l, 1)->setPosition(GxPoint(40, 40));  // as a script moving one letter
    setter.second();
    expectGlyphAt(l, 1, GxPoint(8.5f, 4));
  }
}

TEST_F(GxLabelBMFontTest, WrapsAtTheWidth) {
  // Widths add up from the advances: "AB" is 11 and "AB AB" is 11 + 3 + 11 = 25, so at 20 the
  // space becomes a line feed. With breaks allowed inside words, "ABAB" at 12 fits "AB" but not
  // the next A, which would reach 16. Widths of 0 and -1 do not wrap.
  struct Row {
    const char* text;
    float width;
    bool withoutSpace;
    const char* shown;
  } rows[] = {
      {"AB AB", 20, false, "AB\nAB"},
      {"AB AB", -1, false, "AB AB"},
      {"AB AB", 0, false, "AB AB"},
      // A word longer than the width keeps a line of its own.
      {"A BBBB", 12, false, "A\nBBBB"},
      {"ABAB", 12, false, "ABAB"},
      {"ABAB", 12, true, "AB\nAB"},
      // A glyph wider than the width still ends the wrapping.
      {"AA", 3, true, "A\nA"},
      {"AB\nAB AB", 20, false, "AB\nAB\nAB"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " at " + std::to_string(row.width));
    GxLabelBMFont* l = label(row.text);
    ASSERT_NE(l, nullptr);
    l->setLineBreakWithoutSpace(row.withoutSpace);
    l->setWidth(row.width);
    EXPECT_EQ(shown(l), row.shown);
    EXPECT_STREQ(l->getString(), row.text);
  }
  GxLabelBMFont* wrapped = label("AB AB", 20);
  expectSize(wrapped, GxSize(11, 16));
  // The displayed text is "AB\nAB", so tag 3 is the A that starts the second line.
  expectGlyphAt(wrapped, 3, GxPoint(2.5f, 4));
}

// Whatever the text and width, wrapping ends and only moves whitespace: the visible
// characters stay, in order.
TEST_F(GxLabelBMFontTest, WrappingKeepsEveryVisibleCharacter) {
  // The space is listed twice to make break points more frequent, and Z has no glyph in the test
  // font, so skipped characters are covered too.
  const char alphabet[] = {'A', 'B', 'V', ' ', ' ', '\n', 'Z'};
  // The fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 random(7);
  GxLabelBMFont* l = label("");
  gxtest::captureStdout([&] {
    for (int round = 0; round < 200; ++round) {
      std::string text;
      const int length = static_cast<int>(random() % 24);
      for (int i = 0; i < length; ++i) text += alphabet[random() % sizeof(alphabet)];
      // Gives whole widths from -2 to 27, which takes in negative values, zero and widths narrower
      // than one glyph.
      const float width = static_cast<float>(random() % 30) - 2;
      SCOPED_TRACE(text + " at " + std::to_string(width));
      // The three setters run before the new string is set, so they also lay out the previous
      // round's text under the new settings.
      l->setLineBreakWithoutSpace(random() % 2 == 0);
      l->setAlignment(static_cast<int>(random() % 3));
      l->setWidth(width);
      l->setString(text.c_str());
      std::string visible, kept;
      for (char c : text)
        if (c != ' ' && c != '\n') visible += c;
      for (char c : shown(l))
        if (c != ' ' && c != '\n') kept += c;
      // Inside the lambda a failed ASSERT returns from the lambda, which ends the remaining
      // rounds.
      ASSERT_EQ(kept, visible);
    }
  });
}

TEST_F(GxLabelBMFontTest, ScaleCountsAgainstTheWidth) {
  GxLabelBMFont* l = label("AB AB", 26);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(shown(l), "AB AB");
  // At scale 1 the text is 25 wide and fits in 26. At scale 2 it would take 50, so it breaks into
  // lines of 22. Setting just the x scale back to 1 joins them again, so the vertical scale does
  // not matter here.
  l->setScale(2);
  EXPECT_EQ(shown(l), "AB\nAB");
  l->setScaleX(1);
  EXPECT_EQ(shown(l), "AB AB");
}

TEST_F(GxLabelBMFontTest, AlignsEachLineAgainstTheLongest) {
  // The lines are 11 and 5 wide, so the second has 6 points to spare. Centring moves its A by 3,
  // from 2.5 to 5.5, and right alignment by 6, to 8.5.
  struct Row {
    int alignment;
    float x;
  } rows[] = {{gx::kGxTextAlignmentLeft, 2.5f}, {gx::kGxTextAlignmentCenter, 5.5f}, {gx::kGxTextAlignmentRight, 8.5f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.alignment);
    GxLabelBMFont* l = label("AB\nA", -1, row.alignment);
    ASSERT_NE(l, nullptr);
    expectGlyphAt(l, 3, GxPoint(row.x, 4));
  }
  // Centring wrapped lines measures against the content width, not the wrap width.
  GxLabelBMFont* wrapped = label("AB AB", 20, gx::kGxTextAlignmentCenter);
  // The B ends at 8.5 + 3 = 11.5, half a point past the content width of 11, so centring moves the
  // line left by 0.25, from 2.5 to 2.25.
  expectGlyphAt(wrapped, 0, GxPoint(2.25f, 12));
  expectGlyphAt(wrapped, 3, GxPoint(2.25f, 4));
  // Moving the anchor lays out again from the initial string.
  wrapped->setAnchorPoint(GxPoint(0, 0));
  expectGlyphAt(wrapped, 3, GxPoint(2.25f, 4));
}

TEST_F(GxLabelBMFontTest, ColourAndOpacityReachTheGlyphs) {
  gx::GxNodeRGBA* parent = gx::GxNodeRGBA::create();
  parent->setCascadeColorEnabled(true);
  parent->setCascadeOpacityEnabled(true);
  parent->setColor(gx::gxColor3B{128, 128, 128});
  parent->setOpacity(128);
  GxLabelBMFont* l = label("AB");
  parent->addChild(l);
  l->setColor(gx::gxColor3B{255, 0, 200});
  EXPECT_EQ(l->getDisplayedColor().r, 128);
  // The parent's colour is multiplied in: 200 * 128 / 255 is 100.4, cut to 100.
  EXPECT_EQ(l->getDisplayedColor().b, 100);
  EXPECT_EQ(glyph(l, 1)->getDisplayedColor().r, 128);
  l->setOpacity(255);
  EXPECT_EQ(l->getDisplayedOpacity(), 128);
  EXPECT_EQ(glyph(l, 0)->getDisplayedOpacity(), 128);
  // Both getters answer false although the glyphs have just followed the label, so they do not
  // tell whether colour and opacity reach the glyphs.
  EXPECT_FALSE(l->isCascadeColorEnabled());
  EXPECT_FALSE(l->isCascadeOpacityEnabled());

  // Without cascading the glyphs keep their colour.
  l->setCascadeColorEnabled(false);
  l->setColor(gx::gxColor3B{10, 10, 10});
  EXPECT_EQ(glyph(l, 1)->getDisplayedColor().r, 128);
  // New glyphs take the label's displayed colour and modify-RGB flag.
  l->setOpacityModifyRGB(false);
  l->setString("ABV");
  // With cascading off the parent's 128 is not multiplied in, so the label shows its own 10; with
  // it, the value would be 5.
  EXPECT_EQ(glyph(l, 2)->getDisplayedColor().r, 10);
  EXPECT_FALSE(glyph(l, 2)->isOpacityModifyRGB());
}

TEST_F(GxLabelBMFontTest, MissingFontFailsOnceAndFontSwitchesAreSafe) {
  gxtest::TempFolder empty;
  const std::string missing = empty.file("missing.fnt");
  std::string log = gxtest::captureStdout(
      [&] { EXPECT_EQ(GxLabelBMFont::create("AB", missing.c_str(), -1, gx::kGxTextAlignmentLeft), nullptr); });
  EXPECT_NE(
      log.find("Gx: gx: WARNING. GxLabelBMFont: Impossible to create font. Please check file: '" + missing + "'\n"),
      std::string::npos)
      << log;

  GxLabelBMFont* l = label("AB");
  log = gxtest::captureStdout([&] { l->setFntFile(missing.c_str()); });
  EXPECT_NE(log.find("Gx: Assert failed: GxLabelBMFont: Impossible to create font. Please check file\n"),
            std::string::npos);
  // The label takes on the missing file's name and loses its configuration, and its old glyphs are
  // hidden.
  EXPECT_EQ(l->getFntFile(), missing);
  EXPECT_EQ(l->getConfiguration(), nullptr);
  EXPECT_FALSE(glyph(l, 0)->isVisible());
  // Text set while there is no font has no size, but it is stored and laid out once a font loads.
  l->setString("ABV");
  expectSize(l, GxSize(0, 0));
  // Back on a loadable font, the glyphs return.
  l->setFntFile(fontPath.c_str());
  expectGlyphAt(l, 1, GxPoint(8.5f, 4));
}

TEST_F(GxLabelBMFontTest, PurgedCacheLeavesLabelsTheirConfiguration) {
  GxLabelBMFont* first = label("AB");
  gx::GxBMFontConfiguration* configuration = first->getConfiguration();
  GxLabelBMFont::purgeCachedData();
  first->setString("BA");
  expectGlyphAt(first, 0, GxPoint(3.5f, 4));
  GxLabelBMFont* second = label("AB");
  // The first label still holds the old configuration, so its address cannot have been reused and
  // differing pointers prove that the font was loaded anew.
  EXPECT_NE(second->getConfiguration(), configuration);
  EXPECT_EQ(first->getConfiguration(), configuration);
}

TEST_F(GxLabelBMFontTest, ServesAsAMenuItemLabel) {
  GxLabelBMFont* l = label("AB");
  gx::GxMenuItemLabel* item = gx::GxMenuItemLabel::create(l);
  ASSERT_NE(item, nullptr);
  expectSize(l, GxSize(11, 8));
  EXPECT_TRUE(item->getContentSize().equals(GxSize(11, 8)));
  // The text goes through the item, so that the item's size follows the label's: four letters give
  // 2 * 11 = 22.
  item->setString("ABAB");
  EXPECT_TRUE(item->getContentSize().equals(GxSize(22, 8)));
  item->setEnabled(false);
  // Disabling tints the label down to the glyphs, here the last B, which was added by the longer
  // text.
  EXPECT_EQ(glyph(l, 3)->getDisplayedColor().r, 126);
  item->setEnabled(true);
  EXPECT_EQ(glyph(l, 3)->getDisplayedColor().r, 255);
}

}  // namespace
