/*
 * Turns a text atlas into sprite frames in a single forward pass. Opening copies the bytes into
 * m_data; parsing then rewinds, reads the page line and header, loads the page image if no texture
 * was given, and reads regions until the lines run out. The steps share one line of lookahead,
 * m_line with m_hasLine: each stops on the first line it does not own and leaves it for the next.
 * m_line is a view into m_data, so that string must not change during a parse.
 */
#include "solvane/gx/SpriteSheetParser_LibGDX.h"

#include <cstdlib>

#include "base/GxGeometry.h"
#include "files/GxFileUtils.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"
#include "textures/GxTextureCache.h"

namespace solvane {

namespace {

struct Pair {
  float x = 0;
  float y = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Strips the front only; blanks at the end of a line stay in the value.
std::string_view skipBlanks(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  return text.substr(start);
}

/// Splits "key: value" at the first ':'; the key loses leading blanks, the value too.
bool splitEntry(std::string_view line, std::string_view* key, std::string_view* value) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  *key = skipBlanks(line.substr(0, colon));
  *value = skipBlanks(line.substr(colon + 1));
  return true;
}

/// A whole number from the start of the text (leading blanks and a sign allowed), read up to the
/// first character that cannot continue it; 0 when none. Values stop growing at a billion.
float readNumber(std::string_view text) {
  text = skipBlanks(text);
  size_t i = 0;
  bool negative = false;
  // The index moves past the sign in the same expression that tests it, so a plus sign is skipped
  // too.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < 1000000000L) value = value * 10 + (text[i] - '0');
  }
  return static_cast<float>(negative ? -value : value);
}

// "10, 20" gives 10 and 20, the blank being skipped by readNumber. Without a comma both numbers
// are 0.
Pair readPair(std::string_view value) {
  const size_t comma = value.find(',');
  if (comma == std::string_view::npos) return {};
  return {readNumber(value.substr(0, comma)), readNumber(value.substr(comma + 1))};
}

// An unknown word keeps the format already in force.
gx::GxTexture2DPixelFormat formatNamed(std::string_view word, gx::GxTexture2DPixelFormat current) {
  if (word == "RGBA8888") return gx::kGxTexture2DPixelFormat_RGBA8888;
  if (word == "RGBA4444") return gx::kGxTexture2DPixelFormat_RGBA4444;
  if (word == "RGB888") return gx::kGxTexture2DPixelFormat_RGB888;
  if (word == "RGB565") return gx::kGxTexture2DPixelFormat_RGB565;
  return current;
}

}  // namespace

SpriteSheetParser_LibGDX::~SpriteSheetParser_LibGDX() {
  GX_SAFE_RELEASE(m_cache);
  GX_SAFE_RELEASE(m_texture);
}

bool SpriteSheetParser_LibGDX::open(const std::string& path) {
  unsigned long size = 0;
  unsigned char* bytes = gx::GxFileUtils::sharedFileUtils()->getFileData(path.c_str(), "r", &size);
  const bool ok = bytes && size > 0 && openData(path, reinterpret_cast<const char*>(bytes), size);
  delete[] bytes;
  return ok;
}

bool SpriteSheetParser_LibGDX::openData(const std::string& path, const char* data, size_t size) {
  if (!data || size == 0) return false;
  m_path = path;
  // The copy lets open free the file's bytes as soon as this returns.
  m_data.assign(data, size);
  m_cursor = 0;
  m_hasLine = false;
  return true;
}

bool SpriteSheetParser_LibGDX::readLine() {
  if (m_cursor >= m_data.size()) {
    m_line = {};
    m_hasLine = false;
    return false;
  }
  const size_t end = m_data.find_first_of("\r\n", m_cursor);
  // The last line may lack a break and then runs to the end of the data.
  const size_t stop = end == std::string::npos ? m_data.size() : end;
  m_line = std::string_view(m_data).substr(m_cursor, stop - m_cursor);
  m_cursor = stop;
  // CR, LF and CR LF each end one line.
  if (m_cursor < m_data.size() && m_data[m_cursor++] == '\r' && m_cursor < m_data.size() &&
      m_data[m_cursor] == '\n') {
    ++m_cursor;
  }
  m_hasLine = true;
  return true;
}

bool SpriteSheetParser_LibGDX::parse(gx::GxSpriteFrameCache* cache, gx::GxTexture2D* texture) {
  // Retaining the new object before releasing the old one keeps it alive when the same cache or
  // texture is passed again.
  GX_SAFE_RETAIN(cache);
  GX_SAFE_RELEASE(m_cache);
  m_cache = cache;
  GX_SAFE_RETAIN(texture);
  GX_SAFE_RELEASE(m_texture);
  m_texture = texture;
  // Starting from the top allows the same data to be parsed more than once.
  m_cursor = 0;
  readLine();
  if (!parseHeader()) return false;
  if (!m_texture) loadPageTexture();
  while (m_hasLine) parseRegion();
  return true;
}

// Leaves m_line on the first line without a colon, normally a region name. If the data ends within
// the header, m_hasLine is false and no region is read.
bool SpriteSheetParser_LibGDX::parseHeader() {
  while (m_hasLine && m_line.empty()) readLine();
  if (!m_hasLine) return false;
  m_page.assign(m_line);
  m_format = gx::kGxTexture2DPixelFormat_RGBA8888;
  while (readLine()) {
    std::string_view key, value;
    if (!splitEntry(m_line, &key, &value)) break;  // the first region's name line
    if (key == "format") m_format = formatNamed(value, m_format);
  }
  return true;
}

void SpriteSheetParser_LibGDX::loadPageTexture() {
  const size_t slash = m_path.rfind('/');
  // "ui/main.atlas" with the page line "main.png" gives "ui/main.png"; a path without a slash uses
  // the page line alone.
  const std::string page = slash == std::string::npos ? m_page : m_path.substr(0, slash) + "/" + m_page;
  const gx::GxTexture2DPixelFormat saved = gx::GxTexture2D::defaultAlphaPixelFormat();
  // The pixel format is a global default read when a texture is created, so it is set around this
  // one load and then restored for other textures.
  gx::GxTexture2D::setDefaultAlphaPixelFormat(m_format);
  m_texture = gx::GxTextureCache::sharedTextureCache()->addImage(page.c_str());
  gx::GxTexture2D::setDefaultAlphaPixelFormat(saved);
  // The destructor releases m_texture, so a texture from the texture cache needs a reference of
  // its own, as one passed in does.
  GX_SAFE_RETAIN(m_texture);
}

// Each call consumes at least one line, which is what makes the loop in parse end.
void SpriteSheetParser_LibGDX::parseRegion() {
  // Indented or empty lines before a name belong to no region.
  if (m_line.empty() || isBlank(m_line.front())) {
    readLine();
    return;
  }
  const std::string name(m_line);
  bool rotated = false;
  Pair xy, size, offset;
  Pair orig;
  bool hasOrig = false;
  while (readLine() && !m_line.empty() && isBlank(m_line.front())) {
    std::string_view key, value;
    if (!splitEntry(m_line, &key, &value)) {
      // An indented line without a colon is consumed and closes the region, which is still
      // registered with the values read so far. Any indented lines after it are dropped by the
      // check at the top.
      readLine();
      break;
    }
    if (key == "rotate") {
      rotated = value == "true";
    } else if (key == "xy") {
      xy = readPair(value);
    } else if (key == "size") {
      size = readPair(value);
    } else if (key == "orig") {
      orig = readPair(value);
      hasOrig = true;
    } else if (key == "offset") {
      offset = readPair(value);
    }
  }
  // Without "orig" the image counts as untrimmed, and the half sizes below cancel out.
  if (!hasOrig) orig = size;
  // Distance from the centre of the untrimmed image to the centre of the stored part, with y
  // negated. A size of 20,10 in an orig of 40,30 at offset 5,4 gives x = 5 + 10 - 20 = -5 and y =
  // -(4 + 5 - 15) = 6.
  const gx::GxPoint frameOffset(offset.x + size.x / 2 - orig.x / 2, -(offset.y + size.y / 2 - orig.y / 2));
  gx::GxSpriteFrame* frame = gx::GxSpriteFrame::createWithTexture(
      m_texture, gx::GxRect(xy.x, xy.y, size.x, size.y), rotated, frameOffset, gx::GxSize(orig.x, orig.y));
  if (frame && m_cache) m_cache->addSpriteFrame(frame, name.c_str());
}

}  // namespace solvane
