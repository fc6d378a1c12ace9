#ifndef VORRAK_DATA_LEVELENUMS_H
#define VORRAK_DATA_LEVELENUMS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorrak {

/// Names for the values of an enumerated field: content sources may write either.
using EnumNames = std::vector<std::pair<std::string, int32_t>>;

/// How a stored u32 becomes a flag.
enum class FlagRule { NonZero, EqualsOne, EqualsZero };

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
