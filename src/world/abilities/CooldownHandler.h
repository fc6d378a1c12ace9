#ifndef VORRAK_ABILITIES_COOLDOWNHANDLER_H
#define VORRAK_ABILITIES_COOLDOWNHANDLER_H

#include <map>

#include "units/UnitCooldowns.h"

namespace vorrak {

/// The turns each ability of one unit still has to wait before it can be cast again. The unit
/// sets an ability's value when a cast of it ends and counts all of them down at its player's
/// turn start.
class CooldownHandler : public UnitCooldowns {
 public:
  /// Autoreleased.
  static CooldownHandler* create();

  /// Stores the value, creating the entry.
  void setCooldown(const AbilityData* ability, int turns) override;
  /// An ability without entry gets one of 0.
  int getCooldown(const AbilityData* ability) override;
  void clear() override { m_turns.clear(); }
  /// Values above 0 go down by one; 0 and below stay.
  void decrementAll() override;

 private:
  std::map<const AbilityData*, int> m_turns;
};

}  // namespace vorrak

#endif
