/*
 * Renders strings through GxImage::initWithString and resolves font names to files, then checks
 * the results by pixel dimensions and alpha coverage rather than against stored pictures. The
 * helper Text owns one image and measures where its ink lies; most tests build two or more of them
 * and compare the measurements, so they hold for whatever metrics the installed font has. The font
 * table tests look up paths directly. Tests that use a custom font file put a copy in a temporary
 * folder and register it with the shared GxFileUtils, whose search paths and cache outlive a test
 * and must be restored.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "GxEngineTest.h"
#include "GxTestSupport.h"
#include "ImageFixtures.h"
#include "files/GxFileUtils.h"
#include "images/GxFontTable.h"
#include "images/GxImage.h"

namespace {

using gx::GxImage;

/// A rendered text held for one test.
struct Text {
  // Declared before `ok` on purpose: members are initialised in declaration order, and the
  // initialiser of `ok` already calls through this pointer.
  GxImage* image = new GxImage();
  bool ok;
  // With width and height both 0 the image takes its size from the text. A failed render only
  // clears `ok`, so a test must check that before it reads pixels.
  Text(const char* text, int width = 0, int height = 0, GxImage::ETextAlign align = GxImage::kAlignCenter,
       int outline = 0, const char* font = "Helvetica", int size = 20)
      : ok(image->initWithString(text, width, height, align, font, size, outline)) {}
  // Gives up the single reference taken by `new`. A copied Text would release the same image
  // twice, so keep these as plain locals.
  ~Text() { image->release(); }
  int width() const { return image->getWidth(); }
  int height() const { return image->getHeight(); }
  // Pixels are four bytes each with alpha last. In an image 100 wide, (2, 1) reads byte (1 * 100 +
  // 2) * 4 + 3 = 411. Coordinates are not range-checked.
  int alpha(int x, int y) const { return image->getData()[(size_t(y) * width() + size_t(x)) * 4 + 3]; }
  /// Leftmost and rightmost columns holding any glyph coverage, or -1.
  int firstInkColumn() const {
    // Columns form the outer loop, so the first covered pixel met is also the leftmost one,
    // whatever its row.
    for (int x = 0; x < width(); ++x)
      for (int y = 0; y < height(); ++y)
        if (alpha(x, y)) return x;
    return -1;
  }
  int lastInkColumn() const {
    for (int x = width() - 1; x >= 0; --x)
      for (int y = 0; y < height(); ++y)
        if (alpha(x, y)) return x;
    return -1;
  }
  // Counts pixels with any alpha at all; a faint edge pixel weighs as much as a solid one.
  long inkCount() const {
    long count = 0;
    for (int i = 0; i < width() * height(); ++i) count += image->getData()[size_t(i) * 4 + 3] != 0;
    return count;
  }
};

TEST(GxFontTableTest, GameFontNamesMapToInstalledFonts) {
  const std::string helvetica = gx::gxFontFileForName("Helvetica");
  EXPECT_NE(helvetica.find("DejaVuSans"), std::string::npos) << helvetica;
  EXPECT_NE(gx::gxFontPatternForName("Marker Felt"), nullptr);
  EXPECT_NE(gx::gxFontFileForName("MarkerFelt-Wide").find("DejaVu"), std::string::npos);
  // The pattern lookup reports an unknown name as null, while the file lookup in the next test
  // substitutes a default.
  EXPECT_EQ(gx::gxFontPatternForName("No Such Font"), nullptr);
}

// Unknown, null and empty names must all resolve to the very same path, so callers of the file
// lookup need no check of their own.
TEST(GxFontTableTest, UnknownNamesFallBackToMarkerFeltWide) {
  const std::string fallback = gx::gxFontFileForName("MarkerFelt-Wide");
  EXPECT_EQ(gx::gxFontFileForName("No Such Font"), fallback);
  EXPECT_EQ(gx::gxFontFileForName(nullptr), fallback);
  EXPECT_EQ(gx::gxFontFileForName(""), fallback);
}

TEST(GxFontTableTest, InstalledFamiliesAndFontFilesAreFoundByName) {
  EXPECT_NE(gx::gxFontFileForName("DejaVu Serif").find("DejaVuSerif"), std::string::npos);
  const std::string file = gx::gxFontFileForName("DejaVu Sans Mono");
  // A path that came out of the lookup is itself accepted as a name and comes back unchanged.
  EXPECT_EQ(gx::gxFontFileForName(file.c_str()), file);
}

TEST(GxFontTableTest, FontFilesAreFoundThroughTheSearchPaths) {
  gxtest::TempFolder folder;
  ASSERT_EQ(mkdir(folder.file("fonts").c_str(), 0755), 0);
  const std::string copy = folder.file("fonts/Custom.ttf");
  gxtest::writeBytes(copy, gxtest::readBytes(gx::gxFontFileForName("DejaVu Serif")));
  gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
  files->addSearchPath((folder.path() + "/").c_str());
  // Purged after the search path is added, so that a lookup cached earlier cannot hide the new
  // folder.
  files->purgeCachedEntries();
  EXPECT_EQ(gx::gxFontFileForName("fonts/Custom.ttf"), copy);
  Text text("abc", 0, 0, GxImage::kAlignCenter, 0, "fonts/Custom.ttf");
  EXPECT_TRUE(text.ok);
  files->removeSearchPath((folder.path() + "/").c_str());
  files->purgeCachedEntries();
  // The font file goes first, because rmdir removes a folder only when it is empty.
  unlink(copy.c_str());
  rmdir(folder.file("fonts").c_str());
}

// The director's content scale sets the padding of text in a custom font file.
class GxCustomFontTextTest : public gxtest::GxEngineTest {
 protected:
  void SetUp() override {
    GxEngineTest::SetUp();
    ASSERT_EQ(mkdir(folder.file("fonts").c_str(), 0755), 0);
    // The custom font has the same bytes as the installed DejaVu Serif, so a difference between
    // the two renderings comes from how the font was named, not from its glyphs.
    gxtest::writeBytes(folder.file("fonts/Custom.ttf"), gxtest::readBytes(gx::gxFontFileForName("DejaVu Serif")));
    gx::GxFileUtils::sharedFileUtils()->addSearchPath((folder.path() + "/").c_str());
  }
  void TearDown() override {
    gx::GxFileUtils* files = gx::GxFileUtils::sharedFileUtils();
    // The file utilities are shared by the whole process; without this, later tests could resolve
    // names into this test's folder.
    files->removeSearchPath((folder.path() + "/").c_str());
    files->purgeCachedEntries();
    GxEngineTest::TearDown();
  }
  gxtest::TempFolder folder;
};

TEST_F(GxCustomFontTextTest, CustomFontsArePaddedAndInsetByHalfThePad) {
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    director->setContentScaleFactor(scale);
    // At scale 1 the pad is 4, so the image grows by 4 each way and the ink moves right by 2; at
    // scale 2 the figures are 8 and 4.
    const int pad = static_cast<int>(4 * scale);
    struct Row {
      int width, height, outline;
    } rows[] = {{0, 0, 0}, {100, 50, 0}, {0, 0, 2}};
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.width << " x " << row.height << " outline " << row.outline);
      Text installed("Wide", row.width, row.height, GxImage::kAlignTopLeft, row.outline, "DejaVu Serif");
      Text custom("Wide", row.width, row.height, GxImage::kAlignTopLeft, row.outline, "fonts/Custom.ttf");
      ASSERT_TRUE(installed.ok && custom.ok);
      EXPECT_EQ(custom.width(), installed.width() + pad);
      EXPECT_EQ(custom.height(), installed.height() + pad);
      EXPECT_EQ(custom.firstInkColumn(), installed.firstInkColumn() + pad / 2);
      // Equal ink means the glyphs were only shifted, not clipped or redrawn at another size.
      EXPECT_EQ(custom.inkCount(), installed.inkCount());
    }
  }
}

TEST(GxTextRenderTest, RenderedTextIsWhiteAlphaWithChannelHintOne) {
  Text text("Hello");
  ASSERT_TRUE(text.ok);
  EXPECT_EQ(text.image->getChannelCount(), 1);
  EXPECT_TRUE(text.image->hasAlpha());
  EXPECT_FALSE(text.image->isPremultipliedAlpha());
  EXPECT_GT(text.inkCount(), 0);
  const unsigned char* data = text.image->getData();
  for (int i = 0; i < text.width() * text.height(); ++i) {
    // Colour is checked only where there is coverage; the colour of fully transparent pixels is
    // left open.
    if (data[i * 4 + 3]) {
      ASSERT_EQ(data[i * 4], 255);
      ASSERT_EQ(data[i * 4 + 2], 255);
    }
  }
}

TEST(GxTextRenderTest, LinesStackAndTheWidestLineSetsTheWidth) {
  Text shortLine("ab");
  Text longLine("a much longer line");
  Text both("ab\na much longer line");
  ASSERT_TRUE(shortLine.ok && longLine.ok && both.ok);
  // Line height comes from the font, not the letters: "ab" has no descender, the longer text does,
  // and both are equally high.
  EXPECT_EQ(shortLine.height(), longLine.height());
  EXPECT_EQ(both.width(), longLine.width());
  EXPECT_EQ(both.height(), 2 * shortLine.height());
}

TEST(GxTextRenderTest, RequestedBoxIsTheImageSizePlusOutline) {
  Text boxed("two\nlines", 100, 50);
  ASSERT_TRUE(boxed.ok);
  EXPECT_EQ(boxed.width(), 100);
  EXPECT_EQ(boxed.height(), 50);

  Text outlined("two\nlines", 100, 50, GxImage::kAlignCenter, 2);
  ASSERT_TRUE(outlined.ok);
  // The outline is added on both sides of the requested box: 100 + 2 * 2 = 104 and 50 + 2 * 2 =
  // 54.
  EXPECT_EQ(outlined.width(), 104);
  EXPECT_EQ(outlined.height(), 54);
}

TEST(GxTextRenderTest, OutlineGrowsTheImageAndThickensTheGlyphs) {
  Text plain("Wide");
  Text outlined("Wide", 0, 0, GxImage::kAlignCenter, 2);
  ASSERT_TRUE(plain.ok && outlined.ok);
  EXPECT_EQ(outlined.width(), plain.width() + 4);
  EXPECT_EQ(outlined.height(), plain.height() + 4);
  EXPECT_GT(outlined.inkCount(), plain.inkCount());

  // A negative outline is accepted and does not shrink the image, but the result has no coverage.
  Text negative("Wide", 0, 0, GxImage::kAlignCenter, -1);
  ASSERT_TRUE(negative.ok);
  EXPECT_EQ(negative.width(), plain.width());
  EXPECT_EQ(negative.inkCount(), 0);
}

TEST(GxTextRenderTest, LongLinesWrapInsideTheWidth) {
  Text oneLine("word");
  Text wrapped("one two three four five six seven", 80);
  ASSERT_TRUE(oneLine.ok && wrapped.ok);
  EXPECT_EQ(wrapped.width(), 80);
  EXPECT_GE(wrapped.height(), 3 * oneLine.height());
  // The height must be a whole number of line heights, so wrapping adds no extra spacing between
  // lines.
  EXPECT_EQ(wrapped.height() % oneLine.height(), 0);
  EXPECT_LT(wrapped.lastInkColumn(), 80);

  // A single word wider than the box is broken between characters.
  Text longWord("abcdefghijklmnopqrstuvwxyz", 60);
  ASSERT_TRUE(longWord.ok);
  EXPECT_GT(longWord.height(), oneLine.height());
}

TEST(GxTextRenderTest, HorizontalNibbleAlignsEachLine) {
  Text left("hi", 200, 0, GxImage::kAlignTopLeft);
  Text centre("hi", 200, 0, GxImage::kAlignCenter);
  Text right("hi", 200, 0, GxImage::kAlignBottomRight);
  ASSERT_TRUE(left.ok && centre.ok && right.ok);
  // The bounds are loose so that glyph metrics may vary: in a box 200 wide, left ink starts before
  // column 10, centred ink stays between 80 and 120, and right ink passes 190.
  EXPECT_LT(left.firstInkColumn(), 10);
  EXPECT_GT(centre.firstInkColumn(), 80);
  EXPECT_LT(centre.lastInkColumn(), 120);
  EXPECT_GT(right.lastInkColumn(), 190);
  // The vertical nibble changes nothing: text starts at the top of the box.
  Text bottom("hi", 200, 100, GxImage::kAlignBottomLeft);
  Text top("hi", 200, 100, GxImage::kAlignTopLeft);
  EXPECT_EQ(bottom.inkCount(), top.inkCount());
  EXPECT_EQ(bottom.alpha(bottom.firstInkColumn(), 50), 0);
}

TEST(GxTextRenderTest, UnknownFontStillRenders) {
  Text unknown("abc", 0, 0, GxImage::kAlignCenter, 0, "No Such Font");
  Text fallback("abc", 0, 0, GxImage::kAlignCenter, 0, "MarkerFelt-Wide");
  ASSERT_TRUE(unknown.ok && fallback.ok);
  // Equal widths stand in for "the same font was used", since different fonts would rarely agree.
  EXPECT_EQ(unknown.width(), fallback.width());
}

TEST(GxTextRenderTest, NothingToRenderFails) {
  GxImage* image = new GxImage();
  EXPECT_FALSE(image->initWithString(nullptr, 10, 10));
  EXPECT_FALSE(image->initWithString("", 0, 0, GxImage::kAlignCenter, "Helvetica", 20));
  EXPECT_EQ(image->getData(), nullptr);
  // The empty string fails without a box but succeeds with one, because the box alone gives the
  // image a size. The same object is used again after its failures.
  EXPECT_TRUE(image->initWithString("", 10, 10, GxImage::kAlignCenter, "Helvetica", 20));
  image->release();
}

}  // namespace
