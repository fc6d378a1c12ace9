#ifndef GX_IMAGES_GXFONTTABLE_H
#define GX_IMAGES_GXFONTTABLE_H

#include <string>

namespace gx {

/// The fontconfig pattern that stands for a font name of the game ("Helvetica",
/// "MarkerFelt-Wide", ...), or null when the table does not know the name.
const char* gxFontPatternForName(const char* name);

/// The font file for a name: a ".ttf"/".otf" file found through the file utilities, the table's font, an installed font
/// whose family, PostScript or full name matches, else the table's "MarkerFelt-Wide", else the
/// system sans-serif font. Empty only when no font is installed at all. `custom`, when given,
/// tells whether the name was a font file of the game's own.
std::string gxFontFileForName(const char* name, bool* custom = nullptr);

}  // namespace gx

#endif
