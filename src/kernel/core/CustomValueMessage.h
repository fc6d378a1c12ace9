/*
 * Class templates that attach one, two or three values of chosen types to a Message. The
 * constructors take each value by value and move it into the message, and the getters return
 * references into it, which are valid only as long as the message lives. Each set of template
 * arguments makes an unrelated type, so a receiver that casts a Message back must name exactly the
 * types the sender used.
 */
#ifndef VORRAK_CORE_CUSTOMVALUEMESSAGE_H
#define VORRAK_CORE_CUSTOMVALUEMESSAGE_H

#include <utility>

#include "core/Message.h"

namespace vorrak {

// Messages that carry plain values, copied in. Pointers among them are stored, not retained.

template <typename T>
class CustomValueMessage : public Message {
 public:
  CustomValueMessage(int type, T value) : Message(type), m_value(std::move(value)) {}
  CustomValueMessage(int type, int firstValue, int secondValue, T value)
      : Message(type, firstValue, secondValue), m_value(std::move(value)) {}

  const T& getValue() const { return m_value; }

 private:
  T m_value;
};

template <typename A, typename B>
class CustomValuesMessage : public Message {
 public:
  CustomValuesMessage(int type, A value1, B value2)
      : Message(type), m_value1(std::move(value1)), m_value2(std::move(value2)) {}

  const A& getValue1() const { return m_value1; }
  const B& getValue2() const { return m_value2; }

 private:
  A m_value1;
  B m_value2;
};

template <typename A, typename B, typename C>
class Custom3ValuesMessage : public Message {
 public:
  Custom3ValuesMessage(int type, A value1, B value2, C value3)
      : Message(type), m_value1(std::move(value1)), m_value2(std::move(value2)), m_value3(std::move(value3)) {}

  const A& getValue1() const { return m_value1; }
  const B& getValue2() const { return m_value2; }
  const C& getValue3() const { return m_value3; }

 private:
  A m_value1;
  B m_value2;
  C m_value3;
};

}  // namespace vorrak

#endif
