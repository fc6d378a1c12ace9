/*
 * Hands out the installed services object, or one shared default while none is installed or after
 * null was installed.
 */
#include "units/UnitPanelServices.h"

#include "nodes/GxNode.h"

namespace vorrak {

namespace {

UnitPanelServices* s_installed = nullptr;

}  // namespace

UnitPanelServices& UnitPanelServices::get() {
  static UnitPanelServices defaults;
  return s_installed ? *s_installed : defaults;
}

void UnitPanelServices::install(UnitPanelServices* services) { s_installed = services; }

}  // namespace vorrak
