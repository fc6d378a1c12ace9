#ifndef VORRAK_ABILITIES_EFFECTBEHAVIOUR_H
#define VORRAK_ABILITIES_EFFECTBEHAVIOUR_H

#include <string>

#include "data/Effect.h"
#include "solvane/FlagSet.h"
#include "units/UnitTaskData.h"

namespace vorrak {

/// Task 118: an effect's outcome on one target, with the reasons it did not apply (none when it
/// did).
using EffectResultTaskData = Custom2ValueTaskData<const Effect*, Effect::CastFailSet>;

/// What the effects of one type code do. The records (data/Effect.h) hold the stored fields;
/// their operations come here through the behaviour of their type code. The operations take the
/// record as their first argument and are called only with records of their code.
class EffectBehaviour {
 public:
  /// The behaviour of the record's type code.
  static const EffectBehaviour& of(const Effect& effect);

  virtual ~EffectBehaviour() = default;

  /// The description key's text with its values filled in; empty without a key.
  virtual std::string getDescription(const Effect& effect, Unit* caster, const AbilityProgress& progress,
                                     const BuffData* buff) const;
  virtual gx::GxSprite* createIcon(const Effect& effect) const { return nullptr; }
  virtual bool canCrit(const Effect& effect) const = 0;
  virtual bool quietWhenAiHidden(const Effect& effect) const = 0;
  virtual bool affectsGameState(const Effect& effect) const { return true; }
  virtual float computeBenefit(const Effect& effect, Unit* caster, const AbilityTargetInfo& targets) const = 0;
  virtual bool canBeCastBy(const Effect& effect, ActorObject* caster, const AbilityCastingInfo& cast) const {
    return true;
  }
  virtual void invoke(const Effect& effect, ActorObject* caster, const AbilityTargetInfo& targets) const = 0;
  virtual void predictResources(const Effect& effect, Effect::ResourceMap& resources, Unit* target, ActorObject* caster,
                                const AbilityCastingInfo& cast) const {}
  virtual void applyPassive(const Effect& effect, PassiveModifierSet& modifiers, Unit* target, ActorObject* caster,
                            const AbilityCastingInfo& cast) const {}
  virtual void onApplied(const Effect& effect, Unit* unit, ActorObject* caster) const {}
  virtual bool isImmune(const Effect& effect, Unit* unit) const { return false; }
  virtual const AbilityData* getSummonedAbility(const Effect& effect) const { return nullptr; }
};

/// Whether the target passes the effect's relation test and target condition as a target that
/// was not hit critically; friendly fire adds its flag to hitFlags when given.
bool acceptsTarget(const Effect& effect, Unit* target, ActorObject* caster, const AbilityCastingInfo& cast,
                   unsigned int* hitFlags);

/// The behaviour of a direct effect's code (damage, healing, buffs, taunt, revive, kills,
/// visuals and sounds); null for the other codes.
const EffectBehaviour* findDirectEffectBehaviour(int type);
/// The behaviour of a passive effect's code (stat, armour, resistance, unit state); null for
/// the other codes.
const EffectBehaviour* findPassiveEffectBehaviour(int type);
/// The behaviour of a summon effect's code (units of a spawn list, map objects); null for the
/// other codes.
const EffectBehaviour* findSummonEffectBehaviour(int type);

}  // namespace vorrak

#endif
