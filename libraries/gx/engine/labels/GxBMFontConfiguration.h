#ifndef GX_LABELS_GXBMFONTCONFIGURATION_H
#define GX_LABELS_GXBMFONTCONFIGURATION_H

#include <uthash.h>

#include <set>
#include <string>

#include "base/GxGeometry.h"
#include "base/GxObject.h"

namespace gx {

/// One glyph of the atlas: its rectangle (top-left origin, pixels), offsets and advance.
struct GxBMFontGlyph {
  unsigned int charID = 0;
  GxRect rect;
  short xOffset = 0;
  short yOffset = 0;
  short xAdvance = 0;
  UT_hash_handle hh;
};

/// One kerning pair: key = first code * 65536 | second code.
struct GxBMFontKerning {
  unsigned int key = 0;
  int amount = 0;
  UT_hash_handle hh;
};

/// A bitmap font read from a text font file: glyphs, kerning, line height and atlas image.
/// Immutable once parsed.
class GxBMFontConfiguration : public GxObject {
 public:
  /// Bounds of a font file; a file past any of them is refused with one log line.
  static constexpr unsigned long kMaxFileBytes = 8ul * 1024 * 1024;
  static constexpr size_t kMaxLineBytes = 4096;
  static constexpr int kMaxGlyphs = 65536;
  static constexpr int kMaxKernings = 262144;
  static constexpr unsigned int kMaxCharCode = 0x10FFFF;
  static constexpr float kMaxGlyphExtent = 65536.0f;

  GxBMFontConfiguration() = default;
  ~GxBMFontConfiguration() override;

  /// Parsed configuration (autoreleased); null when the file cannot be read or is refused.
  static GxBMFontConfiguration* create(const char* fontFile);
  bool initWithFNTfile(const char* fontFile);

  /// Reads the file; the character set, or null when it cannot be read or is refused.
  std::set<unsigned int>* parseConfigFile(const char* fontFile);
  /// Parses font-file text as if read from `fontFile` (the atlas is resolved next to it).
  std::set<unsigned int>* parseConfigString(const std::string& text, const char* fontFile);

  /// The glyph of a code, or null.
  const GxBMFontGlyph* glyphForChar(unsigned int code) const;
  /// Kerning between two codes; 0 when there is none.
  int kerningAmountForPair(unsigned int first, unsigned int second) const;

  int getCommonHeight() const { return m_commonHeight; }
  const std::string& getAtlasName() const { return m_atlasName; }
  /// Every code that has a glyph; owned by the configuration.
  const std::set<unsigned int>* getCharacterSet() const { return m_characterSet; }
  int getGlyphCount() const;
  int getKerningCount() const;
  int getPaddingLeft() const { return m_paddingLeft; }
  int getPaddingTop() const { return m_paddingTop; }
  int getPaddingRight() const { return m_paddingRight; }
  int getPaddingBottom() const { return m_paddingBottom; }

 private:
  bool parseInfoLine(const std::string& line);
  bool parseCommonLine(const std::string& line);
  bool parsePageLine(const std::string& line, const char* fontFile);
  bool parseCharLine(const std::string& line, std::set<unsigned int>* characterSet);
  bool parseKerningLine(const std::string& line);
  void purgeTables();

  GxBMFontGlyph* m_glyphs = nullptr;
  int m_commonHeight = 0;
  int m_paddingLeft = 0;
  int m_paddingTop = 0;
  int m_paddingRight = 0;
  int m_paddingBottom = 0;
  std::string m_atlasName;
  GxBMFontKerning* m_kernings = nullptr;
  std::set<unsigned int>* m_characterSet = nullptr;
};

/// The shared configuration of a font file, keyed by the name exactly as given; parsed and
/// cached on a miss. Null (nothing cached) when the file cannot be read.
GxBMFontConfiguration* loadFontConfiguration(const char* fontFile);

/// Drops every cached configuration and the cache itself; labels keep their own references.
void removeFontConfigurationCache();

}  // namespace gx

#endif
