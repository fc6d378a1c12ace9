#ifndef VORRAK_ABILITIES_ABILITYCASTINGINFO_H
#define VORRAK_ABILITIES_ABILITYCASTINGINFO_H

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "abilities/AbilityProgress.h"
#include "core/Coordinate.h"

namespace vorrak {

class AbilityData;
class Unit;

/// What kind of cast a record is.
enum CastKind : uint8_t {
  kCastQuery = 0,      ///< only asks questions (conditions, costs); never executed
  kCastChosen = 1,     ///< chosen by a player, the computer or a script
  kCastPeriodic = 2,   ///< a unit's periodic buff and passive effects; resolved by the unit
  kCastTriggered = 3,  ///< a proc's cast: always hits
};

/// Cast flags, bit by bit.
enum CastFlag : int32_t {
  kCastFree = 0x01,      ///< no resource costs
  kCastProcFlag = 0x04,  ///< a proc cast whose proc definition sets its flag
};

/// One unit a resolved cast affects.
struct AbilityTarget {
  Unit* getUnit() const { return unit; }

  int32_t isCritical = 0;  ///< 0 or 1
  Unit* unit = nullptr;    ///< not owned
};

/// A request to use an ability: which one, at which level, aimed at which tiles, of which kind
/// and with which flags. Records travel by shared pointer; they never own the definition or the
/// units they point to.
struct AbilityCastingInfo {
  /// Tiles ordered by row, then column.
  using TileSet = std::set<Coordinate>;

  /// A query record (kind 0, no flags, no tiles).
  AbilityCastingInfo(const AbilityData* ability, const AbilityProgress& progress)
      : ability(ability), progress(progress) {}
  AbilityCastingInfo(const AbilityData* ability, const AbilityProgress& progress, const Coordinate& tile,
                     uint8_t castKind, int32_t flags)
      : ability(ability), progress(progress), castKind(castKind), flags(flags), targetTiles{tile} {}
  AbilityCastingInfo(const AbilityData* ability, const AbilityProgress& progress, TileSet tiles, uint8_t castKind,
                     int32_t flags)
      : ability(ability), progress(progress), castKind(castKind), flags(flags), targetTiles(std::move(tiles)) {}

  bool hasTargetTiles() const { return !targetTiles.empty(); }
  bool hasSingleTargetTile() const { return targetTiles.size() == 1; }
  /// The first tile in set order; null when there is none.
  const Coordinate* getFirstTargetTile() const { return targetTiles.empty() ? nullptr : &*targetTiles.begin(); }

  const AbilityData* ability = nullptr;
  AbilityProgress progress;  ///< every formula of the cast is evaluated with it
  uint8_t castKind = kCastQuery;
  int32_t flags = 0;
  TileSet targetTiles;  ///< as chosen; empty for targeting that needs no aim
};

/// A request resolved on the map: whether it hit and the units it affects.
struct AbilityTargetInfo : AbilityCastingInfo {
  /// Takes over the casting fields, leaving the source's tile set empty.
  AbilityTargetInfo(AbilityCastingInfo&& info, int32_t isHit) : AbilityCastingInfo(std::move(info)), isHit(isHit) {}

  int32_t isHit = 0;  ///< 0: the cast missed and its effects do nothing
  std::vector<AbilityTarget> targets;
};

}  // namespace vorrak

#endif
