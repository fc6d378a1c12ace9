#ifndef VORRAK_CORE_MESSAGE_H
#define VORRAK_CORE_MESSAGE_H

namespace vorrak {

/// Message types in use run from 1 to 281; the bus refuses others.
constexpr int kFirstMessageType = 1;
constexpr int kLastMessageType = 281;

/// What happened, as told over the game event bus: a type (see MessageTypes.h) and two small
/// values. Subclasses add the objects the event concerns; a receiver casts by the type.
class Message {
 public:
  explicit Message(int type, int firstValue = 0, int secondValue = 0)
      : m_type(type), m_firstValue(firstValue), m_secondValue(secondValue) {}
  virtual ~Message() = default;

  int getType() const { return m_type; }
  int getFirstValue() const { return m_firstValue; }
  int getSecondValue() const { return m_secondValue; }
  /// The one change allowed before sending.
  void setFirstValue(int value) { m_firstValue = value; }

 private:
  int m_type;
  int m_firstValue;
  int m_secondValue;
};

}  // namespace vorrak

#endif
