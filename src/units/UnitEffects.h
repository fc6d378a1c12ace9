#ifndef VORRAK_UNITS_UNITEFFECTS_H
#define VORRAK_UNITS_UNITEFFECTS_H

#include <cstdint>
#include <map>

#include "abilities/AbilityProgress.h"

namespace vorrak {

class ActorObject;
class BuffData;
class BuffEffectData;

/// One buff on a unit.
struct BuffEntry {
  const BuffData* buff = nullptr;
  ActorObject* source = nullptr;  ///< who cast it; may be null, not owned
  AbilityProgress progress;       ///< of the ability that cast it
  int32_t remainingTurns = 0;
  bool removed = false;  ///< erased by the next purge
};

/// One effect acting on a unit: a buff, an aura, a passive ability wrapper or the definition's
/// passive effects, with who put it there and at which progress.
struct EffectOnUnit {
  bool operator==(const EffectOnUnit& other) const {
    return holder == other.holder && source == other.source && progress == other.progress;
  }
  bool operator!=(const EffectOnUnit& other) const { return !(*this == other); }

  const BuffEffectData* holder = nullptr;
  ActorObject* source = nullptr;  ///< not owned
  AbilityProgress progress;
};

/// What the effects on a unit change, gathered by BuffEffectData::collectModifiers before the
/// unit applies it: value := (value + add) × multiply per key.
struct ModifierAccumulators {
  struct Modifier {
    float add = 0.0f;
    float multiply = 1.0f;
  };

  std::map<int, Modifier> stats;       ///< by stat id
  std::map<int, Modifier> reductions;  ///< flat damage reduction by damage type
  std::map<int, Modifier> divisors;    ///< damage divisor by damage type
  uint32_t stateBits = 0;
};

}  // namespace vorrak

#endif
