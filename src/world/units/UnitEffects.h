#ifndef VORRAK_UNITS_UNITEFFECTS_H
#define VORRAK_UNITS_UNITEFFECTS_H

#include <cstdint>

#include "data/AbilityProgress.h"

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

}  // namespace vorrak

#endif
