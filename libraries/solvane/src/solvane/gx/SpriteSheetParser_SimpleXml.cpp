/*
 * Builds sprite frames from XML parser callbacks, without holding the document. An opening
 * "sprite" tag clears the collected fields and reads the attributes, the text of the three list
 * elements fills integer vectors, and the closing tag turns it all into one frame in the cache.
 * m_mode carries the current element between callbacks, since the text callback is not told which
 * element it belongs to. One object serves a whole document, so fields left uncleared would leak
 * from one sprite into the next.
 */
#include "solvane/gx/SpriteSheetParser_SimpleXml.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/GxLog.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"

namespace solvane {

namespace {

// Text that is no number gives 0, and so do "inf", "nan" and values too large for a float, which
// keeps the later arithmetic finite.
float readFloat(const char* text) {
  const float value = std::strtof(text, nullptr);
  return std::isfinite(value) ? value : 0;
}

/// The leading digits of a piece ("12abc" gives 12), with an optional sign; clamped to
/// what an int holds.
int leadingInteger(const char* begin, const char* end) {
  bool negative = false;
  if (begin < end && (*begin == '-' || *begin == '+')) negative = *begin++ == '-';
  long value = 0;
  for (; begin < end && *begin >= '0' && *begin <= '9'; ++begin) {
    // Once the value has nine digits the rest are ignored: 12345678901 gives 123456789. The
    // largest result, 999999999, fits an int.
    if (value < 100000000L) value = value * 10 + (*begin - '0');
  }
  return static_cast<int>(negative ? -value : value);
}

/// The text split at spaces, empty pieces dropped, each piece as an integer.
std::vector<int> integersOf(const char* text, int length) {
  std::vector<int> values;
  // The parser passes a length with the text, so the end comes from that and not from a
  // terminating NUL.
  const char* end = text + length;
  while (text < end) {
    const char* space = std::find(text, end, ' ');
    // Two spaces in a row, or one at the start, leave an empty piece, which must not become a 0
    // and shift the pairs after it.
    if (space > text) values.push_back(leadingInteger(text, space));
    text = space < end ? space + 1 : end;
  }
  return values;
}

bool endsWithPng(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  // tolower is undefined for negative values other than EOF, hence the cast for bytes of 128 and
  // above.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

}  // namespace

// A scale of 0 or less becomes 1, because polygon positions are divided by it.
SpriteSheetParser_SimpleXml::SpriteSheetParser_SimpleXml(gx::GxSpriteFrameCache* cache, gx::GxTexture2D* texture,
                                                         bool withPngSuffix, float scale)
    : m_cache(cache), m_texture(texture), m_withPngSuffix(withPngSuffix), m_scale(scale > 0 ? scale : 1) {
  GX_SAFE_RETAIN(m_cache);
  GX_SAFE_RETAIN(m_texture);
}

SpriteSheetParser_SimpleXml::~SpriteSheetParser_SimpleXml() {
  GX_SAFE_RELEASE(m_cache);
  GX_SAFE_RELEASE(m_texture);
}

void SpriteSheetParser_SimpleXml::startElement(void*, const char* name, const char** atts) {
  if (std::strcmp(name, "sprite") == 0) {
    m_mode = kSprite;
    m_name.clear();
    m_x = m_y = m_w = m_h = 0;
    m_oW = m_oH = m_oX = m_oY = 0;
    m_rotated = false;
    m_vertices.clear();
    m_verticesUV.clear();
    m_triangles.clear();
    readAttributes(atts);
  } else if (std::strcmp(name, "vertices") == 0) {
    m_mode = kVertices;
  } else if (std::strcmp(name, "verticesUV") == 0) {
    m_mode = kVerticesUV;
  } else if (std::strcmp(name, "triangles") == 0) {
    m_mode = kTriangles;
  }
}

void SpriteSheetParser_SimpleXml::readAttributes(const char** atts) {
  // The array alternates names and values and ends with a null; it may also be null itself.
  for (; atts && atts[0] && atts[1]; atts += 2) {
    const char* key = atts[0];
    const char* value = atts[1];
    if (std::strcmp(key, "n") == 0) {
      m_name = value;
    } else if (std::strcmp(key, "x") == 0) {
      m_x = readFloat(value);
    } else if (std::strcmp(key, "y") == 0) {
      m_y = readFloat(value);
    } else if (std::strcmp(key, "w") == 0) {
      m_w = readFloat(value);
    } else if (std::strcmp(key, "h") == 0) {
      m_h = readFloat(value);
    } else if (std::strcmp(key, "oX") == 0) {
      m_oX = readFloat(value);
    } else if (std::strcmp(key, "oY") == 0) {
      m_oY = readFloat(value);
    } else if (std::strcmp(key, "oW") == 0) {
      m_oW = readFloat(value);
    } else if (std::strcmp(key, "oH") == 0) {
      m_oH = readFloat(value);
    } else if (std::strcmp(key, "r") == 0) {
      m_rotated = value[0] == 'y';
    }
  }
  // Acts only when the name and the flag disagree. With the flag "hero" becomes "hero.png" and
  // "hero.PNG" stays; without it both end up as "hero". The resize cannot underflow, since a name
  // found to end in ".png" has at least four characters.
  if (endsWithPng(m_name) != m_withPngSuffix) {
    if (m_withPngSuffix) {
      m_name += ".png";
    } else {
      m_name.resize(m_name.size() - 4);
    }
  }
}

void SpriteSheetParser_SimpleXml::textHandler(void*, const char* text, int length) {
  if (length <= 0) return;
  switch (m_mode) {
    case kVertices:
      m_vertices = integersOf(text, length);
      break;
    case kVerticesUV:
      m_verticesUV = integersOf(text, length);
      break;
    case kTriangles:
      m_triangles = integersOf(text, length);
      break;
    default:
      break;
  }
}

void SpriteSheetParser_SimpleXml::endElement(void*, const char* name) {
  if (std::strcmp(name, "sprite") == 0) {
    addFrame();
    m_mode = kOutside;
  } else if (std::strcmp(name, "vertices") == 0 || std::strcmp(name, "verticesUV") == 0 ||
             std::strcmp(name, "triangles") == 0) {
    // Leaving the list mode makes the text handler ignore the white space between elements, which
    // would otherwise replace the list just read.
    m_mode = kSprite;
  }
}

void SpriteSheetParser_SimpleXml::addFrame() {
  gx::GxSpriteFrameCache* cache = m_cache ? m_cache : gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  // A missing w or h is still 0 from the reset, so such a sprite adds no frame.
  if (m_name.empty() || m_x < 0 || m_y < 0 || !(m_w > 0) || !(m_h > 0)) return;
  // The first frame under a name wins, whether it came from this sheet or was in the cache before.
  if (cache->spriteFrameByName(m_name.c_str())) return;
  float w = m_w, h = m_h;
  // For a rotated sprite w and h are exchanged before use, so the rectangle, the offset and the
  // fallback for the untrimmed size all work with the exchanged values.
  if (m_rotated) std::swap(w, h);
  const float oW = m_oW != 0 ? m_oW : w;
  const float oH = m_oH != 0 ? m_oH : h;
  // Centre of the stored part relative to the centre of the untrimmed image, y negated: w 20, oX 5
  // and oW 40 give x = 5 + 10 - 20 = -5.
  const gx::GxPoint offset(m_oX + w / 2 - oW / 2, -(m_oY + h / 2 - oH / 2));
  gx::GxSpriteFrame* frame =
      gx::GxSpriteFrame::createWithTexture(m_texture, gx::GxRect(m_x, m_y, w, h), m_rotated, offset, gx::GxSize(oW, oH));
  if (!frame) return;
  // A polygon needs all three lists. If addPolygon turns it down, the frame is still registered as
  // a plain rectangle.
  if (!m_vertices.empty() && !m_verticesUV.empty() && !m_triangles.empty()) addPolygon(frame, oH);
  cache->addSpriteFrame(frame, m_name.c_str());
}

void SpriteSheetParser_SimpleXml::addPolygon(gx::GxSpriteFrame* frame, float untrimmedHeight) {
  if (!m_texture || m_texture->getPixelsWide() == 0 || m_texture->getPixelsHigh() == 0) {
    gx::engineLog("solvane: sprite '%s' has a polygon but its sheet no texture; drawn as a rectangle",
                  m_name.c_str());
    return;
  }
  // Two integers make a vertex, and the shorter list decides: 8 positions and 6 texture values
  // give 3 vertices. An odd number left over is dropped.
  const size_t count = std::min(m_vertices.size(), m_verticesUV.size()) / 2;
  for (int index : m_triangles) {
    // Checks each index before anything is built, so a bad one leaves the frame without a polygon
    // instead of with part of one. The upper bound is what the 16-bit indices below can hold; the
    // sign test comes before the cast to size_t.
    if (index < 0 || index > 0xFFFF || static_cast<size_t>(index) >= count) {
      gx::engineLog("solvane: sprite '%s' has a triangle index %d outside its %zu vertices; drawn as a rectangle",
                    m_name.c_str(), index, count);
      return;
    }
  }
  const float pixelsWide = static_cast<float>(m_texture->getPixelsWide());
  const float pixelsHigh = static_cast<float>(m_texture->getPixelsHigh());
  std::vector<gx::GxSpriteFramePolygon::Vertex> vertices(count);
  for (size_t i = 0; i < count; ++i) {
    vertices[i].x = static_cast<float>(m_vertices[2 * i]) / m_scale;
    // Positions count down from the top of the untrimmed image, so y is flipped and then turned
    // into points: height 30, y 4 and scale 2 give 13. Texture coordinates are not flipped, just
    // divided by the texture's size: pixel 64 of 256 gives 0.25.
    vertices[i].y = (untrimmedHeight - static_cast<float>(m_vertices[2 * i + 1])) / m_scale;
    vertices[i].u = static_cast<float>(m_verticesUV[2 * i]) / pixelsWide;
    vertices[i].v = static_cast<float>(m_verticesUV[2 * i + 1]) / pixelsHigh;
  }
  std::vector<uint16_t> indices(m_triangles.begin(), m_triangles.end());
  frame->setPolygon(vertices, indices);
}

}  // namespace solvane
