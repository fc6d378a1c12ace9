#ifndef VORRAK_MAP_HEXTILEPASSABILITY_H
#define VORRAK_MAP_HEXTILEPASSABILITY_H

// The path finder's questions to a tile, kept apart from the tile so that any path source
// (units, map objects, the computer player's read-only view) can ask them.

#include "map/HexTile.h"

namespace vorrak {

/// Flags of the path finder that the tile reads.
enum PassabilityFlag : int {
  kPassWholeFootprint = 0x2,  ///< every tile under the footprint must be passable
  kPassConcealed = 0x4,       ///< concealed units and unseen tiles do not block...
  kPassNonBlocking = 0x8,     ///< a tile without blocking units is passable
  kPassDeadUnits = 0x10,      ///< a dead first unit does not block
  kPassCancelConcealed = 0x10000,  ///< ...unless this is set too
};

template <class Source>
bool HexTile::isPassable(Source* source, HexTile* from, bool checkFootprint, int flags) {
  if (source->getTilePosition() == getTilePosition()) return true;
  if (source->getWayCost(this) == -1) return false;
  const bool concealedPass = (flags & (kPassConcealed | kPassCancelConcealed)) == kPassConcealed;
  const bool blocking = hasBlockingUnit(concealedPass);
  if (checkFootprint) {
    if ((flags & kPassWholeFootprint) == 0) {
      if (!hasFittingAnchor(source)) return false;
    } else {
      for (const Coordinate& position : source->getFootprintAt(getTilePosition())) {
        HexTile* tile = tileAt(position);
        if (!tile || !tile->isPassable(source, tile, false, flags)) return false;
      }
    }
  }
  if (isFirstUnit(source->getObject())) return true;
  if (concealedPass) {
    if (!blocking && ((flags & kPassNonBlocking) != 0 || isHidden())) return true;
  } else if ((flags & kPassNonBlocking) != 0 && !blocking) {
    return true;
  }
  if (!hasUnits()) return true;
  if ((flags & kPassDeadUnits) != 0 && isFirstUnitDead()) return true;
  if (concealedPass && isFirstUnitSeenThrough()) return true;
  if (from == this) return false;
  if (doesFirstUnitStop(source->getPlayer())) return false;
  return areNeighboursSeen();
}

template <class Source>
bool HexTile::fitsAt(Source* source, const Coordinate& offset, Coordinate* anchor) {
  // A reference: a source may hand out a buffer of its own instead of a new list.
  const auto& placement = source->getPlacementCandidates(getTileX(), getTileY(), -offset.x, -offset.y);
  if (placement.empty()) return false;
  for (const Coordinate& position : placement) {
    HexTile* tile = tileAt(position);
    if (!tile || !tile->isPassable(source, tile, false, kPassDeadUnits | kPassConcealed)) return false;
  }
  *anchor = *placement.begin();
  return true;
}

template <class Source>
std::vector<Coordinate> HexTile::getFittingAnchors(Source* source) {
  std::vector<Coordinate> anchors;
  for (const Coordinate& offset : source->getFootprintOffsets()) {
    Coordinate anchor;
    if (fitsAt(source, offset, &anchor)) anchors.push_back(anchor);
  }
  return anchors;
}

template <class Source>
bool HexTile::hasFittingAnchor(Source* source) {
  for (const Coordinate& offset : source->getFootprintOffsets()) {
    Coordinate anchor;
    if (fitsAt(source, offset, &anchor)) return true;
  }
  return false;
}

}  // namespace vorrak

#endif
