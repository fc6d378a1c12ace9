#ifndef VORRAK_CORE_TASKDATA_H
#define VORRAK_CORE_TASKDATA_H

#include <cstdint>
#include <cstring>
#include <utility>

#include "base/GxGeometry.h"

namespace gx {
class GxObject;
}

namespace vorrak {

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

}  // namespace vorrak

#endif
