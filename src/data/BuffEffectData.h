#ifndef VORRAK_DATA_BUFFEFFECTDATA_H
#define VORRAK_DATA_BUFFEFFECTDATA_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/AbilityFormula.h"
#include "data/Effect.h"

namespace vorrak {

class AbilityData;
class BuffEffectData;

/// When a proc fires, whom it casts at and what it casts.
struct ProcData {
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
  ProcData data;
  const BuffEffectData* owner = nullptr;
  int executedCount = 0;
};

/// The shared part of buffs, auras, passive abilities and a unit's own passive effects: texts,
/// the effects of the bundle and its procs. Records stay where they were read (procs point back).
class BuffEffectData {
 public:
  BuffEffectData() = default;
  virtual ~BuffEffectData() = default;
  BuffEffectData(const BuffEffectData&) = delete;
  BuffEffectData& operator=(const BuffEffectData&) = delete;

  /// The effects of the bundle (a passive ability wrapper lends its ability's).
  virtual const EffectList& getEffects() const { return effects; }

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
