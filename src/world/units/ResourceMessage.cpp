/*
 * Holds a reference on the unit for the message's whole life, so the pointer outlasts other
 * releases; null is accepted.
 */
#include "units/ResourceMessage.h"

#include "units/Unit.h"

namespace vorrak {

ResourceMessage::ResourceMessage(int type, Unit* unit, int kind, float oldValue, float newValue)
    : Message(type), m_unit(unit), m_kind(kind), m_oldValue(oldValue), m_newValue(newValue) {
  if (m_unit) m_unit->retain();
}

ResourceMessage::~ResourceMessage() {
  if (m_unit) m_unit->release();
}

}  // namespace vorrak
