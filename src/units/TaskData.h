#ifndef VORRAK_UNITS_TASKDATA_H
#define VORRAK_UNITS_TASKDATA_H

namespace vorrak {

/// A request to one game object's task handlers: a task type and two small values. Payload
/// subclasses add what a task carries; handlers cast by the type.
class TaskData {
 public:
  explicit TaskData(int type, int firstValue = 0, int secondValue = 0)
      : m_type(type), m_firstValue(firstValue), m_secondValue(secondValue) {}
  virtual ~TaskData() = default;

  int getType() const { return m_type; }
  int getFirstValue() const { return m_firstValue; }
  int getSecondValue() const { return m_secondValue; }

 private:
  int m_type;
  int m_firstValue;
  int m_secondValue;
};

}  // namespace vorrak

#endif
