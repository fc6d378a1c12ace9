#ifndef VORRAK_UNITS_RESOURCEMESSAGE_H
#define VORRAK_UNITS_RESOURCEMESSAGE_H

#include "core/Message.h"

namespace vorrak {

class Unit;

/// A unit's resource value for the HUD: the kind with its old and new value (72: the value
/// changed). Retains the unit.
class ResourceMessage : public Message {
 public:
  ResourceMessage(int type, Unit* unit, int kind, float oldValue, float newValue);
  ~ResourceMessage() override;
  ResourceMessage(const ResourceMessage&) = delete;
  ResourceMessage& operator=(const ResourceMessage&) = delete;

  Unit* getUnit() const { return m_unit; }
  int getKind() const { return m_kind; }
  float getOldValue() const { return m_oldValue; }
  float getNewValue() const { return m_newValue; }

 private:
  Unit* m_unit;
  int m_kind;
  float m_oldValue;
  float m_newValue;
};

}  // namespace vorrak

#endif
