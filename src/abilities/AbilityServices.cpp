/*
 * Hands out the installed ability services, or a shared default object while none is installed;
 * installing null brings the default back.
 */
#include "abilities/AbilityServices.h"

#include "units/UnitViewServices.h"

namespace vorrak {

namespace {
AbilityServices* s_installed = nullptr;
}

AbilityServices& AbilityServices::get() {
  static AbilityServices defaults;
  return s_installed ? *s_installed : defaults;
}

void AbilityServices::install(AbilityServices* services) { s_installed = services; }

bool AbilityServices::isActionHidden() { return UnitViewServices::get().isActionHidden(); }

}  // namespace vorrak
