// Passive effects: while the buff or passive ability holding them is active on a unit, they add
// stat, armour and resistance modifiers and unit states to the set the unit rebuilds its stats
// from.
#include <algorithm>

#include "abilities/AbilityCastingInfo.h"
#include "abilities/AbilityDescriptionTexts.h"
#include "abilities/EffectBehaviour.h"
#include "abilities/PassiveModifierSet.h"
#include "battle/ai/AiBenefit.h"
#include "data/UnitData.h"
#include "units/Unit.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

// Grade 7 in the unit's resistance table means immune. A unit without a definition, or without an
// entry for the type, is not.
bool hasImmuneGrade(Unit* unit, int damageType) {
  const UnitData* definition = unit->getUnitData();
  if (!definition) return false;
  const auto found = definition->resistances.find(damageType);
  return found != definition->resistances.end() && found->second == 7;
}

// Common ground of the passive effects: casting them does nothing, and their work is done in
// applyPassive, when a modifier set is being filled.
class PassiveBehaviour : public EffectBehaviour {
 public:
  bool canCrit(const Effect&) const override { return false; }
  bool quietWhenAiHidden(const Effect&) const override { return true; }
  void invoke(const Effect&, ActorObject*, const AbilityTargetInfo&) const override {}
  /// What the modifiers the effect would add are worth on each target.
  float computeBenefit(const Effect& effect, Unit* caster, const AbilityTargetInfo& targets) const override {
    // Each target gets a fresh set, filled by the same applyPassive that a stat rebuild goes
    // through, so estimate and real change follow the same rules. A refused target leaves the set
    // empty.
    return effect.computeBenefitOverTargets(caster, targets, [&](Unit* unit, unsigned int) {
      PassiveModifierSet modifiers;
      applyPassive(effect, modifiers, unit, caster, targets);
      return AiBenefit::passiveBenefit(modifiers, unit, caster, targets);
    });
  }
};

/// Stat, armour and resistance changes: mode 0 adds the value, mode 1 multiplies by it.
template <class E>
class ModifierBehaviour : public PassiveBehaviour {
 public:
  void applyPassive(const Effect& effect, PassiveModifierSet& modifiers, Unit* target, ActorObject* caster,
                    const AbilityCastingInfo& cast) const override {
    const E& modify = static_cast<const E&>(effect);
    // Both refusals come before entries(), because looking up an entry creates it in the map.
    if (modify.mode != 0 && modify.mode != 1) return;
    if (!acceptsTarget(effect, target, caster, cast, nullptr)) return;
    const float value = modify.value.getFloat(caster, target, cast.progress);
    StatModifier& entry = entries(modify, modifiers);
    // Sums and products are kept apart, so the order of the effects does not matter. For a value
    // of 100, one effect adding 20 and two multiplying by 1.5 and 0.5 leave add 20 and multiply
    // 0.75, which gives (100 + 20) × 0.75 = 90.
    if (modify.mode == 1) {
      entry.multiply *= value;
    } else {
      entry.add += value;
    }
  }

 protected:
  // Picks the map and key a derived effect changes. A new entry starts at add 0 and multiply 1,
  // which leaves the value as it is.
  virtual StatModifier& entries(const E& effect, PassiveModifierSet& modifiers) const = 0;
};

class ModifyStatBehaviour : public ModifierBehaviour<ModifyStatEffect> {
 protected:
  StatModifier& entries(const ModifyStatEffect& effect, PassiveModifierSet& modifiers) const override {
    // The cast matches the map's unsigned key; a negative id would become a very large key instead
    // of an error.
    return modifiers.statModifiers[static_cast<unsigned int>(effect.statId)];
  }
};

class ModifyArmorBehaviour : public ModifierBehaviour<ModifyArmorEffect> {
 public:
  gx::GxSprite* createIcon(const Effect& effect) const override {
    return createDamageTypeIcon(static_cast<const ModifyArmorEffect&>(effect).damageType, 2);
  }

 protected:
  StatModifier& entries(const ModifyArmorEffect& effect, PassiveModifierSet& modifiers) const override {
    return modifiers.armorModifiers[static_cast<unsigned int>(effect.damageType)];
  }
};

class ModifyResistanceBehaviour : public ModifierBehaviour<ModifyResistanceEffect> {
 public:
  gx::GxSprite* createIcon(const Effect& effect) const override {
    return createDamageTypeIcon(static_cast<const ModifyResistanceEffect&>(effect).damageType, 2);
  }
  /// Immune to a resistance of a damage type the unit is already immune to.
  bool isImmune(const Effect& effect, Unit* unit) const override {
    return hasImmuneGrade(unit, static_cast<const ModifyResistanceEffect&>(effect).damageType);
  }

 protected:
  StatModifier& entries(const ModifyResistanceEffect& effect, PassiveModifierSet& modifiers) const override {
    return modifiers.resistanceModifiers[static_cast<unsigned int>(effect.damageType)];
  }
};

class ApplyUnitStateBehaviour : public PassiveBehaviour {
 public:
  void applyPassive(const Effect& effect, PassiveModifierSet& modifiers, Unit* target, ActorObject* caster,
                    const AbilityCastingInfo& cast) const override {
    // acceptsTarget must come first: it refuses a null target, which isImmune would dereference.
    if (!acceptsTarget(effect, target, caster, cast, nullptr) || isImmune(effect, target)) return;
    // Masking with 31 keeps the shift within the 32-bit word. State 3 sets bit 3, the value 8; a
    // state of 35 would land on the same bit.
    modifiers.stateBits |= 1u << (static_cast<unsigned int>(state(effect)) & 31u);
  }
  /// A stun reaches the achievements once, when the buff is first put on.
  void onApplied(const Effect& effect, Unit* unit, ActorObject* caster) const override {
    // The null test guards isImmune. States other than the stun, and stuns the unit is immune to,
    // are not reported.
    if (!unit || isImmune(effect, unit) || state(effect) != Unit::kStunned) return;
    // A caster that is not a unit is passed on as null.
    UnitServices::get().onUnitStunned(dynamic_cast<Unit*>(caster), *unit);
  }
  // Looks the state up in the definition's list of immune states; a unit without a definition is
  // immune to none.
  bool isImmune(const Effect& effect, Unit* unit) const override {
    const UnitData* definition = unit->getUnitData();
    if (!definition) return false;
    const std::vector<int32_t>& immune = definition->immuneStates;
    return std::find(immune.begin(), immune.end(), state(effect)) != immune.end();
  }

 private:
  static int32_t state(const Effect& effect) { return static_cast<const ApplyUnitStateEffect&>(effect).unitState; }
};

}  // namespace

// One const instance serves all effects of a type, so per-effect data has to come from the effect
// passed in. Null tells EffectBehaviour::of to ask the next table.
const EffectBehaviour* findPassiveEffectBehaviour(int type) {
  static const ModifyStatBehaviour modifyStat;
  static const ModifyArmorBehaviour modifyArmor;
  static const ModifyResistanceBehaviour modifyResistance;
  static const ApplyUnitStateBehaviour applyUnitState;
  switch (type) {
    case Effect::ModifyStat:
      return &modifyStat;
    case Effect::ModifyArmor:
      return &modifyArmor;
    case Effect::ModifyResistance:
      return &modifyResistance;
    case Effect::ApplyUnitState:
      return &applyUnitState;
    default:
      return nullptr;
  }
}

}  // namespace vorrak
