#ifndef VORRAK_UNITS_UNITCOOLDOWNS_H
#define VORRAK_UNITS_UNITCOOLDOWNS_H

#include "base/GxObject.h"

namespace vorrak {

class AbilityData;

/// The remaining cooldown turns of one unit's abilities, as the unit reads and resets them.
/// The abilities provide the handler (UnitServices::createCooldowns).
class UnitCooldowns : public gx::GxObject {
 public:
  /// 0 for an ability without cooldown.
  virtual int getCooldown(const AbilityData* ability) = 0;
  virtual void setCooldown(const AbilityData* ability, int turns) = 0;
  virtual void decrementAll() = 0;
  virtual void clear() = 0;
};

}  // namespace vorrak

#endif
