#ifndef VORRAK_UNITS_UNITTASKDATA_H
#define VORRAK_UNITS_UNITTASKDATA_H

#include <cstdint>
#include <memory>
#include <utility>

#include "core/TaskData.h"
#include "units/DamageRecord.h"

namespace vorrak {

class ActorObject;
class Unit;
class UnitSaveState;
struct AbilityCastingInfo;

/// Carries a unit; retains a non-null one while the task lives.
class UnitTaskData : public TaskData {
 public:
  UnitTaskData(int type, Unit* unit, int firstValue = 0, int secondValue = 0);
  ~UnitTaskData() override;
  Unit* getUnit() const { return m_unit; }

 private:
  Unit* m_unit;
};

/// One unit acting on another; retains each non-null one while the task lives.
class UnitInteractionTaskData : public TaskData {
 public:
  UnitInteractionTaskData(int type, Unit* source, Unit* target);
  ~UnitInteractionTaskData() override;
  Unit* getSource() const { return m_source; }
  Unit* getTarget() const { return m_target; }

 private:
  Unit* m_source;
  Unit* m_target;
};

/// An interaction aimed at a tile.
class TargetedUnitInteractionTaskData : public UnitInteractionTaskData {
 public:
  TargetedUnitInteractionTaskData(int type, Unit* source, Unit* target, int tileX, int tileY)
      : UnitInteractionTaskData(type, source, target), m_tileX(tileX), m_tileY(tileY) {}
  int getTileX() const { return m_tileX; }
  int getTileY() const { return m_tileY; }

 private:
  int32_t m_tileX;
  int32_t m_tileY;
};

/// An attack exchange between two units.
class CombatTaskData : public UnitInteractionTaskData {
 public:
  CombatTaskData(int type, Unit* source, Unit* target, bool flag = false)
      : UnitInteractionTaskData(type, source, target), m_flag(flag) {}
  bool getFlag() const { return m_flag; }

 private:
  bool m_flag;
};

/// Damage or healing that was applied: the source, the unit hit and a copy of the record.
class UnitDamageTaskData : public UnitInteractionTaskData {
 public:
  UnitDamageTaskData(int type, Unit* source, Unit* target, const DamageRecord& record)
      : UnitInteractionTaskData(type, source, target), m_record(record) {}
  const DamageRecord& getRecord() const { return m_record; }

 private:
  DamageRecord m_record;
};

/// An ability cast; the caster is not retained, the cast is shared.
class AbilityTaskData : public TaskData {
 public:
  AbilityTaskData(int type, std::shared_ptr<AbilityCastingInfo> cast) : TaskData(type), m_cast(std::move(cast)) {}
  AbilityTaskData(int type, ActorObject* caster, std::shared_ptr<AbilityCastingInfo> cast)
      : TaskData(type), m_caster(caster), m_cast(std::move(cast)) {}
  ActorObject* getCaster() const { return m_caster; }
  const std::shared_ptr<AbilityCastingInfo>& getCast() const { return m_cast; }

 private:
  ActorObject* m_caster = nullptr;
  std::shared_ptr<AbilityCastingInfo> m_cast;
};

/// The unit's save state that its components write their chunks into or read them from; not owned.
class UnitStorageTaskData : public TaskData {
 public:
  UnitStorageTaskData(int type, UnitSaveState* state) : TaskData(type), m_state(state) {}
  UnitSaveState* getState() const { return m_state; }

 private:
  UnitSaveState* m_state;
};

/// A resource of a unit changed from outside (a potion): kind 0 health, 1 action points,
/// 2 mana, and the change (new minus old). The unit is both owner and source; not retained.
class ResourceTaskData : public TaskData {
 public:
  ResourceTaskData(int type, Unit* unit, int kind, int change)
      : TaskData(type), m_owner(unit), m_source(unit), m_kind(kind), m_change(change) {}
  Unit* getOwner() const { return m_owner; }
  Unit* getSource() const { return m_source; }
  int getKind() const { return m_kind; }
  int getChange() const { return m_change; }

 private:
  Unit* m_owner;
  Unit* m_source;
  int32_t m_kind;
  int32_t m_change;
};

}  // namespace vorrak

#endif
