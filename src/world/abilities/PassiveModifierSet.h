#ifndef VORRAK_ABILITIES_PASSIVEMODIFIERSET_H
#define VORRAK_ABILITIES_PASSIVEMODIFIERSET_H

#include <cstdint>
#include <map>

namespace vorrak {

/// A change of one value: value := (value + add) × multiply.
struct StatModifier {
  float add = 0.0f;
  float multiply = 1.0f;
};

/// What the passive effects acting on a unit change, gathered afresh for each rebuild of its
/// stats. An entry is made on the first use of its key.
struct PassiveModifierSet {
  std::map<unsigned int, StatModifier> statModifiers;        ///< by stat id
  std::map<unsigned int, StatModifier> armorModifiers;       ///< flat armour by damage type
  std::map<unsigned int, StatModifier> resistanceModifiers;  ///< damage divisor by damage type
  uint32_t stateBits = 0;                                    ///< bit n sets unit state n
};

}  // namespace vorrak

#endif
