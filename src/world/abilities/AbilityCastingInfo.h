#ifndef VORRAK_ABILITIES_ABILITYCASTINGINFO_H
#define VORRAK_ABILITIES_ABILITYCASTINGINFO_H

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/Coordinate.h"
#include "data/AbilityProgress.h"

namespace vorrak {

class AbilityData;
class ActorObject;
class DataChunkInputStream;
class DataChunkOutputStream;
class HexTile;
class Unit;

/// What kind of cast a record is.
enum CastKind : uint8_t {
  kCastQuery = 0,         ///< only asks questions (conditions, costs); never executed
  kCastChosen = 1,        ///< chosen by a player, the computer or a script: hit rolled, costs paid
  kCastPeriodic = 2,      ///< a unit's periodic buff and passive effects; resolved by the unit
  kCastTriggered = 3,     ///< a proc or a script's queued proc cast: always hits
  kCastChannelTurn = 4,   ///< one channelled turn of an earlier cast: always hits
  kCastEmptyRecord = 255  ///< a channel record not yet read from a save
};

/// Cast flags, bit by bit.
enum CastFlag : int32_t {
  kCastFree = 0x01,             ///< no resource costs
  kCastImpactPreview = 0x02,    ///< covered tiles are shown instead of impact animations
  kCastProcFlag = 0x04,         ///< a proc cast whose proc definition sets its flag
  kCastChannelStart = 0x10,     ///< the cast starts channelling
  kCastLastChannelTurn = 0x20,  ///< this channelled turn is the last one
};

/// One unit a resolved cast affects.
struct AbilityTarget {
  Unit* getUnit() const { return unit; }
  /// The unit as an actor; null without a unit.
  ActorObject* getActor() const;

  int32_t isCritical = 0;  ///< 0 or 1
  Unit* unit = nullptr;    ///< not owned
};

/// One tile a resolved cast covers.
struct AbilityTileTarget {
  int32_t isCritical = 0;   ///< always 0
  HexTile* tile = nullptr;  ///< not owned
};

/// A request to use an ability: which one, at which level, aimed at which tiles, of which kind
/// and with which flags. Records travel by shared pointer; they never own the definition, the
/// units or the tiles they point to.
struct AbilityCastingInfo {
  /// Tiles ordered by row, then column.
  using TileSet = std::set<Coordinate>;

  /// A query record (kind 0, no flags, no tiles).
  AbilityCastingInfo(const AbilityData* ability, const AbilityProgress& progress);
  AbilityCastingInfo(const AbilityData* ability, const AbilityProgress& progress, const Coordinate& tile,
                     uint8_t castKind, int32_t flags);
  AbilityCastingInfo(const AbilityData* ability, const AbilityProgress& progress, TileSet tiles, uint8_t castKind,
                     int32_t flags);

  bool hasTargetTiles() const { return !targetTiles.empty(); }
  bool hasSingleTargetTile() const { return targetTiles.size() == 1; }
  /// The first tile in set order; null when there is none.
  const Coordinate* getFirstTargetTile() const;

  /// Ability id, level, kind (as a short), flags, tile count and tiles.
  void write(DataChunkOutputStream& stream) const;
  /// Reads the same into this record: the definition is looked up by id (null when unknown) and
  /// the progress starts afresh (no flags). False, with a log line, when the stream does not hold
  /// a whole record; the record is then not to be used.
  bool read(DataChunkInputStream& stream);

  const AbilityData* ability = nullptr;  ///< null only in an empty channel record
  AbilityProgress progress;              ///< every formula of the cast is evaluated with it
  uint8_t castKind = kCastQuery;
  int32_t flags = 0;
  TileSet targetTiles;  ///< as chosen; empty for targeting that needs no aim
  /// -1: a chosen cast rolls its hit. 0 or 1: the hit this cast rolled when it first ran, so
  /// that a replay shows the same outcome. Never saved.
  int8_t knownHit = -1;
};

/// A request resolved on the map: whether it hit, the tiles it covers and the units it affects.
struct AbilityTargetInfo : AbilityCastingInfo {
  /// Takes over the casting fields, leaving the source's tile set empty.
  AbilityTargetInfo(AbilityCastingInfo&& info, int32_t isHit);

  int32_t isHit = 0;  ///< 0: the cast missed and its effects do nothing
  std::vector<AbilityTileTarget> tileTargets;
  std::vector<AbilityTarget> targets;
};

/// A cast that goes on over several turns; the only record that is saved.
struct AbilityChannelingInfo : AbilityCastingInfo {
  /// The empty record: no ability, the empty progress, kind 255.
  AbilityChannelingInfo();
  /// The casting fields of a resolved cast.
  AbilityChannelingInfo(const AbilityTargetInfo& info, int32_t turnsLeft);

  /// The casting fields, then the turns left.
  void write(DataChunkOutputStream& stream) const;
  /// A new record, or null (with a log line) when the stream does not hold a whole one.
  static std::shared_ptr<AbilityChannelingInfo> read(DataChunkInputStream& stream);

  int32_t turnsLeft = 0;  ///< channelled turns still to come
};

}  // namespace vorrak

#endif
