#ifndef VORRAK_ABILITIES_CASTAREA_H
#define VORRAK_ABILITIES_CASTAREA_H

#include <set>
#include <vector>

#include "abilities/AbilityCastingInfo.h"
#include "base/GxGeometry.h"
#include "core/Coordinate.h"

namespace vorrak {

class AbilityData;
class ActorObject;
class HexMap;
class HexTile;
class MapObject;
class RandomGenerator;
class Unit;

// Which tiles and units a cast reaches, the hex direction between map objects, and the target
// lists of a resolved cast. Only the critical roll draws; nothing here changes the battle, so the
// computer player's worker may call it while the main thread waits.

/// Covered tiles by position (row, then column).
struct TileByPosition {
  bool operator()(HexTile* a, HexTile* b) const;
};
/// Affected units by actor id, so that the critical draws follow the same order in every run.
struct UnitByActorId {
  bool operator()(Unit* a, Unit* b) const;
};
using CastTileSet = std::set<HexTile*, TileByPosition>;
using CastUnitSet = std::set<Unit*, UnitByActorId>;

/// The hex direction (a MapDirection) of a bearing in degrees, after the map's 8° tilt is taken
/// off; -1 for not-a-number.
int getMapDirectionForBearing(float bearing);
/// The direction in which the object lies as seen from the viewpoint; -1 when both stand on the
/// same tile.
int getMapDirectionOf(MapObject* object, MapObject* viewpoint);
/// The direction in which the caster lies as seen from the tile: from a unit's representation,
/// or from the tile under any other caster's map object.
int getCasterDirectionFromTile(HexMap* map, ActorObject* caster, HexTile* tile);
/// -1 for -1.
int getOppositeDirection(int direction);

/// Empties both sets, then fills them with what the ability's targeting type covers and affects
/// from the caster aimed at the target tiles. Formulas are evaluated for the caster alone.
void computeCastArea(const AbilityData& ability, const AbilityProgress& progress, ActorObject* caster, HexMap* map,
                     const AbilityCastingInfo::TileSet& targetTiles, CastTileSet& tiles, CastUnitSet& units);
/// The same for a unit on its own map.
void computeCastAreaForUnit(const AbilityData& ability, const AbilityProgress& progress, Unit* caster,
                            const AbilityCastingInfo::TileSet& targetTiles, CastTileSet& tiles, CastUnitSet& units);
/// The same for a request; a request without definition covers nothing.
void computeCastAreaTiles(ActorObject* caster, HexMap* map, const AbilityCastingInfo& info, CastTileSet& tiles,
                          CastUnitSet& units);

/// Whether one of the hexagon's six corners lies in the sector from the apex P between its ray
/// ends A and B, or one of its edges crosses a ray.
bool isHexInCone(const gx::GxPoint (&corners)[6], const gx::GxPoint& apex, const gx::GxPoint& a, const gx::GxPoint& b);

/// One entry per unit, none critical.
std::vector<AbilityTarget> buildTargetList(const CastUnitSet& units);
/// One entry per unit in set order, each with one critical roll; the record is not read.
std::vector<AbilityTarget> buildTargetListWithCritRolls(ActorObject* caster, const AbilityTargetInfo& info,
                                                        RandomGenerator& random, const CastUnitSet& units);
/// The caster's critical chance (stat 9; 0.1 for a caster that is no unit) against one draw; no
/// draw for a chance of 0 or less.
bool rollCritical(ActorObject* caster, RandomGenerator& random);
/// One entry per tile, none critical.
std::vector<AbilityTileTarget> buildTileTargetList(const CastTileSet& tiles);

}  // namespace vorrak

#endif
