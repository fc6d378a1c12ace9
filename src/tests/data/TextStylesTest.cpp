/*
 * Checks the numbers, colours and fonts behind text styles, then the fonts, the number font and
 * the texture lookup on a headless engine that reads the build's resource folder. The style tests
 * need no engine: font choice is steered through LC_ALL, which LanguageScope sets and restores.
 * The resource tests share a fixture that adds the search path before a font is loaded and puts
 * the old paths back afterwards. pvrVersion2 and writePng make small images in a temporary folder,
 * so the lookup order is tested without game art.
 */
#include "data/TextStyles.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "GxEncodingSupport.h"
#include "GxHeadlessTest.h"
#include "GxTempDir.h"
#include "GxTestSupport.h"
#include "base/GxAutoreleasePool.h"
#include "data/TextureLookup.h"
#include "files/GxFileUtils.h"
#include "images/GxFontTable.h"
#include "solvane/gx/BitmapFont.h"
#include "solvane/gx/BitmapLabel.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureAtlas.h"
#include "textures/GxTextureCache.h"

namespace vorrak {
namespace {

/// Sets the locale variables for one test and puts them back.
class LanguageScope {
 public:
  // LC_ALL outranks LANG and the other LC_ variables, so setting it alone decides the locale. The
  // old value is copied to a string first because setenv may invalidate the pointer getenv
  // returned.
  explicit LanguageScope(const char* locale) {
    const char* previous = getenv("LC_ALL");
    // Tells an unset variable from an empty one, so the destructor can unset it again rather than
    // leave it empty.
    m_had = previous != nullptr;
    if (previous) m_previous = previous;
    setenv("LC_ALL", locale, 1);
  }
  ~LanguageScope() {
    if (m_had) {
      setenv("LC_ALL", m_previous.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }

 private:
  bool m_had = false;
  std::string m_previous;
};

TEST(TextStylesTest, SizesAndColours) {
  struct Case {
    int style;
    int size;
  };
  // The last pair is a negative style: it must get 14, the size of style 53.
  for (const Case& c : {Case{0, 16}, Case{6, 9}, Case{21, 30}, Case{26, 36}, Case{52, 8}, Case{53, 14}, Case{-1, 14}}) {
    SCOPED_TRACE(c.style);
    EXPECT_EQ(getFontSize(c.style), c.size);
  }
  const gx::gxColor3B red = getTextColor(2);
  // As ints the three channels compare as one value and print as numbers on failure.
  EXPECT_EQ((std::vector<int>{red.r, red.g, red.b}), (std::vector<int>{192, 0, 0}));
  const gx::gxColor3B four = getTextColor(4), seven = getTextColor(7), none = getTextColor(8);
  EXPECT_EQ((std::vector<int>{four.r, four.g, four.b}), (std::vector<int>{seven.r, seven.g, seven.b}));
  EXPECT_EQ(none.r + none.g + none.b, 0);
  EXPECT_EQ(getTextColor(-1).r, 0);
}

TEST(TextStylesTest, FontsFollowTheLanguage) {
  {
    LanguageScope english("en_GB.UTF-8");
    EXPECT_STREQ(getFontForStyle(0), "fonts/Lora-Regular.ttf");
    EXPECT_STREQ(getFontForStyle(4), "fonts/Lora-Regular.ttf");
    EXPECT_STREQ(getFontForStyle(6), "fonts/Cardo-Bold.ttf");
    EXPECT_STREQ(getFontForStyle(7), "fonts/Cardo-Italic.ttf");
    EXPECT_STREQ(getFontForStyle(2), "GillSans");
    EXPECT_STREQ(getFontForStyle(99), "GillSans");
  }
  // Styles 6 and 0 have font files of their own in English, so GillSans here comes from the locale
  // and not from the style. The list mixes locales with and without an encoding suffix.
  for (const char* locale : {"ja_JP.UTF-8", "ru_RU", "zh_CN.UTF-8", "ko_KR", "tr_TR"}) {
    SCOPED_TRACE(locale);
    LanguageScope other(locale);
    EXPECT_STREQ(getFontForStyle(6), "GillSans");
    EXPECT_STREQ(getFontForStyle(0), "GillSans");
  }
}

/// The headless engine reading the build's resource folder.
class GameResourcesTest : public gxtest::GxHeadlessTest {
 protected:
  // The path list is saved before the resource folder joins it, so TearDown can restore exactly
  // what was there.
  void SetUp() override {
    GxHeadlessTest::SetUp();
    files = gx::GxFileUtils::sharedFileUtils();
    searchPaths = files->getSearchPaths();
    files->addSearchPath(VORRAK_RESOURCE_DIR "/");
    purgeNumberFont();  // an earlier test may have made it from another sheet or scale
  }
  // The pool is cleared before the base class tears down, so autoreleased labels and textures go
  // while its set-up still stands.
  void TearDown() override {
    files->setSearchPaths(searchPaths);
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    GxHeadlessTest::TearDown();
  }
  gx::GxFileUtils* files = nullptr;
  std::vector<std::string> searchPaths;
};

TEST_F(GameResourcesTest, GameFontsAreInstalled) {
  for (const char* font : {kFontCardoRegular, kFontCardoItalic, kFontCardoBold, kFontLoraRegular, kFontLoraItalic,
                           kFontLoraBold, kFontEBGaramond}) {
    SCOPED_TRACE(font);
    const std::string file = gx::gxFontFileForName(font);
    EXPECT_EQ(file, std::string(VORRAK_RESOURCE_DIR "/") + font);
  }
  // The system font stands for a free font found through fontconfig.
  EXPECT_FALSE(gx::gxFontFileForName(kSystemFont).empty());
}

TEST_F(GameResourcesTest, NumberFontHasEveryGlyphOfEveryStyle) {
  solvane::BitmapFont* font = getNumberFont();
  ASSERT_NE(font, nullptr);
  // A second call must return the same object: the font is kept until it is purged.
  EXPECT_EQ(getNumberFont(), font);
  ASSERT_NE(font->getTexture(), nullptr);
  const char* glyphs = "AP0123456789.:,=-+%/\xC3\x97\xE2\x88\x9E";
  for (const char* style : {kNumberFontDamage, kNumberFontHeal, kNumberFontAp, kNumberFontMana, kNumberFontGold,
                            kNumberFontGold2, kNumberFontXp, kNumberFontTime, kNumberFontAvailableAbilities}) {
    // Steps by the decoded length: 1 byte for the ASCII glyphs, then 2 and 3 for the last two. The
    // terminating zero ends the loop.
    for (const char* text = glyphs; *text;) {
      const auto [length, codePoint] = solvane::BitmapFont::decodeUTF8(text);
      EXPECT_NE(font->getGlyphFrame(style, codePoint), nullptr) << style << " U+" << codePoint;
      text += length;
    }
  }
  // 1.5% in gold: four glyphs whose height leaves out the baseline offset.
  solvane::BitmapLabel* label = solvane::BitmapLabel::create("1.5%", font, kNumberFontGold);
  // One quad per character: 1, the point, 5 and % make 4. "12AP" below makes 4 too, so the unit is
  // two glyphs and not one sign.
  EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 4u);
  EXPECT_GT(label->getContentSize().height, 8);
  EXPECT_LT(label->getContentSize().height, 20);
  // The way-cost sign's count and its unit.
  EXPECT_EQ(solvane::BitmapLabel::create("12AP", font, kNumberFontAp)->getTextureAtlas()->getTotalQuads(), 4u);
}

// Builds a header of 13 words (52 bytes) and side × side pixels of 4 bytes: side 4 gives 52 + 64 =
// 116 bytes.
std::string pvrVersion2(uint32_t side) {
  std::string out(52 + side * side * 4, '\x7f');
  const uint32_t header[13] = {52, side, side, 0, 0x12, side * side * 4, 32, 0, 0, 0, 0xFF, 0, 1};
  for (int i = 0; i < 13; ++i) {
    // Writes the low byte first, whatever the byte order of the machine.
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<char>(header[i] >> (8 * b));
  }
  // Bytes 44 to 47 are word 11, left 0 in the table for this tag.
  out.replace(44, 4, "PVR!");
  return out;
}

// Returns void because ASSERT_TRUE needs that. A failed write ends only this helper; the caller
// goes on to its own checks.
void writePng(const std::string& path, int side) {
  std::vector<unsigned char> pixels(size_t(side) * side * 4, 200);
  // libpng wants the struct zeroed and its version set before use.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = static_cast<png_uint_32>(side);
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 means tightly packed rows.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
}

TEST_F(GameResourcesTest, TexturesAreLookedUpByFormatOrder) {
  gxtest::TempDir folder;
  // The empty write creates the file and yields its path, which the PNG then overwrites.
  writePng(folder.write("plain.png", ""), 8);
  gx::GxTexture2D* plain = loadTextureByBaseName(folder.file("plain"), 6);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getPixelFormat(), gx::kGxTexture2DPixelFormat_RGBA4444);
  // The load with 6 gave RGBA4444, but the default must be RGBA8888 afterwards, or later textures
  // would lose colour depth.
  EXPECT_EQ(gx::GxTexture2D::defaultAlphaPixelFormat(), gx::kGxTexture2DPixelFormat_RGBA8888);
  EXPECT_EQ(loadTextureByBaseName(folder.file("plain"), 0), plain);  // from the cache
  EXPECT_EQ(findCachedTexture(folder.file("plain")), plain);

  // A compressed container wins over the plain image, and is cached first when both are.
  folder.write("both.pvr.gz", gxtest::deflateBytes(pvrVersion2(4), 31));
  writePng(folder.write("both.png", ""), 4);
  gx::GxTexture2D* both = loadTextureByBaseName(folder.file("both"), 0);
  ASSERT_NE(both, nullptr);
  EXPECT_TRUE(both->hasPremultipliedAlpha());
  // Puts the plain image into the cache beside the container, so findCachedTexture has two
  // candidates to choose from.
  gx::GxTextureCache::sharedTextureCache()->addImage(folder.file("both.png").c_str());
  EXPECT_EQ(findCachedTexture(folder.file("both")), both);
  // The flag is static and outlives the test, so it is cleared for the tests that follow.
  gx::GxTexture2D::setPVRImagesPremultipliedAlpha(false);

  gxtest::captureStdout([&] { EXPECT_EQ(loadTextureByBaseName(folder.file("missing"), 0), nullptr); });
  EXPECT_EQ(findCachedTexture(folder.file("missing")), nullptr);
}

}  // namespace
}  // namespace vorrak
