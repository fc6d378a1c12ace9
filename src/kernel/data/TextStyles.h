#ifndef VORRAK_DATA_TEXTSTYLES_H
#define VORRAK_DATA_TEXTSTYLES_H

#include "base/GxTypes.h"

namespace solvane {
class BitmapFont;
}

namespace vorrak {

// Where the game's labels take their font, size and colour from: styles by number, so a
// screen never names a font file.

/// The font directory and the game's font files under it, and the system font's name.
extern const char* const kFontDirectory;
extern const char* const kFontCardoRegular;
extern const char* const kFontCardoItalic;
extern const char* const kFontCardoBold;
extern const char* const kFontLoraRegular;
extern const char* const kFontLoraItalic;
extern const char* const kFontLoraBold;
extern const char* const kFontEBGaramond;
extern const char* const kSystemFont;

/// Glyph sets of the number font: style prefixes for its labels.
extern const char* const kNumberFontDamage;
extern const char* const kNumberFontHeal;
extern const char* const kNumberFontAp;
extern const char* const kNumberFontMana;
extern const char* const kNumberFontGold;
extern const char* const kNumberFontGold2;
extern const char* const kNumberFontXp;
extern const char* const kNumberFontTime;
extern const char* const kNumberFontTimer;
extern const char* const kNumberFontAvailableAbilities;

/// The font file (or system font name) of a text style. Languages whose letters the game's
/// fonts lack ("tr", "ru", "ja", "zh", "ko") always get the system font; the system locale is
/// asked anew on every call.
const char* getFontForStyle(int style);
/// Size in points of a size style 0 to 52; 14 for any other.
int getFontSize(int style);
/// Colour 0 to 7 of the game's palette; black for any other.
gx::gxColor3B getTextColor(int index);
/// The shared number font ("gfx/menu/number_fonts"), made on first use and kept; null when it
/// cannot be made (the next call tries again).
solvane::BitmapFont* getNumberFont();
/// Lets the shared number font go; the next getNumberFont makes it again (its glyph sizes follow
/// the content scale, and its texture belongs to the GL context it was made in).
void purgeNumberFont();

}  // namespace vorrak

#endif
