#ifndef VORRAK_DATA_LEVELENUMS_H
#define VORRAK_DATA_LEVELENUMS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorrak {

/// Names for the values of an enumerated field: content sources may write either.
using EnumNames = std::vector<std::pair<std::string, int32_t>>;

/// The values the game's rules carry in a numeric field, both ends included: the content
/// compiler refuses a source value outside its field's range. For a formula it holds the
/// constant; an expression is the battle's to evaluate.
struct FieldRange {
  double low;
  double high;
};

/// How a stored u32 becomes a flag.
enum class FlagRule { NonZero, EqualsOne, EqualsZero };

// The stored numbers of the enumerated fields, by the names the code uses; the tables below give
// the names the content sources use.

/// A unit's resources (kResourceKindNames).
enum ResourceKind : int32_t {
  kResourceHealth = 0,
  kResourceActionPoints = 1,
  kResourceMana = 2,
  kResource3 = 3,
  kResource4 = 4,
  kResourceMovePoints = 5,
};
/// A unit's stats (kStatNames).
enum Stat : int32_t {
  kStatMaxHealth = 0,
  kStatMaxActionPoints = 1,
  kStatMaxMana = 2,
  kStatMaxResource3 = 3,
  kStatMaxResource4 = 4,
  kStatMovePerActionPoint = 5,
  kStatSightRange = 6,
  kStatDamageDealt = 7,
  kStatDamageTaken = 8,
  kStatCritChance = 9,
};
/// Whom an ability or effect may aim at, seen from its caster (kRelationNames).
enum TargetRelation : int32_t { kTargetFriendly = 0, kTargetHostile = 1, kTargetAnyRelation = 2 };
/// How one faction stands to another (kFactionRelationNames).
enum FactionRelation : int32_t { kFactionFriendly = 0, kFactionHostile = 1, kFactionNeutral = 2 };
/// How an ability picks its target (kTargetingTypeNames).
enum TargetingType : int32_t {
  kTargetSelf = 0,
  kTargetUnit = 1,
  kTargetTile = 2,
  kTargetNova = 3,
  kTargetCone = 4,
  kTargetCorpse = 5,
  kTargetArea = 6,
  kTargetEmptyTile = 7,
};
/// Whom a proc acts on (a proc record's targetMode).
enum ProcTargetMode : int32_t { kProcOnHolder = 0, kProcOnTrigger = 1, kProcOnAbilityTargets = 2 };
/// Who plays a seat of a battle (kControllerNames).
enum SeatController : int32_t { kControllerPerson = 0, kControllerNeutral = 1, kControllerComputer = 2 };

extern const EnumNames kRelationNames;       ///< friendly, hostile, any
extern const EnumNames kFactionRelationNames;  ///< friendly, hostile, neutral
extern const EnumNames kResourceKindNames;   ///< health, actionPoints, mana, ...
extern const EnumNames kStatNames;           ///< maxHealth ... critChance
extern const EnumNames kDamageTypeNames;     ///< physical, none, fire ... acid
extern const EnumNames kUnitStateNames;      ///< shackled, silenced, stunned, frozen
extern const EnumNames kTargetingTypeNames;  ///< self, unit, tile, nova, cone, corpse, area, emptyTile
extern const EnumNames kEffectTypeNames;     ///< damage ... suicide, by class code
extern const EnumNames kProcTriggerNames;    ///< attacked, casts, sighted, dies
extern const EnumNames kControllerNames;     ///< human, neutral, computer
extern const EnumNames kUnitClassNames;      ///< building, airplane, antiAirplane ... infantry

/// The value named, or false.
bool findEnumValue(const EnumNames& names, const std::string& name, int32_t& value);
/// The name of a value, or its decimal text.
std::string enumName(const EnumNames& names, int32_t value);

}  // namespace vorrak

#endif
