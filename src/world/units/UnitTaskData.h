#ifndef VORRAK_UNITS_TASKDATA_H
#define VORRAK_UNITS_TASKDATA_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "base/GxGeometry.h"
#include "units/DamageRecord.h"

namespace gx {
class GxObject;
}

namespace vorrak {

class ActorObject;
class Unit;
class UnitSaveState;
struct AbilityCastingInfo;

/// A request to one game object's task handlers: a task type and two small values. Payload
/// subclasses add what a task carries; handlers test the class with taskAs (TaskTypes.h).
/// Senders build a task on their stack; no payload copies itself.
class TaskData {
 public:
  explicit TaskData(int type, int firstValue = 0, int secondValue = 0)
      : m_type(type), m_firstValue(firstValue), m_secondValue(secondValue) {}
  virtual ~TaskData() = default;
  TaskData(const TaskData&) = delete;
  TaskData& operator=(const TaskData&) = delete;

  int getType() const { return m_type; }
  int getFirstValue() const { return m_firstValue; }
  int getSecondValue() const { return m_secondValue; }
  /// For a task filled in two steps.
  void setA(int value) { m_firstValue = value; }
  void setB(int value) { m_secondValue = value; }

  /// Some tasks carry floats in their values by bit pattern (touch points, zoom, fade times).
  static int32_t floatToValue(float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  }
  static float valueToFloat(int32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  float getFirstFloat() const { return valueToFloat(m_firstValue); }
  float getSecondFloat() const { return valueToFloat(m_secondValue); }

 private:
  int m_type;
  int m_firstValue;
  int m_secondValue;
};

/// Carries an engine object; retains a non-null one while the task lives.
class ObjectTaskData : public TaskData {
 public:
  ObjectTaskData(int type, gx::GxObject* object);
  ~ObjectTaskData() override;
  gx::GxObject* getObject() const { return m_object; }

 private:
  gx::GxObject* m_object;
};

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

/// The tile a unit is to stand on (column and row in a and b) and the tile the player asked for.
class MapSelectionTaskData : public TaskData {
 public:
  MapSelectionTaskData(int type, int column, int row, int requestedColumn, int requestedRow)
      : TaskData(type, column, row), m_requestedColumn(requestedColumn), m_requestedRow(requestedRow) {}
  int getRequestedColumn() const { return m_requestedColumn; }
  int getRequestedRow() const { return m_requestedRow; }

 private:
  int32_t m_requestedColumn;
  int32_t m_requestedRow;
};

/// A drag on the map: the delta as floats in a and b, and the touch position.
class DragTaskData : public TaskData {
 public:
  DragTaskData(int type, float deltaX, float deltaY, const gx::GxPoint& position)
      : TaskData(type, floatToValue(deltaX), floatToValue(deltaY)), m_position(position) {}
  gx::GxPoint getDelta() const { return {getFirstFloat(), getSecondFloat()}; }
  const gx::GxPoint& getPosition() const { return m_position; }

 private:
  gx::GxPoint m_position;
};

/// A zoom: the scale factor in a, the centre's x in b, its y apart.
class ZoomTaskData : public TaskData {
 public:
  ZoomTaskData(int type, float scale, float centreX, float centreY)
      : TaskData(type, floatToValue(scale), floatToValue(centreX)), m_centreY(centreY) {}
  float getScale() const { return getFirstFloat(); }
  gx::GxPoint getCentre() const { return {getSecondFloat(), m_centreY}; }

 private:
  float m_centreY;
};

/// A task with one plain value; pointers among them are stored, not retained.
template <typename T>
class CustomValueTaskData : public TaskData {
 public:
  CustomValueTaskData(int type, T value, int firstValue = 0, int secondValue = 0)
      : TaskData(type, firstValue, secondValue), m_value(std::move(value)) {}
  const T& getValue() const { return m_value; }

 private:
  T m_value;
};

template <typename A, typename B>
class Custom2ValueTaskData : public CustomValueTaskData<A> {
 public:
  Custom2ValueTaskData(int type, A value, B value2)
      : CustomValueTaskData<A>(type, std::move(value)), m_value2(std::move(value2)) {}
  const B& getValue2() const { return m_value2; }

 private:
  B m_value2;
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
