/*
 * Gives the HUD one access point to replaceable services, with a built-in default object when none
 * is installed.
 */
#include "hud/HudServices.h"

#include "ui/MenuButtonCosts.h"

namespace vorrak {

namespace {
HudServices* s_installed = nullptr;
}  // namespace

HudServices& HudServices::get() {
  static HudServices defaults;
  return s_installed ? *s_installed : defaults;
}

// Only the pointer is kept, so the object must stay alive until another one or null is installed.
void HudServices::install(HudServices* services) { s_installed = services; }

gx::GxNode* HudServices::createReviveItem(std::function<void()> onBuy, std::function<void()> onClose, int price,
                                          MenuButton** button) {
  MenuButtonCosts* item = MenuButtonCosts::create(price, [onBuy](MenuButton*) {
    if (onBuy) onBuy();
  });
  if (button) *button = item;
  return item;
}

}  // namespace vorrak
