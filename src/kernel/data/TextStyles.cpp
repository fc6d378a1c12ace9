/*
 * Turns style numbers into font names, sizes and colours, and keeps one shared bitmap font for
 * numbers. The style lookups read constant tables or a switch and answer an unknown number with a
 * default, so callers need no range check. The number font is built by the first getNumberFont
 * call that succeeds and held in a static until purgeNumberFont empties it.
 */
#include "data/TextStyles.h"

#include <memory>
#include <string>

#include "data/TextureLookup.h"
#include "framework/core/Locale.h"
#include "solvane/gx/BitmapFont.h"

namespace vorrak {

// A const at namespace scope is private to its source file unless declared extern first; the
// header included above does that for these names.
const char* const kFontDirectory = "fonts/";
const char* const kFontCardoRegular = "fonts/Cardo-Regular.ttf";
const char* const kFontCardoItalic = "fonts/Cardo-Italic.ttf";
const char* const kFontCardoBold = "fonts/Cardo-Bold.ttf";
const char* const kFontLoraRegular = "fonts/Lora-Regular.ttf";
const char* const kFontLoraItalic = "fonts/Lora-Italic.ttf";
const char* const kFontLoraBold = "fonts/Lora-Bold.ttf";
const char* const kFontEBGaramond = "fonts/EBGaramond12-Regular.ttf";
const char* const kSystemFont = "GillSans";

const char* const kNumberFontDamage = "damage";
const char* const kNumberFontHeal = "heal";
const char* const kNumberFontAp = "ap";
const char* const kNumberFontMana = "mana";
const char* const kNumberFontGold = "gold";
const char* const kNumberFontGold2 = "gold2";
const char* const kNumberFontXp = "xp";
const char* const kNumberFontTime = "timefont";
const char* const kNumberFontTimer = "timefont";
const char* const kNumberFontAvailableAbilities = "available_abilities";

namespace {

constexpr const char* kNumberFontSheet = "gfx/menu/number_fonts";

// The position is the style number, so style 15 gives 24. Inserting or removing an entry in the
// middle shifts the later styles; the check below catches a wrong count but not a wrong order.
constexpr int kFontSizes[] = {16, 12, 16, 16, 12, 12, 9,  8,  8,  14, 9,  10, 9,  10, 16, 24, 12, 18,
                              16, 14, 10, 30, 14, 21, 14, 18, 36, 13, 10, 28, 20, 18, 16, 14, 18, 10,
                              18, 16, 18, 12, 16, 20, 10, 8,  16, 8,  16, 14, 14, 12, 12, 10, 8};
static_assert(sizeof(kFontSizes) / sizeof(kFontSizes[0]) == 53, "size styles 0 to 52");
constexpr int kDefaultFontSize = 14;

// Indexed by colour number; 4 and 7 hold the same value.
constexpr gx::gxColor3B kTextColors[] = {{82, 42, 0},     {33, 17, 0},     {192, 0, 0},     {232, 195, 69},
                                         {232, 208, 128}, {224, 224, 224}, {144, 144, 144}, {232, 208, 128}};

bool usesSystemFont() {
  const std::string language = zqutil::Locale::getSystemLocale().getLanguage();
  for (const char* systemFontLanguage : {"tr", "ru", "ja", "zh", "ko"}) {
    if (language == systemFontLanguage) return true;
  }
  return false;
}

// Returns a reference, so getNumberFont and purgeNumberFont work on the same holder. It starts out
// empty.
std::shared_ptr<solvane::BitmapFont>& numberFont() {
  static std::shared_ptr<solvane::BitmapFont> s_font;
  return s_font;
}

}  // namespace

const char* getFontForStyle(int style) {
  // Tested first, so for these languages the style does not matter. Otherwise styles 2 and 5, and
  // numbers outside 0 to 7, reach the system font through the default case.
  if (usesSystemFont()) return kSystemFont;
  switch (style) {
    case 0:
    case 1:
    case 3:
    case 4:
      return kFontLoraRegular;
    case 6:
      return kFontCardoBold;
    case 7:
      return kFontCardoItalic;
    default:
      return kSystemFont;
  }
}

int getFontSize(int style) {
  constexpr int count = static_cast<int>(sizeof(kFontSizes) / sizeof(kFontSizes[0]));
  // Style 0 gives 16 and style 52 gives 8, while -1 and 53 give 14.
  return style >= 0 && style < count ? kFontSizes[style] : kDefaultFontSize;
}

gx::gxColor3B getTextColor(int index) {
  // Taken from the table, so a colour added at its end can be used without a change here.
  constexpr int count = static_cast<int>(sizeof(kTextColors) / sizeof(kTextColors[0]));
  return index >= 0 && index < count ? kTextColors[index] : gx::gxColor3B{0, 0, 0};
}

solvane::BitmapFont* getNumberFont() {
  std::shared_ptr<solvane::BitmapFont>& font = numberFont();
  if (font) return font.get();
  gx::GxTexture2D* texture = loadTextureByBaseName(kNumberFontSheet, 0);
  solvane::BitmapFont* created = solvane::BitmapFont::create(kNumberFontSheet, texture);
  // A font whose sheet could not be read has no glyphs: not kept, so a later call tries again.
  // A picture found without its frame list (another search path, a cached texture) is no font either.
  if (!created || !created->getTexture() || !created->getGlyphFrame(kNumberFontDamage, '0')) return nullptr;
  // Set up before it is stored, so later calls find the font finished.
  created->setGlyphName('%', "percentage");
  created->setBaselineOffset(2);
  created->setDefaultWhitespaceAdvance(6);
  created->setLetterSpacing(1);
  // This retain is balanced by the release in the deleter, which runs when the holder lets the
  // font go. Callers get a plain pointer, so code that uses it beyond a purge needs a retain of
  // its own.
  created->retain();
  font.reset(created, [](solvane::BitmapFont* held) { held->release(); });
  return created;
}

// Does nothing when no font is held.
void purgeNumberFont() { numberFont().reset(); }

}  // namespace vorrak
