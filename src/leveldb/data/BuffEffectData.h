#ifndef VORRAK_DATA_BUFFEFFECTDATA_H
#define VORRAK_DATA_BUFFEFFECTDATA_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/AbilityFormula.h"
#include "data/Effect.h"
#include "data/LevelEnums.h"

namespace vorrak {

class AbilityData;
class AbilityProgress;
class ActorObject;
class BuffEffectData;
class Unit;
struct AbilityCastingInfo;
struct AbilityTarget;
struct PassiveModifierSet;

/// When a proc fires, whom it casts at and what it casts. The texts and the firing belong to the
/// game (core/Proc.cpp); the level database only reads the record.
struct ProcData {
  /// The localised line naming the trigger; empty for an unknown trigger.
  std::string getTriggerText() const;
  /// The trigger's icon frame; empty for an unknown trigger.
  std::string getIconName() const;
  /// The description key's text when set, else a text built from the target mode, the chance
  /// (as a percentage when below 1) and the ability's name.
  std::string getDescription(ActorObject* caster, const AbilityProgress& progress, const AbilityData* ability) const;

  int32_t trigger = -1;  ///< 0 holder attacked, 1 holder casts, 2 a unit moves into sight, 3 holder dies
  bool onAlly = false;
  bool onEnemy = false;
  bool onSelf = false;
  int32_t targetMode = 1;
  int32_t casterMode = 0;
  std::string abilityId;
  AbilityFormula chance{"1.0"};
  bool reflect = false;
  bool keepAlive = false;
  AbilityFormula executions{"1"};
  std::string descriptionKey;
};

/// A proc of a buff-like definition, pointing back at the definition that carries it.
struct Proc {
  /// Result bits of tryTrigger.
  enum : int { kCast = 1, kConsumed = 2, kKeepAlive = 4 };

  /// The holder's event (`other` may be null, `targets` too) reaches the proc: kCast when a cast
  /// was dispatched (message 129), kKeepAlive when it keeps its holder alive, and kConsumed with
  /// either when its executions are above 0, so the carrying buff goes.
  int tryTrigger(int trigger, Unit* holder, Unit* other, const std::vector<AbilityTarget>* targets,
                 ActorObject* buffCaster, const std::string& abilityId, const AbilityProgress& progress) const;
  /// One cast attempt at one target; true when the cast was dispatched.
  bool onTrigger(int trigger, Unit* other, Unit* target, ActorObject* caster, const std::string& abilityId,
                 const AbilityProgress& progress, int executions) const;

  ProcData data;
  const BuffEffectData* owner = nullptr;
  int executedCount = 0;
};

/// The shared part of buffs, auras, passive abilities and a unit's own passive effects: texts,
/// the effects of the bundle and its procs. Records stay where they were read (procs point back).
/// The operations over the effects are defined with the game's abilities
/// (abilities/BuffDefinitions.cpp).
class BuffEffectData {
 public:
  BuffEffectData() = default;
  virtual ~BuffEffectData() = default;
  BuffEffectData(const BuffEffectData&) = delete;
  BuffEffectData& operator=(const BuffEffectData&) = delete;

  /// The effects of the bundle (a passive ability wrapper lends its ability's).
  virtual const EffectList& getEffects() const { return effects; }
  /// Every effect adds its modifiers for the unit, in list order.
  void applyPassive(PassiveModifierSet& modifiers, Unit* unit, ActorObject* caster,
                    const AbilityCastingInfo& cast) const;
  /// True when the bundle has effects that change the game state and the unit is immune to
  /// every one of them; never for an empty or purely visual bundle.
  bool isImmune(Unit* unit) const;
  /// The bundle was newly put on the unit (not on a refresh).
  void onApplied(Unit* unit, ActorObject* caster, const AbilityCastingInfo& cast) const;
  /// The description with its values for the caster and progress; the name when it is empty.
  std::string getDescription(Unit* caster, const AbilityProgress& progress) const;
  /// The localised name.
  std::string getName() const;

  std::string id;
  std::string nameKey;
  std::string descriptionKey;
  std::string iconFrame;
  int32_t category = 0;
  std::array<std::string, 6> reservedTexts;
  int32_t reservedValue = 0;
  EffectList effects;
  std::vector<Proc> procs;
};

/// An aura: reaches the units around the holder of a buff that names it.
class AuraData : public BuffEffectData {
 public:
  /// The first aura with that id, or null.
  static const AuraData* getById(const std::string& id);

  int32_t targetRelation = 0;
  int32_t radius = 0;
  uint8_t ringRed = 0;
  uint8_t ringGreen = 0;
  uint8_t ringBlue = 0;
  uint8_t reservedByte = 0;
};

/// A buff: put on a unit for some turns; may carry auras.
class BuffData : public BuffEffectData {
 public:
  /// The first buff with that id, or null.
  static const BuffData* getById(const std::string& id);

  int32_t duration = 0;
  std::vector<const AuraData*> auras;
};

/// The effects a unit definition carries itself.
class PassiveUnitEffects : public BuffEffectData {};

/// A passive ability seen as a buff: its texts are empty and its effects are the ability's.
class PassiveAbilityWrapper : public BuffEffectData {
 public:
  explicit PassiveAbilityWrapper(const AbilityData& ability) : m_ability(&ability) {}
  const AbilityData& getAbility() const { return *m_ability; }
  const EffectList& getEffects() const override;

 private:
  const AbilityData* m_ability;
};

}  // namespace vorrak

#endif
