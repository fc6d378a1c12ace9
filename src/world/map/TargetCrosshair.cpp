/*
 * Makes an invisible crosshair on its draw layer and switches its visibility as it enters and
 * leaves the running scene, after the base class's own handling.
 */
#include "map/TargetCrosshair.h"

namespace vorrak {

namespace {
constexpr int kCrosshairLayer = 6;
}

PlainCrosshair* PlainCrosshair::create() {
  auto* crosshair = new PlainCrosshair();
  crosshair->init(nullptr);
  crosshair->setVisible(false);
  crosshair->setMapLayer(kCrosshairLayer);
  return gx::gxAutorelease(crosshair);
}

void PlainCrosshair::onEnter() {
  MapObject::onEnter();
  setVisible(true);
}

void PlainCrosshair::onExit() {
  MapObject::onExit();
  setVisible(false);
}

}  // namespace vorrak
