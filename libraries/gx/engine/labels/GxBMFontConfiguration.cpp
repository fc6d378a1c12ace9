/*
 * Parses the text form of a bitmap font description into two uthash tables, glyphs by character
 * code and kerning amounts by character pair, plus the set of codes and the atlas image path.
 * Loading goes from the shared cache through create() to a size check, then line by line through
 * one parser per line type. A line parser returning false refuses the whole file: the tables are
 * emptied and no configuration results. Lines that lack expected keys are mostly skipped instead.
 */
#include "labels/GxBMFontConfiguration.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "GxConfiguration.h"
#include "base/GxDictionary.h"
#include "base/GxLog.h"
#include "base/GxString.h"
#include "files/GxFileUtils.h"

namespace gx {

namespace {

// Parsed configurations by the file name passed in; created on first use, so null means nothing
// has been cached.
GxDictionary* s_configurations = nullptr;

// The GPU's texture limit; 0 while it is not known (no GL view yet), and then not checked.
long long maxTextureSizeForFonts() { return GxConfiguration::sharedConfiguration()->getMaxTextureSize(); }

// The text after the first occurrence of `key`, up to the next space or the end of the line.
bool valueAfter(const std::string& line, const char* key, std::string* value) {
  // This is a plain substring search, so the key's first occurrence counts. In "char id=65 x=10",
  // the key "id=" gives "65". A carriage return at the end of the line stays in the value, which
  // the number readers tolerate because they stop at the first character that does not fit.
  const size_t start = line.find(key);
  if (start == std::string::npos) return false;
  const size_t from = start + std::char_traits<char>::length(key);
  const size_t end = line.find(' ', from);
  *value = line.substr(from, end == std::string::npos ? std::string::npos : end - from);
  return true;
}

// A leading decimal integer, as "%d" reads it; false when there is none or it is out of range.
bool readInteger(const std::string& text, long long low, long long high, long long* out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE would
  // reject a good number.
  errno = 0;
  const long long value = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE || value < low || value > high) return false;
  *out = value;
  return true;
}

bool readFloat(const std::string& text, float low, float high, float* out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const float value = std::strtof(begin, &end);
  // The finite test is needed for NaN, which would pass both range comparisons because each of
  // them is false for it.
  if (end == begin || !std::isfinite(value) || value < low || value > high) return false;
  *out = value;
  return true;
}

// Why a file was refused; the parse stops at the first one.
struct Refusal {
  int line = 0;
  const char* reason = nullptr;
};

}  // namespace

GxBMFontConfiguration::~GxBMFontConfiguration() {
  purgeTables();
  m_atlasName.clear();
  delete m_characterSet;
}

GxBMFontConfiguration* GxBMFontConfiguration::create(const char* fontFile) {
  auto* configuration = new GxBMFontConfiguration();
  return gxCreated(configuration, configuration->initWithFNTfile(fontFile));
}

bool GxBMFontConfiguration::initWithFNTfile(const char* fontFile) {
  // uthash takes a null head as an empty table, and parseConfigString purges whatever these point
  // to before it adds anything.
  m_kernings = nullptr;
  m_glyphs = nullptr;
  m_characterSet = parseConfigFile(fontFile);
  return m_characterSet != nullptr;
}

std::set<unsigned int>* GxBMFontConfiguration::parseConfigFile(const char* fontFile) {
  const char* name = fontFile ? fontFile : "";
  const std::string fullPath = GxFileUtils::sharedFileUtils()->fullPathForFilename(name);
  std::error_code error;
  const auto bytes = std::filesystem::file_size(fullPath, error);
  // Checked before the contents are read, so an oversized file is not loaded into memory. When the
  // size cannot be determined the check is skipped and the read below decides.
  if (!error && bytes > kMaxFileBytes) {
    engineLog("gx: Error parsing FNTfile %s: larger than %lu bytes", name, kMaxFileBytes);
    return nullptr;
  }
  GxString* contents = GxString::createWithContentsOfFile(fullPath.c_str());
  if (!contents) {
    GX_ASSERT(false, "GxBMFontConfiguration::parseConfigFile | Open file error.");
    engineLog("gx: Error parsing FNTfile %s", name);
    return nullptr;
  }
  return parseConfigString(contents->m_string, name);
}

// Returns a new set that the caller owns, or null when a line was refused. Glyphs and kernings
// from an earlier parse are dropped first, so the tables hold the result of one text.
std::set<unsigned int>* GxBMFontConfiguration::parseConfigString(const std::string& text, const char* fontFile) {
  purgeTables();
  auto* characterSet = new std::set<unsigned int>();
  int glyphs = 0;
  int kernings = 0;
  Refusal refusal;
  size_t start = 0;
  int lineNumber = 0;
  while (start < text.size() && !refusal.reason) {
    size_t end = text.find('\n', start);
    // A last line without a newline ends at the text's end. For "ab\ncd" the lines are taken from
    // 0 to 2 and from 3 to 5; start then becomes 6 and the loop stops.
    if (end == std::string::npos) end = text.size();
    ++lineNumber;
    if (end - start > kMaxLineBytes) {
      refusal = {lineNumber, "line too long"};
      break;
    }
    const std::string line = text.substr(start, end - start);
    start = end + 1;

    bool ok = true;
    if (line.compare(0, 9, "info face") == 0) {
      ok = parseInfoLine(line);
    } else if (line.compare(0, 17, "common lineHeight") == 0) {
      ok = parseCommonLine(line);
    } else if (line.compare(0, 7, "page id") == 0) {
      ok = parsePageLine(line, fontFile);
    } else if (line.compare(0, 7, "chars c") == 0) {
      // The "chars c" test has to come before the "char" one, because a "chars count=" line begins
      // with "char" as well and would be taken for a glyph.
      continue;
    } else if (line.compare(0, 4, "char") == 0) {
      // Lines are counted before they are parsed, so one that adds no glyph still uses up part of
      // the limit.
      if (++glyphs > kMaxGlyphs) {
        refusal = {lineNumber, "too many glyphs"};
        break;
      }
      ok = parseCharLine(line, characterSet);
    } else if (line.compare(0, 13, "kerning first") == 0) {
      if (++kernings > kMaxKernings) {
        refusal = {lineNumber, "too many kerning pairs"};
        break;
      }
      ok = parseKerningLine(line);
    }
    if (!ok) refusal = {lineNumber, "value out of range"};
  }
  if (refusal.reason) {
    engineLog("gx: Error parsing FNTfile %s: line %d: %s", fontFile, refusal.line, refusal.reason);
    purgeTables();
    delete characterSet;
    return nullptr;
  }
  return characterSet;
}

bool GxBMFontConfiguration::parseInfoLine(const std::string& line) {
  std::string value;
  if (!valueAfter(line, "padding=", &value)) return true;
  // The four numbers are collected first and stored after the loop, so a bad third value does not
  // leave two sides changed. "padding=1,2,3,4" gives top 1, right 2, bottom 3, left 4.
  long long sides[4];
  size_t from = 0;
  for (long long& side : sides) {
    // Padding is only logged: a malformed value leaves it as it was.
    if (from > value.size() || !readInteger(value.substr(from), -65536, 65536, &side)) return true;
    const size_t comma = value.find(',', from);
    // With no comma left, from goes one past the end, and the next round sees that and returns
    // before substr could throw.
    from = comma == std::string::npos ? value.size() + 1 : comma + 1;
  }
  // The file lists top, right, bottom, left.
  m_paddingTop = static_cast<int>(sides[0]);
  m_paddingRight = static_cast<int>(sides[1]);
  m_paddingBottom = static_cast<int>(sides[2]);
  m_paddingLeft = static_cast<int>(sides[3]);
  engineLog("gx: padding: %d,%d,%d,%d", m_paddingLeft, m_paddingTop, m_paddingRight, m_paddingBottom);
  return true;
}

// Keys that are absent are skipped. A line height or page size outside its range refuses the file;
// the page sizes are checked but not stored.
bool GxBMFontConfiguration::parseCommonLine(const std::string& line) {
  std::string value;
  long long number = 0;
  if (valueAfter(line, "lineHeight=", &value)) {
    if (!readInteger(value, 0, static_cast<long long>(kMaxGlyphExtent), &number)) return false;
    m_commonHeight = static_cast<int>(number);
  }
  // Zero means the limit is not known yet, and the size assertion below then passes.
  const long long maxTextureSize = maxTextureSizeForFonts();
  for (const char* key : {"scaleW=", "scaleH="}) {
    if (!valueAfter(line, key, &value)) continue;
    if (!readInteger(value, 0, INT32_MAX, &number)) return false;
    GX_ASSERT(maxTextureSize <= 0 || number <= maxTextureSize, "GxLabelBMFont: page can't be larger than supported");
  }
  if (valueAfter(line, "pages=", &value)) {
    GX_ASSERT(readInteger(value, 1, 1, &number), "GxBitfontAtlas: only supports 1 page");
  }
  return true;
}

bool GxBMFontConfiguration::parsePageLine(const std::string& line, const char* fontFile) {
  const size_t equals = line.find('=');
  const size_t space = line.find(' ', equals);
  const std::string id = line.substr(equals + 1, space == std::string::npos ? std::string::npos : space - equals - 1);
  long long number = -1;
  GX_ASSERT(readInteger(id, 0, 0, &number), "LabelBMFont file could not be found");

  const size_t open = line.find('"');
  if (open == std::string::npos) return true;
  const size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return true;
  // Takes the text between the first two quotes, then resolves it against the font file's own
  // location, so the image is looked for relative to the font.
  const std::string atlas = line.substr(open + 1, close - open - 1);
  m_atlasName = GxFileUtils::sharedFileUtils()->fullPathFromRelativeFile(atlas.c_str(), fontFile);
  return true;
}

bool GxBMFontConfiguration::parseCharLine(const std::string& line, std::set<unsigned int>* characterSet) {
  std::string id, x, y, width, height, xOffset, yOffset, xAdvance;
  // A line without one of its keys adds nothing.
  if (!valueAfter(line, "id=", &id) || !valueAfter(line, "x=", &x) || !valueAfter(line, "y=", &y) ||
      !valueAfter(line, "width=", &width) || !valueAfter(line, "height=", &height) ||
      !valueAfter(line, "xoffset=", &xOffset) || !valueAfter(line, "yoffset=", &yOffset) ||
      !valueAfter(line, "xadvance=", &xAdvance)) {
    return true;
  }
  // All values are read and checked before the glyph is allocated, so a refused line leaves
  // nothing to free. The offsets and the advance are held to the 16-bit range, so the casts to
  // short below keep their values.
  long long code = 0, offsetX = 0, offsetY = 0, advance = 0;
  float rect[4];
  if (!readInteger(id, 0, kMaxCharCode, &code) || !readFloat(x, 0, kMaxGlyphExtent, &rect[0]) ||
      !readFloat(y, 0, kMaxGlyphExtent, &rect[1]) || !readFloat(width, 0, kMaxGlyphExtent, &rect[2]) ||
      !readFloat(height, 0, kMaxGlyphExtent, &rect[3]) || !readInteger(xOffset, INT16_MIN, INT16_MAX, &offsetX) ||
      !readInteger(yOffset, INT16_MIN, INT16_MAX, &offsetY) || !readInteger(xAdvance, INT16_MIN, INT16_MAX, &advance)) {
    return false;
  }
  auto* glyph = new GxBMFontGlyph();
  glyph->charID = static_cast<unsigned int>(code);
  glyph->rect = GxRect(rect[0], rect[1], rect[2], rect[3]);
  glyph->xOffset = static_cast<short>(offsetX);
  glyph->yOffset = static_cast<short>(offsetY);
  glyph->xAdvance = static_cast<short>(advance);
  // uthash links the glyph itself into the table, so it must stay allocated until purgeTables has
  // taken it out.
  HASH_ADD_INT(m_glyphs, charID, glyph);
  characterSet->insert(glyph->charID);
  return true;
}

bool GxBMFontConfiguration::parseKerningLine(const std::string& line) {
  std::string first, second, amount;
  if (!valueAfter(line, "first=", &first) || !valueAfter(line, "second=", &second) ||
      !valueAfter(line, "amount=", &amount)) {
    return true;
  }
  long long firstCode = 0, secondCode = 0, pixels = 0;
  if (!readInteger(first, 0, kMaxCharCode, &firstCode) || !readInteger(second, 0, kMaxCharCode, &secondCode) ||
      !readInteger(amount, -static_cast<long long>(kMaxGlyphExtent), static_cast<long long>(kMaxGlyphExtent),
                   &pixels)) {
    return false;
  }
  auto* kerning = new GxBMFontKerning();
  // Packs the pair into one number, the first code in the upper 16 bits: 65 then 86 gives 65 *
  // 65536 + 86 = 4259926. kerningAmountForPair must build its key the same way, and the order of
  // the two codes matters.
  kerning->key = (static_cast<unsigned int>(firstCode) << 16) | static_cast<unsigned int>(secondCode);
  kerning->amount = static_cast<int>(pixels);
  HASH_ADD_INT(m_kernings, key, kerning);
  return true;
}

// Null when the font has no such glyph. The glyph belongs to the table, so the pointer is valid
// until the tables are purged.
const GxBMFontGlyph* GxBMFontConfiguration::glyphForChar(unsigned int code) const {
  GxBMFontGlyph* glyph = nullptr;
  HASH_FIND_INT(m_glyphs, &code, glyph);
  return glyph;
}

int GxBMFontConfiguration::kerningAmountForPair(unsigned int first, unsigned int second) const {
  if (!m_kernings) return 0;
  const unsigned int key = (first << 16) | (second & 0xFFFF);
  GxBMFontKerning* kerning = nullptr;
  HASH_FIND_INT(m_kernings, &key, kerning);
  return kerning ? kerning->amount : 0;
}

int GxBMFontConfiguration::getGlyphCount() const { return static_cast<int>(HASH_COUNT(m_glyphs)); }

int GxBMFontConfiguration::getKerningCount() const { return static_cast<int>(HASH_COUNT(m_kernings)); }

// HASH_ITER saves the next element before the body runs, which is what allows deleting the current
// one. Removing the last element sets the head back to null, so the tables can be filled again and
// a second purge does nothing.
void GxBMFontConfiguration::purgeTables() {
  GxBMFontGlyph *glyph, *nextGlyph;
  HASH_ITER(hh, m_glyphs, glyph, nextGlyph) {
    HASH_DEL(m_glyphs, glyph);
    delete glyph;
  }
  GxBMFontKerning *kerning, *nextKerning;
  HASH_ITER(hh, m_kernings, kerning, nextKerning) {
    HASH_DEL(m_kernings, kerning);
    delete kerning;
  }
}

GxBMFontConfiguration* loadFontConfiguration(const char* fontFile) {
  const std::string key = fontFile ? fontFile : "";
  if (!s_configurations) s_configurations = new GxDictionary();
  auto* configuration = static_cast<GxBMFontConfiguration*>(s_configurations->objectForKey(key));
  if (configuration) return configuration;
  configuration = GxBMFontConfiguration::create(fontFile);
  // A failed load is not cached, so the next request for that name tries the file again.
  if (configuration) s_configurations->setObject(configuration, key);
  return configuration;
}

// Drops the dictionary as well as its entries; the next loadFontConfiguration creates a new one
// and parses its file afresh.
void removeFontConfigurationCache() {
  if (!s_configurations) return;
  s_configurations->removeAllObjects();
  GX_SAFE_RELEASE_NULL(s_configurations);
}

}  // namespace gx
