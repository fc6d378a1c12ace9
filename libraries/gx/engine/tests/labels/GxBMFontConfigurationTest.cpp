/*
 * Feeds small bitmap font description files to the parser and checks the glyphs, kerning, padding,
 * atlas name and log output that result. Most tests write text to a temporary file and create a
 * configuration from it directly; the last two go through the cached loader instead. Bad input
 * falls into three groups: incomplete lines that are tolerated, values that are reported but kept,
 * and files that are refused with a null result. The cache and the shared engine objects are
 * purged after each test so that nothing carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../files/GxFilesTestSupport.h"
#include "GxConfiguration.h"
#include "GxTestFont.h"
#include "GxTestSupport.h"
#include "files/GxFileUtils.h"
#include "labels/GxBMFontConfiguration.h"

namespace {

using gx::GxBMFontConfiguration;

class GxBMFontConfigurationTest : public gxtest::GxPoolTest {
 protected:
  // The font cache is shared by the whole process, so it is emptied here along with the file
  // utilities and the configuration. The base call then drains the pool.
  void TearDown() override {
    gx::removeFontConfigurationCache();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxConfiguration::purgeConfiguration();
    GxPoolTest::TearDown();
  }

  // Parses text written to a font file; the log it wrote lands in `log`.
  GxBMFontConfiguration* parse(const std::string& text, std::string* log = nullptr) {
    // Each call overwrites the same file. That works because create() parses anew each time, where
    // the cached loader would return the earlier result for the same path.
    const std::string path = dir.write("fonts/test.fnt", text);
    GxBMFontConfiguration* configuration = nullptr;
    std::string out = gxtest::captureStdout([&] { configuration = GxBMFontConfiguration::create(path.c_str()); });
    if (log) *log = out;
    return configuration;
  }

  gxtest::TempDir dir;
};

TEST_F(GxBMFontConfigurationTest, ReadsGlyphsKerningCommonAndPage) {
  // Both line endings must give the same values; a carriage return left on a line would end up in
  // its last value.
  for (const char* newline : {"\n", "\r\n"}) {
    SCOPED_TRACE(newline[0] == '\r' ? "CR LF" : "LF");
    std::string log;
    GxBMFontConfiguration* font = parse(gxtest::testFontText(newline), &log);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getCommonHeight(), 16);
    // The page line's file name is resolved against the font file's own directory.
    EXPECT_EQ(font->getAtlasName(), dir.path() + "fonts/testfont.png");
    EXPECT_EQ(font->getGlyphCount(), 4);
    // The codes are those of space, A, B and V.
    EXPECT_EQ(*font->getCharacterSet(), (std::set<unsigned int>{32, 65, 66, 86}));

    const gx::GxBMFontGlyph* b = font->glyphForChar('B');
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->rect.equals(gx::GxRect(10, 0, 12, 14)));
    EXPECT_EQ(b->xOffset, 1);
    EXPECT_EQ(b->yOffset, 1);
    EXPECT_EQ(b->xAdvance, 12);
    EXPECT_EQ(font->glyphForChar('Z'), nullptr);

    // The kerning-count line is not a pair.
    EXPECT_EQ(font->getKerningCount(), 1);
    EXPECT_EQ(font->kerningAmountForPair('A', 'V'), -2);
    // Pairs are ordered, and a pair that is not listed gives 0.
    EXPECT_EQ(font->kerningAmountForPair('V', 'A'), 0);

    // The file lists top, right, bottom, left; the log shows left, top, right, bottom.
    EXPECT_EQ(font->getPaddingTop(), 1);
    EXPECT_EQ(font->getPaddingRight(), 2);
    EXPECT_EQ(font->getPaddingBottom(), 3);
    EXPECT_EQ(font->getPaddingLeft(), 4);
    EXPECT_EQ(log, "Gx: gx: padding: 4,1,2,3\n");
  }
}

TEST_F(GxBMFontConfigurationTest, RepeatedCodesAndLinesWithoutKeys) {
  GxBMFontConfiguration* font = parse(
      "chars count=3\n"
      "char id=65 x=0 y=0 width=10 height=14 xoffset=0 yoffset=1 xadvance=10\n"
      "char id=65 x=0 y=0 width=10 height=14 xoffset=0 yoffset=1 xadvance=10\n"
      "char id=66 x=10 y=0 width=12 height=14 xoffset=1 yoffset=1\n"
      "info face=\"x\" padding=1,2\n"
      "kerning first=65 amount=3\n"
      "kerning first=66 second=65 amount=1");
  ASSERT_NE(font, nullptr);
  // Three char lines give two glyphs, as the repeated code 65 counts once.
  EXPECT_EQ(font->getGlyphCount(), 2);
  // The line for 66 has no xadvance: it still makes a glyph, but its code stays out of the
  // character set.
  EXPECT_EQ(*font->getCharacterSet(), std::set<unsigned int>{65});
  // The first kerning line names no second code and is skipped. The last one counts although no
  // newline ends it.
  EXPECT_EQ(font->getKerningCount(), 1);
  EXPECT_EQ(font->kerningAmountForPair('B', 'A'), 1);
  // Two values where four are expected leave the left padding at 0.
  EXPECT_EQ(font->getPaddingLeft(), 0);
}

TEST_F(GxBMFontConfigurationTest, OutOfRangeCommonValuesOnlyAssert) {
  std::string log;
  GxBMFontConfiguration* font =
      parse("common lineHeight=20 scaleW=64 scaleH=64 pages=2\npage id=1 file=\"a.png\"\n", &log);
  // Both assertions only print: the second page and the page id 1 are reported, and the line
  // height and atlas name are still taken over.
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->getCommonHeight(), 20);
  EXPECT_EQ(log,
            "Gx: Assert failed: GxBitfontAtlas: only supports 1 page\n"
            "Gx: Assert failed: LabelBMFont file could not be found\n");
  EXPECT_EQ(font->getAtlasName(), dir.path() + "fonts/a.png");
}

TEST_F(GxBMFontConfigurationTest, RefusesFilesPastItsBounds) {
  const std::string glyph = "char id=65 x=0 y=0 width=10 height=14 xoffset=0 yoffset=1 xadvance=10\n";
  std::string tooManyGlyphs;
  // The loop includes the limit itself, so the text is one line too long. Every line repeats code
  // 65, which shows that the bound applies to char lines and not to distinct codes.
  for (int i = 0; i <= GxBMFontConfiguration::kMaxGlyphs; ++i) tooManyGlyphs += glyph;
  // Each row breaks one bound. Code 1114112 is one past 1114111, the last Unicode code point, and
  // the offset 40000 is above 32767, the largest signed 16-bit value.
  struct Row {
    const char* name;
    std::string text;
  } rows[] = {
      {"line too long", "info face=\"x\" " + std::string(5000, 'a') + "\n"},
      {"code past Unicode", "char id=1114112 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
      {"negative width", "char id=65 x=0 y=0 width=-4 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
      {"width not a number", "char id=65 x=0 y=0 width=nan height=1 xoffset=0 yoffset=0 xadvance=1\n"},
      {"offset past 16 bits", "char id=65 x=0 y=0 width=1 height=1 xoffset=40000 yoffset=0 xadvance=1\n"},
      {"code not a number", "char id=x x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n"},
      {"kerning amount too large", "kerning first=65 second=66 amount=99999999999\n"},
      {"line height negative", "common lineHeight=-3 pages=1\n"},
      {"too many glyphs", tooManyGlyphs},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string log;
    EXPECT_EQ(parse(row.text, &log), nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Together with the newline count it demands exactly one message per refused file.
    EXPECT_EQ(log.rfind("Gx: gx: Error parsing FNTfile ", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
}

TEST_F(GxBMFontConfigurationTest, CacheKeepsOneConfigurationPerName) {
  const std::string path = dir.write("test.fnt", gxtest::testFontText());
  gxtest::captureStdout([&] {
    GxBMFontConfiguration* first = gx::loadFontConfiguration(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gx::loadFontConfiguration(path.c_str()), first);
    // The same file under another path text is parsed again.
    const std::string other = dir.path() + "./test.fnt";
    // The cache compares path text, not files, so the added "./" makes a new entry.
    GxBMFontConfiguration* second = gx::loadFontConfiguration(other.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);

    // A holder keeps its configuration through a purge; the next load parses anew.
    first->retain();
    gx::removeFontConfigurationCache();
    EXPECT_EQ(first->getGlyphCount(), 4);
    GxBMFontConfiguration* third = gx::loadFontConfiguration(path.c_str());
    EXPECT_NE(third, nullptr);
    // The comparison means something because first is still held: had it been freed, the new
    // object could have been given the same address.
    EXPECT_NE(third, first);
    first->release();
  });
}

TEST_F(GxBMFontConfigurationTest, UnreadableFileIsReportedAndNotCached) {
  const std::string missing = dir.path() + "missing.fnt";
  const std::string log =
      gxtest::captureStdout([&] { EXPECT_EQ(gx::loadFontConfiguration(missing.c_str()), nullptr); });
  EXPECT_NE(log.find("Gx: Assert failed: GxBMFontConfiguration::parseConfigFile | Open file error.\n"
                     "Gx: gx: Error parsing FNTfile " +
                     missing + "\n"),
            std::string::npos)
      << log;
  // The same path loads once the file exists, so the earlier failure left no null entry in the
  // cache.
  dir.write("missing.fnt", gxtest::testFontText());
  gxtest::captureStdout([&] { EXPECT_NE(gx::loadFontConfiguration(missing.c_str()), nullptr); });
}

}  // namespace
