/*
 * Turns atlas text into pages and regions, has the host create a texture for each page, and
 * computes texture coordinates. parse() goes line by line: a name line opens a page or a region, a
 * line with a colon sets a property of the one that is open, and an empty line closes the region.
 * Each region is checked as it is closed. Textures are requested only after the whole text has
 * parsed, and coordinates come last because the host may change page sizes.
 */
#include "skeletal/Atlas.h"

#include <cerrno>
#include <cstdlib>

#include "skeletal/Host.h"

namespace skeletal {

namespace {

// Bounds of what an atlas may hold; anything larger is damage, not art.
constexpr int kMaxPageSide = 16384;
constexpr size_t kMaxPages = 256;
constexpr size_t kMaxRegions = 65536;

// A page's file beside its atlas: "../" steps out of the atlas's folder, so that atlases in
// several folders that name one shared page ask the host for one path, hence one texture.
std::string pagePath(const std::string& directory, const std::string& name) {
  std::string folder = directory;
  std::string rest = name;
  // For "ui/hero/" and "../shared.png" the loop drops "hero/" and gives "ui/shared.png". It stops
  // at an empty folder or the root, and below at a folder part that is itself "./" or "../", which
  // cannot be cancelled by removing text.
  while (rest.compare(0, 3, "../") == 0 && !folder.empty() && folder != "/") {
    const size_t end = folder.size() - 1;  // folder ends with '/'
    const size_t slash = end == 0 ? std::string::npos : folder.find_last_of('/', end - 1);
    const std::string last = folder.substr(slash == std::string::npos ? 0 : slash + 1);
    if (last == "../" || last == "./") break;
    folder.erase(slash == std::string::npos ? 0 : slash + 1);
    rest.erase(0, 3);
  }
  return folder + rest;
}

std::string trim(const std::string& text) {
  // The \r in the set lets files with Windows line ends parse like the others.
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

class LineParser {
 public:
  LineParser(std::string* error) : m_error(error) {}

  // Returns false so that callers can report and leave in one statement; m_error may be null.
  bool fail(int line, const std::string& reason) {
    if (m_error) *m_error = "line " + std::to_string(line) + ": " + reason;
    return false;
  }

  /// Splits "a, b, c" into at most four trimmed values; false when there are more.
  static bool splitValues(const std::string& text, std::vector<std::string>* values) {
    values->clear();
    size_t start = 0;
    while (true) {
      const size_t comma = text.find(',', start);
      // Empty text still yields one empty value, which is why the property functions may read
      // values[0] unchecked.
      values->push_back(trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return values->size() <= 4;
  }

  /// A whole decimal integer within [low, high].
  static bool toInt(const std::string& text, int low, int high, int* out) {
    // strtol would read empty text as 0 with nothing left over, so it is refused first. The end
    // check refuses "12px", and errno catches numbers too big for long.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    *out = static_cast<int>(value);
    return true;
  }

  bool ints(int line, const std::string& key, const std::vector<std::string>& values, size_t count, int low, int* out) {
    // Extra values are ignored, up to the four that splitValues() lets through; `out` needs room
    // for `count`.
    if (values.size() < count) return fail(line, "'" + key + "' needs " + std::to_string(count) + " values");
    for (size_t i = 0; i < count; ++i) {
      if (!toInt(values[i], low, kMaxPageSide, &out[i]))
        return fail(line, "'" + key + "' has a bad value '" + values[i] + "'");
    }
    return true;
  }

 private:
  std::string* m_error;
};

bool regionProperty(LineParser& parser, int line, const std::string& key, const std::vector<std::string>& values,
                    AtlasRegion* region) {
  int v[4] = {};
  if (key == "xy") {
    if (!parser.ints(line, key, values, 2, 0, v)) return false;
    region->x = v[0];
    region->y = v[1];
  } else if (key == "size") {
    if (!parser.ints(line, key, values, 2, 0, v)) return false;
    region->width = v[0];
    region->height = v[1];
  } else if (key == "bounds") {
    if (!parser.ints(line, key, values, 4, 0, v)) return false;
    region->x = v[0];
    region->y = v[1];
    region->width = v[2];
    region->height = v[3];
  } else if (key == "orig") {
    if (!parser.ints(line, key, values, 2, 0, v)) return false;
    region->originalWidth = v[0];
    region->originalHeight = v[1];
  } else if (key == "offset") {
    if (!parser.ints(line, key, values, 2, 0, v)) return false;
    region->offsetX = v[0];
    region->offsetY = v[1];
  } else if (key == "offsets") {
    if (!parser.ints(line, key, values, 4, 0, v)) return false;
    region->offsetX = v[0];
    region->offsetY = v[1];
    region->originalWidth = v[2];
    region->originalHeight = v[3];
  } else if (key == "rotate") {
    // toInt() may store a value such as 45 before the modulo test refuses it; the failure then
    // discards the whole atlas.
    const std::string& value = values[0];
    if (value == "true") {
      region->degrees = 90;
    } else if (value == "false") {
      region->degrees = 0;
    } else if (!LineParser::toInt(value, 0, 270, &region->degrees) || region->degrees % 90 != 0) {
      return parser.fail(line, "'rotate' must be true, false, 0, 90, 180 or 270");
    }
  } else if (key == "index") {
    if (!LineParser::toInt(values[0], -1, 1 << 30, &region->index)) return parser.fail(line, "bad 'index'");
  }
  // split, pad and values of newer editors do not change how a region is drawn here.
  return true;
}

bool pageProperty(LineParser& parser, int line, const std::string& key, const std::vector<std::string>& values,
                  AtlasPage* page) {
  if (key == "size") {
    int v[2] = {};
    if (!parser.ints(line, key, values, 2, 0, v)) return false;
    page->width = v[0];
    page->height = v[1];
  } else if (key == "pma") {
    page->premultipliedAlpha = values[0] == "true";
  }
  // format, filter, repeat and scale: textures come from the host with its own settings.
  return true;
}

bool checkRegion(LineParser& parser, int line, const AtlasRegion& region, const AtlasPage& page) {
  // A quarter turn swaps the sides: a 40x10 region turned by 90 takes 10 across and 40 down, so at
  // x 120 it overruns a page 128 wide.
  const bool turned = region.degrees == 90 || region.degrees == 270;
  const int spanX = turned ? region.height : region.width;
  const int spanY = turned ? region.width : region.height;
  // A page without a size in the file cannot be checked. The sums fit an int, since each part is
  // at most 16384.
  if (page.width > 0 && page.height > 0 && (region.x + spanX > page.width || region.y + spanY > page.height)) {
    return parser.fail(line, "region '" + region.name + "' lies outside its page");
  }
  if (region.offsetX + region.width > region.originalWidth || region.offsetY + region.height > region.originalHeight) {
    return parser.fail(line, "region '" + region.name + "' is larger than its original size");
  }
  return true;
}

}  // namespace

// Converts the point to a fraction of the packed part, then moves from the page corner of the
// picture's top left along its top and left edges. Points in the stripped border give fractions
// outside 0 to 1 and land outside the rectangle; nothing is clamped.
void AtlasRegion::mapToPage(float s, float t, float* u, float* v) const {
  // Fractions of the packed picture, measured from its top left.
  const float packedS = width > 0 ? (s * originalWidth - offsetX) / width : 0;
  // offsetY counts from the bottom while t counts down: with original height 100, offsetY 10 and
  // height 60, top is 30 and t 0.6 gives packedT 0.5.
  const float top = static_cast<float>(originalHeight - offsetY - height);
  const float packedT = height > 0 ? (t * originalHeight - top) / height : 0;
  // The page rectangle's corners, clockwise from top left; a turn of the picture shifts which
  // page corner each picture corner landed on.
  const float cornerU[4] = {u0, u1, u1, u0};
  const float cornerV[4] = {v0, v0, v1, v1};
  // At 90 degrees shift is 3, so the picture's top left is at page corner 3 (bottom left), its top
  // right at 0 (top left) and its bottom left at 2 (bottom right).
  const int shift = 4 - (degrees / 90) % 4;
  const int topLeft = shift % 4;
  const int topRight = (1 + shift) % 4;
  const int bottomLeft = (3 + shift) % 4;
  *u = cornerU[topLeft] + packedS * (cornerU[topRight] - cornerU[topLeft]) +
       packedT * (cornerU[bottomLeft] - cornerU[topLeft]);
  *v = cornerV[topLeft] + packedS * (cornerV[topRight] - cornerV[topLeft]) +
       packedT * (cornerV[bottomLeft] - cornerV[topLeft]);
}

std::unique_ptr<Atlas> Atlas::parse(const std::string& text, const std::string& imageDirectory, std::string* error) {
  auto atlas = std::make_unique<Atlas>();
  LineParser parser(error);
  std::vector<std::string> values;
  bool expectPage = true;
  bool inRegion = false;
  int regionLine = 0;
  size_t start = 0;
  int line = 0;
  // Works on the last region, so it has to run before another is added. Without any original size
  // the packed size stands in, as for a picture that was not stripped; errors name the line where
  // the region began.
  const auto finishRegion = [&]() {
    if (!inRegion) return true;
    AtlasRegion& region = atlas->m_regions.back();
    if (region.originalWidth == 0 && region.originalHeight == 0) {
      region.originalWidth = region.width;
      region.originalHeight = region.height;
    }
    inRegion = false;
    return checkRegion(parser, regionLine, region, atlas->m_pages[static_cast<size_t>(region.pageIndex)]);
  };
  // The <= gives text that ends in a newline one last empty line; text without one ends through
  // the finishRegion() after the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string content = trim(text.substr(start, end - start));
    start = end + 1;
    ++line;
    if (content.empty()) {
      if (!finishRegion()) return nullptr;
      expectPage = true;
      continue;
    }
    const size_t colon = content.find(':');
    if (expectPage) {
      // Refusing this guarantees that a page exists wherever m_pages.back() is used for a property
      // below.
      if (colon != std::string::npos && atlas->m_pages.empty()) {
        parser.fail(line, "a page name must come first");
        return nullptr;
      }
      if (colon == std::string::npos) {
        if (atlas->m_pages.size() >= kMaxPages) {
          parser.fail(line, "too many pages");
          return nullptr;
        }
        atlas->m_pages.emplace_back();
        atlas->m_pages.back().name = content;
        expectPage = false;
        continue;
      }
      // Properties after a blank line inside a page, as some editors write them.
      expectPage = false;
    }
    if (colon == std::string::npos) {
      if (!finishRegion()) return nullptr;
      if (atlas->m_regions.size() >= kMaxRegions) {
        parser.fail(line, "too many regions");
        return nullptr;
      }
      atlas->m_regions.emplace_back();
      atlas->m_regions.back().name = content;
      atlas->m_regions.back().pageIndex = static_cast<int>(atlas->m_pages.size()) - 1;
      inRegion = true;
      regionLine = line;
      continue;
    }
    const std::string key = trim(content.substr(0, colon));
    if (!LineParser::splitValues(content.substr(colon + 1), &values)) {
      parser.fail(line, "too many values");
      return nullptr;
    }
    const bool ok = inRegion ? regionProperty(parser, line, key, values, &atlas->m_regions.back())
                             : pageProperty(parser, line, key, values, &atlas->m_pages.back());
    if (!ok) return nullptr;
  }
  if (!finishRegion()) return nullptr;
  if (atlas->m_pages.empty()) {
    parser.fail(line, "no page");
    return nullptr;
  }

  const HostFunctions& host = hostFunctions();
  if (host.createAtlasPageTexture) {
    for (AtlasPage& page : atlas->m_pages) host.createAtlasPageTexture(page, pagePath(imageDirectory, page.name));
  }
  atlas->computeTextureCoordinates();
  return atlas;
}

std::unique_ptr<Atlas> Atlas::load(const std::string& path, std::string* error) {
  std::string text;
  if (!readHostFile(path, &text)) {
    if (error) *error = "cannot read atlas '" + path + "'";
    return nullptr;
  }
  const size_t slash = path.find_last_of('/');
  // The slash stays on, as pagePath() expects; a path without one gives an empty directory.
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string reason;
  std::unique_ptr<Atlas> atlas = parse(text, directory, &reason);
  if (!atlas && error) *error = "atlas '" + path + "': " + reason;
  return atlas;
}

// Also runs when parse() gives up, so the host's function can be handed pages whose texture is
// still null.
Atlas::~Atlas() {
  const HostFunctions& host = hostFunctions();
  if (!host.disposeAtlasPageTexture) return;
  for (AtlasPage& page : m_pages) host.disposeAtlasPageTexture(page);
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
  // With duplicate names the first in the file wins; the pointer is good for as long as the atlas
  // lives.
  for (const AtlasRegion& region : m_regions) {
    if (region.name == name) return &region;
  }
  return nullptr;
}

void Atlas::computeTextureCoordinates() {
  for (AtlasRegion& region : m_regions) {
    const AtlasPage& page = m_pages[static_cast<size_t>(region.pageIndex)];
    // Points into m_pages, so adding or removing pages after this would leave it dangling.
    region.page = &page;
    const bool turned = region.degrees == 90 || region.degrees == 270;
    const float spanX = static_cast<float>(turned ? region.height : region.width);
    const float spanY = static_cast<float>(turned ? region.width : region.height);
    // A page of unknown size divides by 1, so its coordinates stay in pixels.
    const float pageWidth = page.width > 0 ? static_cast<float>(page.width) : 1.0f;
    const float pageHeight = page.height > 0 ? static_cast<float>(page.height) : 1.0f;
    region.u0 = region.x / pageWidth;
    region.v0 = region.y / pageHeight;
    // For x 32, a 64x16 region turned by 90 and a 128-pixel page, u runs from 0.25 to (32 + 16) /
    // 128 = 0.375.
    region.u1 = (region.x + spanX) / pageWidth;
    region.v1 = (region.y + spanY) / pageHeight;
  }
}

}  // namespace skeletal
