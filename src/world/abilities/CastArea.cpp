/*
 * Works out which tiles and units a cast reaches and turns the result into target lists.
 * computeCastArea empties the caller's two sets and picks one cover routine by targeting type; the
 * routine writes straight into those sets through the references held in Area. Both sets are
 * ordered, so the list builders walk them in a fixed sequence and the critical rolls are drawn
 * unit by unit in that sequence. The direction helpers, which turn bearings into the six hex
 * directions, work independently of the area code.
 */
#include "abilities/CastArea.h"

#include <cmath>

#include "base/GxLog.h"
#include "base/GxPointExtension.h"
#include "battle/LineOfSight.h"
#include "battle/Utility.h"
#include "core/HexRange.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "map/HexCellPoints.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"

namespace vorrak {

namespace {

constexpr float kMapTilt = 8.0f;
constexpr double kDegreesToRadians = 0.017453292;
/// A caster that is no unit hits critically this often.
constexpr float kObjectCriticalChance = 0.1f;

// A null caster, or one without a map object, gives an empty list, so a self cast then covers
// nothing.
std::vector<Coordinate> casterTilesOf(ActorObject* caster) {
  MapObject* object = caster ? caster->getMapObject() : nullptr;
  return object ? object->getOccupiedTiles() : std::vector<Coordinate>();
}

/// One area computation: what is covered and who is affected.
struct Area {
  const AbilityData& ability;
  const AbilityProgress& progress;
  ActorObject* caster;
  HexMap* map;
  CastTileSet& tiles;
  CastUnitSet& units;

  int radius() const { return ability.radius.getInt(caster, nullptr, progress); }

  /// The first unit on the tile, when it passes the ability's relation test.
  void testUnitOn(HexTile* tile, bool wantDead) {
    Unit* unit = tile->getUnit();
    // A unit standing on several covered tiles is tested once for each, but the set keeps it only
    // once.
    if (unit && isValidTarget(caster, unit, ability.targetRelation, nullptr, wantDead)) units.insert(unit);
  }
  void coverUnitTiles(Unit* unit) {
    for (const Coordinate& position : unit->getOccupiedTiles()) {
      if (HexTile* tile = map->getTile(position)) tiles.insert(tile);
    }
  }
  /// Every position with a tile is covered and its unit tested.
  void coverSeen(const std::set<Coordinate>& seen, bool wantDead, bool skipOccupied) {
    for (const Coordinate& position : seen) {
      HexTile* tile = map->getTile(position);
      // Occupied tiles are dropped before the unit test, so with skipOccupied they are neither
      // covered nor searched for a unit.
      if (!tile || (skipOccupied && tile->isOccupied())) continue;
      tiles.insert(tile);
      testUnitOn(tile, wantDead);
    }
  }

  void coverCaster() {
    for (const Coordinate& position : casterTilesOf(caster)) {
      HexTile* tile = map->getTile(position);
      if (!tile) continue;
      tiles.insert(tile);
      testUnitOn(tile, false);
    }
  }
  /// The unit on each target tile, and all its tiles when it counts.
  void coverUnits(const AbilityCastingInfo::TileSet& targetTiles, bool corpses) {
    for (const Coordinate& position : targetTiles) {
      HexTile* tile = map->getTile(position);
      if (!tile) continue;
      // The aimed tile counts as covered even when it holds no unit or one that fails the test
      // below.
      tiles.insert(tile);
      Unit* unit = tile->getUnit();
      if (!unit) continue;
      // For corpses, being dead is the whole test; the ability's relation is not consulted.
      const bool counts =
          corpses ? !unit->isAlive() : isValidTarget(caster, unit, ability.targetRelation, nullptr, false);
      if (!counts) continue;
      units.insert(unit);
      coverUnitTiles(unit);
    }
  }
  /// What each target tile sees in ability lines within the radius, itself always.
  void coverAround(const AbilityCastingInfo::TileSet& targetTiles, bool emptyTilesOnly) {
    const int r = radius();
    for (const Coordinate& target : targetTiles) {
      // Each target tile is its own source of sight, so with several targets the result is the
      // union of what each one sees, not what all of them see.
      const std::set<Coordinate> seen =
          Utility::filterTilesInLineOfSight(kTileModeAbilityLine, map, {target}, collectTilesAround(target, r), true);
      coverSeen(seen, false, emptyTilesOnly);
    }
  }
  void coverNova() {
    const std::vector<Coordinate> sources = casterTilesOf(caster);
    // All tiles of the caster serve as sources, so a caster on several tiles reaches out from its
    // whole outline.
    const std::set<Coordinate> seen = Utility::filterTilesInLineOfSight(
        kTileModeAbilityLine, map, sources, collectTilesInRange(sources, radius()), ability.novaIncludesCasterTiles);
    coverSeen(seen, ability.targetsDeadUnits, false);
  }
  void coverCone(const AbilityCastingInfo::TileSet& targetTiles);
};

/// A point with the map's vertical squash undone, or applied again.
gx::GxPoint unsquashed(const gx::GxPoint& point, float k) { return gx::GxPoint(point.x, point.y / k); }

// Degrees grow from the positive x axis towards positive y: length 100 at 0 degrees ends at x +
// 100, at 90 degrees at y + 100. Angles below 0 or above 360 need no wrapping, since sine and
// cosine repeat.
gx::GxPoint rayEnd(const gx::GxPoint& apex, int length, float degrees) {
  const double radians = degrees * kDegreesToRadians;
  return gx::GxPoint(static_cast<float>(apex.x + length * std::cos(radians)),
                     static_cast<float>(apex.y + length * std::sin(radians)));
}

// A cone aimed at a tile that is not on the map (the casting input aims before it confirms)
// covers nothing.
void Area::coverCone(const AbilityCastingInfo::TileSet& targetTiles) {
  MapObject* object = caster ? caster->getMapObject() : nullptr;
  // Only the first tile of the set aims the cone; further target tiles have no influence.
  HexTile* aim = targetTiles.empty() ? nullptr : map->getTile(*targetTiles.begin());
  if (!object || !aim) return;
  const float k = map->getVerticalScale();
  // Direction and ray ends are computed with the vertical scale divided out, because an angle or
  // length measured on the squashed map would change with the direction of aim.
  const gx::GxPoint p0 = unsquashed(aim->getMapPosition(), k);
  gx::GxPoint apex = unsquashed(object->getMapPosition(), k);
  const float half = ability.coneAngle.getFloat(caster, nullptr, progress) * 0.5f;
  const float direction = Utility::getAngle(apex, p0);
  const int r = radius();
  // The radius in tiles becomes a map length, cut to a whole number: 3 tiles of width 50.5 give
  // 151.
  const int length = static_cast<int>(static_cast<float>(r) * map->getTileWidth());
  // Ray a must be the one with the larger angle, as isHexInCone takes the sector from b up to a.
  // Aiming at 90 with a cone of 60 puts a at 120 and b at 60.
  gx::GxPoint a = rayEnd(apex, length, direction + half);
  gx::GxPoint b = rayEnd(apex, length, direction - half);
  // The scale is applied again to all three points together, so that they can be compared with the
  // hexagon corners in map coordinates.
  apex.y *= k;
  a.y *= k;
  b.y *= k;

  const std::vector<Coordinate> sources = casterTilesOf(caster);
  // Range and sight are settled here, before the cone test, which checks corners by angle alone
  // and would accept them at any distance. The last argument is the one a nova fills from
  // novaIncludesCasterTiles; false leaves the caster's own tiles out.
  const std::set<Coordinate> seen =
      Utility::filterTilesInLineOfSight(kTileModeAbilityLine, map, sources, collectTilesInRange(sources, r), false);
  const HexGeometry& geometry = map->getGeometry();
  for (const Coordinate& position : seen) {
    HexTile* tile = map->getTile(position);
    if (!tile) continue;
    gx::GxPoint corners[6];
    // Every second cell point, index 0 to 10, is a corner. They have to follow each other around
    // the hexagon, because isHexInCone joins neighbours into edges.
    for (int i = 0; i < 6; ++i) corners[i] = hexCellPoint(geometry, position.x, position.y, 2 * i);
    if (!isHexInCone(corners, apex, a, b)) continue;
    tiles.insert(tile);
    testUnitOn(tile, false);
  }
}

}  // namespace

bool TileByPosition::operator()(HexTile* a, HexTile* b) const {
  const Coordinate pa = a->getTilePosition();
  const Coordinate pb = b->getTilePosition();
  if (pa != pb) return pa < pb;
  // Tiles at equal positions are told apart by address; without this the set would drop the second
  // one.
  return a < b;
}

bool UnitByActorId::operator()(Unit* a, Unit* b) const {
  // Units without an id (never registered) still need a place of their own.
  if (a->getActorId() != b->getActorId()) return a->getActorId() < b->getActorId();
  return a < b;
}

int getMapDirectionForBearing(float bearing) {
  float angle = bearing - kMapTilt;
  GX_ASSERT(!std::isnan(angle), "NaN");
  // One turn is added at most, so bearings are expected from -352 to below 368. A bearing of 5
  // becomes -3, then 357, which is east; 100 becomes 92, which is north-west.
  if (angle < 0.0f) angle += 360.0f;
  GX_ASSERT(!std::isnan(angle), "NaN");
  if (angle >= 330.0f || angle < 30.0f) return kDirectionEast;
  if (angle >= 30.0f && angle < 90.0f) return kDirectionNorthEast;
  if (angle >= 90.0f && angle < 150.0f) return kDirectionNorthWest;
  if (angle >= 150.0f && angle < 210.0f) return kDirectionWest;
  if (angle >= 210.0f && angle < 270.0f) return kDirectionSouthWest;
  if (angle >= 270.0f && angle < 330.0f) return kDirectionSouthEast;
  // Only not-a-number gets here, since it fails every comparison above.
  GX_ASSERT(false, "angle < 0.f || angle > 360.f || something special");
  return kDirectionNone;
}

int getMapDirectionOf(MapObject* object, MapObject* viewpoint) {
  if (!object || !viewpoint || object->getTilePosition() == viewpoint->getTilePosition()) return kDirectionNone;
  return getMapDirectionForBearing(Utility::getAngleBetweenNodes(viewpoint, object));
}

int getCasterDirectionFromTile(HexMap* map, ActorObject* caster, HexTile* tile) {
  MapObject* object = caster ? caster->getMapObject() : nullptr;
  if (!object || !tile) return kDirectionNone;
  // A caster that is no unit is replaced by the tile beneath it; without a map the object turns
  // null and getMapDirectionOf answers with no direction.
  if (!dynamic_cast<Unit*>(caster)) object = map ? map->getTile(object->getTilePosition()) : nullptr;
  return getMapDirectionOf(object, tile);
}

int getOppositeDirection(int direction) {
  if (direction == kDirectionNone) return kDirectionNone;
  // Directions run from 0 to 5 around the hexagon, so the opposite is three steps away: 1 gives 4
  // and 4 gives 1.
  return direction < 3 ? direction + 3 : direction - 3;
}

void computeCastArea(const AbilityData& ability, const AbilityProgress& progress, ActorObject* caster, HexMap* map,
                     const AbilityCastingInfo::TileSet& targetTiles, CastTileSet& tiles, CastUnitSet& units) {
  // Clearing comes before the map check, so a missing map leaves empty sets and not the results of
  // an earlier call.
  tiles.clear();
  units.clear();
  if (!map) return;
  Area area{ability, progress, caster, map, tiles, units};
  switch (ability.targetingType) {
    case kTargetSelf:
      area.coverCaster();
      break;
    case kTargetUnit:
      area.coverUnits(targetTiles, false);
      break;
    case kTargetTile:
    case kTargetArea:
      area.coverAround(targetTiles, false);
      break;
    case kTargetNova:
      area.coverNova();
      break;
    case kTargetCone:
      area.coverCone(targetTiles);
      break;
    case kTargetCorpse:
      area.coverUnits(targetTiles, true);
      break;
    case kTargetEmptyTile:
      area.coverAround(targetTiles, true);
      break;
    // Any other targeting type leaves both sets empty.
    default:
      break;
  }
}

void computeCastAreaForUnit(const AbilityData& ability, const AbilityProgress& progress, Unit* caster,
                            const AbilityCastingInfo::TileSet& targetTiles, CastTileSet& tiles, CastUnitSet& units) {
  computeCastArea(ability, progress, caster, caster ? caster->getHexMap() : nullptr, targetTiles, tiles, units);
}

void computeCastAreaTiles(ActorObject* caster, HexMap* map, const AbilityCastingInfo& info, CastTileSet& tiles,
                          CastUnitSet& units) {
  if (!info.ability) {
    tiles.clear();
    units.clear();
    return;
  }
  computeCastArea(*info.ability, info.progress, caster, map, info.targetTiles, tiles, units);
}

bool isHexInCone(const gx::GxPoint (&corners)[6], const gx::GxPoint& apex, const gx::GxPoint& a, const gx::GxPoint& b) {
  const float l = Utility::getAngle(apex, a);
  const float m = Utility::getAngle(apex, b);
  for (const gx::GxPoint& corner : corners) {
    const float u = Utility::getAngle(apex, corner);
    // Where L < M the sector crosses 0°.
    const bool inside = l >= m ? (m <= u && u <= l) : ((0.0f <= u && u < l) || (m < u && u <= 360.0f));
    if (inside) return true;
  }
  // A narrow cone can pass through a hexagon without holding any of its corners, so the edges are
  // tested against both rays as well. The modulo closes the outline from corner 5 back to corner
  // 0.
  for (int i = 0; i < 6; ++i) {
    const gx::GxPoint& from = corners[i];
    const gx::GxPoint& to = corners[(i + 1) % 6];
    if (gx::gxpSegmentIntersect(apex, a, from, to) || gx::gxpSegmentIntersect(apex, b, from, to)) return true;
  }
  return false;
}

std::vector<AbilityTarget> buildTargetList(const CastUnitSet& units) {
  std::vector<AbilityTarget> targets;
  targets.reserve(units.size());
  for (Unit* unit : units) targets.push_back(AbilityTarget{0, unit});
  return targets;
}

std::vector<AbilityTarget> buildTargetListWithCritRolls(ActorObject* caster, const AbilityTargetInfo&,
                                                        RandomGenerator& random, const CastUnitSet& units) {
  std::vector<AbilityTarget> targets;
  targets.reserve(units.size());
  for (Unit* unit : units) targets.push_back(AbilityTarget{rollCritical(caster, random) ? 1 : 0, unit});
  return targets;
}

bool rollCritical(ActorObject* caster, RandomGenerator& random) {
  auto* unit = dynamic_cast<Unit*>(caster);
  // The cast also yields null for a null caster, which therefore rolls with the fixed chance.
  const float chance = unit ? unit->getStatFloat(9) : kObjectCriticalChance;
  // Without this exit a draw of exactly 0 would be critical at a chance of 0. It also leaves the
  // generator's sequence untouched, so later draws depend on whether a caster can crit at all.
  if (chance <= 0.0f) return false;
  return random.nextFloat() <= chance;
}

std::vector<AbilityTileTarget> buildTileTargetList(const CastTileSet& tiles) {
  std::vector<AbilityTileTarget> targets;
  targets.reserve(tiles.size());
  for (HexTile* tile : tiles) targets.push_back(AbilityTileTarget{0, tile});
  return targets;
}

}  // namespace vorrak
