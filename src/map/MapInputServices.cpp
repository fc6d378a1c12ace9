/*
 * Answers the map's questions about input: whether it is blocked, which units may be selected and
 * which tiles lie in range. Callers reach it through get(), which yields the installed object or a
 * built-in default. Blocks are counted, so nested pushes need as many pops before input is free
 * again.
 */
#include "map/MapInputServices.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "GxDirector.h"
#include "core/Blackboard.h"
#include "core/Player.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

MapInputServices*& installed() {
  static MapInputServices* services = nullptr;
  return services;
}

/// Tiles apart on the layout whose odd rows are shifted half a tile right.
int hexDistance(const Coordinate& a, const Coordinate& b) {
  // Turns columns into slanted axes on which distance is a plain maximum. (2, 3) and (3, 4) both
  // become 1, so dx = 0, dz = -1 and the distance is 1.
  const int ax = a.x - (a.y - (a.y & 1)) / 2;
  const int bx = b.x - (b.y - (b.y & 1)) / 2;
  const int dx = ax - bx;
  const int dz = a.y - b.y;
  return std::max({std::abs(dx), std::abs(dz), std::abs(dx + dz)});
}

}  // namespace

MapInputServices& MapInputServices::get() {
  static MapInputServices defaults;
  return installed() ? *installed() : defaults;
}

// Only the pointer is stored, so the object must outlive its use here. Null brings back the
// default.
void MapInputServices::install(MapInputServices* services) { installed() = services; }

bool MapInputServices::isInputBlocked() { return m_inputBlocks > 0; }

void MapInputServices::pushInputBlock() { ++m_inputBlocks; }

void MapInputServices::popInputBlock() {
  // A surplus pop is ignored, so it cannot cancel a later push.
  if (m_inputBlocks > 0) --m_inputBlocks;
}

void MapInputServices::resetInputBlock() { m_inputBlocks = 0; }

gx::GxRect MapInputServices::getVisibleRect() {
  const gx::GxSize size = gx::GxDirector::sharedDirector()->getWinSize();
  return gx::GxRect(0, 0, size.width, size.height);
}

bool MapInputServices::canSelectUnit(Unit* unit) {
  HexMap* map = HexMap::getCurrent();
  if (!unit || !map) return false;
  HexTile* tile = map->getTile(unit->getTilePosition());
  if (!tile || tile->isHidden()) return false;
  // Only units of the active player qualify. The cast lets the two be compared as base object
  // pointers.
  return unit->getPlayer() &&
         static_cast<gx::GxObject*>(unit->getPlayer()) == Utility::getBlackboard()->getObject(kKeyActivePlayer);
}

// The set merges overlapping ranges and orders the result. One centre with radius 1 gives seven
// tiles, itself included; a radius of 0 or less gives none. Coordinates are not checked against
// the map.
std::vector<Coordinate> MapInputServices::collectTilesInRange(const std::vector<Coordinate>& tiles, int radius) {
  std::set<Coordinate> found;
  if (radius <= 0) return {};
  for (const Coordinate& centre : tiles) {
    for (int y = centre.y - radius; y <= centre.y + radius; ++y) {
      for (int x = centre.x - radius - 1; x <= centre.x + radius + 1; ++x) {
        if (hexDistance(centre, {x, y}) <= radius) found.insert({x, y});
      }
    }
  }
  return std::vector<Coordinate>(found.begin(), found.end());
}

std::vector<Coordinate> MapInputServices::filterTilesInLineOfSight(Unit* unit, int range,
                                                                   const std::vector<Coordinate>& tiles) {
  return tiles;
}

}  // namespace vorrak
