/*
 * Hands out HUD parts through one replaceable object, falling back to built-in defaults.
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

// Only the pointer is kept: install null before the services are destroyed.
void UnitPanelServices::install(UnitPanelServices* services) { s_installed = services; }

gx::GxNode* UnitPanelServices::createAbilityBar() { return gx::GxNode::create(); }

gx::GxNode* UnitPanelServices::createResourceGlobe(UnitBar* bar) { return gx::GxNode::create(); }

}  // namespace vorrak
