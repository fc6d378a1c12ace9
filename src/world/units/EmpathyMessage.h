#ifndef VORRAK_CORE_EMPATHYMESSAGE_H
#define VORRAK_CORE_EMPATHYMESSAGE_H

#include "battle/GameMessages.h"

namespace vorrak {

/// What one unit did to another that units remember (message 146): damage, healing or a taunt,
/// its weight, and whether the weight replaces what is remembered of the source.
class EmpathyMessage : public UnitInteractionMessage {
 public:
  enum Kind { kDamage = 1, kHealing = 2, kTaunt = 4 };

  EmpathyMessage(int type, Unit* source, Unit* target, int kind, bool replace, float amount)
      : UnitInteractionMessage(type, source, target, 0), m_kind(kind), m_amount(amount), m_replace(replace) {}

  int getKind() const { return m_kind; }
  float getAmount() const { return m_amount; }
  bool isReplace() const { return m_replace; }

 private:
  int m_kind;
  float m_amount;
  bool m_replace;
};

}  // namespace vorrak

#endif
