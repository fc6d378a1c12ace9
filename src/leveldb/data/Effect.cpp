/*
 * Maps a type code to a new effect of the matching class, owned by the caller, with its fields
 * still at their defaults. Each class passes its own code to the Effect constructor, so getType on
 * the result returns the code that was asked for.
 */
#include "data/Effect.h"

namespace vorrak {

std::unique_ptr<Effect> Effect::create(int type) {
  switch (type) {
    case Damage: return std::make_unique<DamageEffect>();
    case Drain: return std::make_unique<DrainEffect>();
    case Regenerate: return std::make_unique<RegenerateEffect>();
    case AddBuff: return std::make_unique<AddBuffEffect>();
    case RemoveBuff: return std::make_unique<RemoveBuffEffect>();
    case VisualEffect: return std::make_unique<VisualEffectEffect>();
    case ModifyStat: return std::make_unique<ModifyStatEffect>();
    case ModifyArmor: return std::make_unique<ModifyArmorEffect>();
    case ModifyResistance: return std::make_unique<ModifyResistanceEffect>();
    case ApplyUnitState: return std::make_unique<ApplyUnitStateEffect>();
    case SummonUnit: return std::make_unique<SummonUnitEffect>();
    case AudioEffect: return std::make_unique<AudioEffectEffect>();
    case Taunt: return std::make_unique<TauntEffect>();
    case Revive: return std::make_unique<ReviveEffect>();
    case SummonObject: return std::make_unique<SummonObjectEffect>();
    case InstantKill: return std::make_unique<InstantKillEffect>();
    case Suicide: return std::make_unique<SuicideEffect>();
    // Codes such as -1 or 17 (TypeCount) end here. A type added to the enum also does until it
    // gets a case above.
    default: return nullptr;
  }
}

}  // namespace vorrak
