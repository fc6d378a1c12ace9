#ifndef VORRAK_TESTS_MAP_MAPOVERLAYTESTSUPPORT_H
#define VORRAK_TESTS_MAP_MAPOVERLAYTESTSUPPORT_H

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "MapTestSupport.h"
#include "base/GxArray.h"
#include "sprite_nodes/GxSpriteFrame.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "textures/GxTexture2D.h"

namespace vorrak::test {

/// Sprite frames of a small white texture under the given names, as the sheets of the game
/// would provide them.
inline void addTestFrames(std::initializer_list<const char*> names, float size = 16) {
  static const unsigned char white[4 * 4 * 4] = {255};
  auto* texture = gx::gxAutorelease(new gx::GxTexture2D());
  texture->initWithData(white, gx::kGxTexture2DPixelFormat_RGBA8888, 4, 4, gx::GxSize(4, 4));
  for (const char* name : names) {
    gx::GxSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFrame(
        gx::GxSpriteFrame::createWithTexture(texture, gx::GxRect(0, 0, size, size)), name);
  }
}

/// A GxArray of the map's tiles at the coordinates.
inline gx::GxArray* tilesAt(HexMap* map, const std::vector<Coordinate>& coordinates) {
  gx::GxArray* tiles = gx::GxArray::create();
  for (const Coordinate& c : coordinates) tiles->addObject(map->getTile(c));
  return tiles;
}

/// Two points closer than a thousandth of a point.
inline bool near(float x1, float y1, float x2, float y2) { return std::fabs(x1 - x2) < 1e-3f && std::fabs(y1 - y2) < 1e-3f; }

}  // namespace vorrak::test

#endif
