#ifndef VORRAK_DATA_EFFECT_H
#define VORRAK_DATA_EFFECT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/AbilityFormula.h"

namespace vorrak {

class LevelInputStream;

/// One thing a cast or a buff does to each of its targets, as the level database describes it.
/// The classes below hold the stored fields; what each effect does belongs to the abilities.
class Effect {
 public:
  /// The class codes of the database, 0 to 16.
  enum Type {
    Damage, Drain, Regenerate, AddBuff, RemoveBuff, VisualEffect, ModifyStat, ModifyArmor,
    ModifyResistance, ApplyUnitState, SummonUnit, AudioEffect, Taunt, Revive, SummonObject,
    InstantKill, Suicide, TypeCount
  };

  virtual ~Effect() = default;
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  /// A default object of the class with that code; null for a code outside 0 to 16.
  static std::unique_ptr<Effect> create(int type);
  /// Reads one effect record; null for a code outside 0 to 16 or a damaged record.
  static std::unique_ptr<Effect> create(LevelInputStream& stream);

  int getType() const { return m_type; }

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
