#ifndef VORRAK_DATA_EFFECT_H
#define VORRAK_DATA_EFFECT_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/AbilityFormula.h"
#include "data/LevelEnums.h"

namespace gx {
class GxSprite;
}

namespace solvane {
template <typename Flag, typename Word>
class FlagSet;
}

namespace vorrak {

class AbilityData;
class AbilityProgress;
class ActorObject;
class BuffData;
class InteractableObjectData;
class LevelInputStream;
class RandomGenerator;
class Unit;
struct AbilityCastingInfo;
struct AbilityTarget;
struct AbilityTargetInfo;
struct PassiveModifierSet;

/// One thing a cast or a buff does to each of its targets, as the level database describes it.
/// The classes below hold the stored fields. What an effect does is declared here and defined
/// with the game's abilities (abilities/EffectModel.cpp and abilities/EffectBehaviour.h), where
/// each type code has its behaviour, so that the level database links no units.
class Effect {
 public:
  /// The class codes of the database, 0 to 16.
  enum Type {
    Damage, Drain, Regenerate, AddBuff, RemoveBuff, VisualEffect, ModifyStat, ModifyArmor,
    ModifyResistance, ApplyUnitState, SummonUnit, AudioEffect, Taunt, Revive, SummonObject,
    InstantKill, Suicide, TypeCount
  };
  /// Why the effect does not apply to a target; an empty set means it applies.
  enum CastFail : unsigned int {
    NotCritical = 1,    ///< it needs a critical hit and the target was not hit critically
    InvalidTarget = 2,  ///< wrong side, dead, or refused by the target condition
    Immune = 4,
    Missed = 8,  ///< the hit roll failed
  };
  using CastFailSet = solvane::FlagSet<CastFail, unsigned int>;
  /// Hit flags: they go with each target into its damage or healing record.
  enum HitFlag : unsigned int {
    kHitCritical = 0x10,
    kHitReduced = 0x20,  ///< allowed only by friendly fire: damage halved, healing quartered
    kHitQuiet = 0x40,    ///< no floating numbers
  };
  /// Resource kind -> value.
  using ResourceMap = std::map<int, int>;
  /// Takes a target, its hit flags and its checks; gives the set to report.
  using CheckedTargetFunction = std::function<CastFailSet(Unit* unit, unsigned int hitFlags, CastFailSet fails)>;
  using UnitFunction = std::function<void(Unit* unit, unsigned int hitFlags)>;
  using BenefitFunction = std::function<float(Unit* unit, unsigned int hitFlags)>;

  virtual ~Effect() = default;
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  /// A default object of the class with that code; null for a code outside 0 to 16.
  static std::unique_ptr<Effect> create(int type);
  /// Reads one effect record; null for a code outside 0 to 16 or a damaged record.
  static std::unique_ptr<Effect> create(LevelInputStream& stream);

  int getType() const { return m_type; }

  // What the effect does, by its class.
  /// The looked-up description with its values filled in; the classes fall back to texts of
  /// their own when it is empty. `buff` is the buff holding the effect, or null.
  std::string getDescription(Unit* caster, const AbilityProgress& progress, const BuffData* buff) const;
  /// The tooltip icon, autoreleased; null for none.
  gx::GxSprite* createIcon() const;
  /// Whether a critical target entry makes the effect critical.
  bool canCrit() const;
  /// Whether its feedback is kept quiet while the computer's moves are not shown.
  bool quietWhenAiHidden() const;
  /// False for the visual and audio effects.
  bool affectsGameState() const;
  /// What applying it to the targets is worth to the computer player; draws nothing.
  float computeBenefit(Unit* caster, const AbilityTargetInfo& targets) const;
  bool canBeCastBy(ActorObject* caster, const AbilityCastingInfo& cast) const;
  /// Applies it to the cast's targets; each target hears of the outcome (task 118).
  void invoke(ActorObject* caster, const AbilityTargetInfo& targets) const;
  /// Moves a copy of the target's resources to what the effect would leave.
  void predictResources(ResourceMap& resources, Unit* target, ActorObject* caster,
                        const AbilityCastingInfo& cast) const;
  /// Adds the effect's modifiers for the target to a set; direct effects add nothing.
  void applyPassive(PassiveModifierSet& modifiers, Unit* target, ActorObject* caster,
                    const AbilityCastingInfo& cast) const;
  /// The holding buff was newly put on the unit.
  void onApplied(Unit* unit, ActorObject* caster) const;
  bool isImmune(Unit* unit) const;
  /// The ability an object summoned by the effect carries; null for none.
  const AbilityData* getSummonedAbility() const;

  // The checks and target walks every effect shares.
  bool isCastHit(const AbilityTargetInfo& targets) const;
  /// One uniform draw below the hit chance.
  bool rollHitChance(ActorObject* caster, Unit* target, const AbilityTargetInfo& targets,
                     RandomGenerator& random) const;
  /// The relation test (friendly fire adds kHitReduced to hitFlags when given), then the target
  /// condition.
  bool isValidTarget(ActorObject* caster, const AbilityTarget& entry, const AbilityCastingInfo& cast,
                     unsigned int* hitFlags, RandomGenerator* random) const;
  /// The hit chance for the caster and no target.
  float getHitChance(ActorObject* caster, const AbilityProgress& progress) const;
  int32_t getApplyCondition() const { return applyCondition; }
  std::string getGroupKey() const { return groupKey; }
  /// kHitQuiet while the computer's moves are hidden ("ai.show" 0 or absent) and the effect
  /// keeps quiet then; else 0.
  unsigned int getBaseHitFlags() const;
  /// All four checks in order; the hit roll only with a generator.
  CastFailSet getCastFailFlags(ActorObject* caster, const AbilityTargetInfo& targets, const AbilityTarget& entry,
                               unsigned int* hitFlags, RandomGenerator* random) const;
  /// Checks every target with the game's generator, lets the function decide what to report and
  /// reports it to the target (task 118).
  void forEachCheckedTarget(ActorObject* caster, const AbilityTargetInfo& targets,
                            const CheckedTargetFunction& function) const;
  /// Runs the function for the targets that pass every check.
  void invokeOnUnitsChecked(ActorObject* caster, const AbilityTargetInfo& targets, const UnitFunction& function) const;
  /// The sum over every target of the function's value times the hit chance (and the caster's
  /// critical chance for an effect that needs a critical hit).
  float computeBenefitOverTargets(Unit* caster, const AbilityTargetInfo& targets,
                                  const BenefitFunction& function) const;

  std::string descriptionKey;
  int32_t targetRelation = 0;  ///< 0 friendly, 1 hostile, 2 any but neutral
  int32_t applyCondition = 0;  ///< 1: only targets hit critically
  AbilityFormula hitChance;
  AbilityFormula targetCondition;
  std::string groupKey;

 protected:
  explicit Effect(int type) : m_type(type) {}

 private:
  int m_type;
};

/// Effects that act once, when a cast resolves.
class DirectEffect : public Effect {
 protected:
  using Effect::Effect;
};

/// Effects that add modifiers while the buff holding them lasts.
class PassiveEffect : public Effect {
 protected:
  using Effect::Effect;
};

class DamageEffect : public DirectEffect {
 public:
  DamageEffect() : DirectEffect(Damage) {}
  int32_t resourceKind = 0;
  int32_t damageType = 0;
  AbilityFormula amount;
  bool quiet = false;

 protected:
  explicit DamageEffect(int type) : DirectEffect(type) {}
};

class DrainEffect : public DamageEffect {
 public:
  DrainEffect() : DamageEffect(Drain) {}
  AbilityFormula coefficient;
};

class RegenerateEffect : public DirectEffect {
 public:
  RegenerateEffect() : DirectEffect(Regenerate) {}
  int32_t resourceKind = 0;
  AbilityFormula amount;
  bool quiet = false;
};

class AddBuffEffect : public DirectEffect {
 public:
  AddBuffEffect() : DirectEffect(AddBuff) {}
  std::vector<std::string> buffIds;
};

class RemoveBuffEffect : public DirectEffect {
 public:
  RemoveBuffEffect() : DirectEffect(RemoveBuff) {}
  int32_t buffCategory = 0;
  AbilityFormula count;
};

class VisualEffectEffect : public DirectEffect {
 public:
  VisualEffectEffect() : DirectEffect(VisualEffect) {}
  int32_t visualEffectId = 0;
};

class ModifyStatEffect : public PassiveEffect {
 public:
  ModifyStatEffect() : PassiveEffect(ModifyStat) {}
  int32_t statId = 0;
  int32_t mode = 0;
  AbilityFormula value;
};

class ModifyArmorEffect : public PassiveEffect {
 public:
  ModifyArmorEffect() : PassiveEffect(ModifyArmor) {}
  int32_t damageType = 0;
  int32_t mode = 0;
  AbilityFormula value;
};

class ModifyResistanceEffect : public PassiveEffect {
 public:
  ModifyResistanceEffect() : PassiveEffect(ModifyResistance) {}
  int32_t damageType = 0;
  int32_t mode = 0;
  AbilityFormula value;
};

class ApplyUnitStateEffect : public PassiveEffect {
 public:
  ApplyUnitStateEffect() : PassiveEffect(ApplyUnitState) {}
  int32_t unitState = 0;
};

class SummonUnitEffect : public DirectEffect {
 public:
  SummonUnitEffect() : DirectEffect(SummonUnit) {}
  std::string spawnListId;
  int32_t summonFlags = 0;
  AbilityFormula lifetime;
};

class AudioEffectEffect : public DirectEffect {
 public:
  AudioEffectEffect() : DirectEffect(AudioEffect) {}
  std::string soundName;
};

class TauntEffect : public DirectEffect {
 public:
  TauntEffect() : DirectEffect(Taunt) {}
  int32_t tauntKind = 0;
  AbilityFormula amount;
};

class ReviveEffect : public DirectEffect {
 public:
  ReviveEffect() : DirectEffect(Revive) {}
};

class SummonObjectEffect : public DirectEffect {
 public:
  SummonObjectEffect() : DirectEffect(SummonObject) {}
  /// Presets a record for a summoned object: type 3, name "summonObject", trap activation on its
  /// own tile, reward mode 1, entering state, loot kind 5.
  static void initDefaults(InteractableObjectData& data);
  /// initDefaults, then the effect's five strings and the caster's faction.
  void fillObjectData(ActorObject* caster, InteractableObjectData& data) const;
  std::string spineFile;
  std::string skin;
  std::string animation;
  std::string scriptFile;
  std::string abilityId;
};

class InstantKillEffect : public DirectEffect {
 public:
  InstantKillEffect() : DirectEffect(InstantKill) {}
};

class SuicideEffect : public DirectEffect {
 public:
  SuicideEffect() : DirectEffect(Suicide) {}
};

using EffectList = std::vector<std::unique_ptr<Effect>>;

}  // namespace vorrak

#endif
