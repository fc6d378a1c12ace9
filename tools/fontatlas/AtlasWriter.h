#ifndef VORRAK_TOOLS_FONTATLAS_ATLASWRITER_H
#define VORRAK_TOOLS_FONTATLAS_ATLASWRITER_H

#include <string>
#include <vector>

#include "GlyphRenderer.h"

namespace fontatlas {

/// A glyph image under its frame name.
struct NamedGlyph {
  std::string name;
  GlyphImage image;
};

/// Packs the glyphs in rows onto one page and writes `<base>.png` and the text atlas
/// `<base>.atlas` naming it. False, with the reason in `error`, when a glyph is wider than the
/// page or a file cannot be written.
bool writeAtlas(const std::vector<NamedGlyph>& glyphs, const std::string& base, std::string* error);

}  // namespace fontatlas

#endif
