/*
 * Builds the battle's map helpers by passing each request on to the create function of a concrete
 * class, so a caller holding the MapServices interface needs none of those classes. Two makers
 * adapt their arguments on the way: the fog layer's colours are unpacked into bytes and swapped,
 * and the weather overlay gets its range and is started before it is returned.
 */
#include "map/BattleMapServices.h"

#include "abilities/AbilityProcHandlerComponent.h"
#include "map/BattleMapMarker.h"
#include "map/EffectOverlay.h"
#include "map/FogOfWarLayer.h"
#include "map/HexMap.h"
#include "map/MapEffectComponent.h"
#include "map/PathCostMarker.h"
#include "units/AuraDisplayComponent.h"

namespace vorrak {

namespace {

/// The scale the weather covers the window at.
constexpr float kWeatherScale = 0.3575f;

/// A theme colour (red in the low byte, alpha in the high one) as bytes.
gx::gxColor4B bytesOf(uint32_t colour) {
  // For example 0x80402010 gives red 0x10, green 0x20, blue 0x40 and alpha 0x80. The top byte
  // needs no mask, since shifting an unsigned 32-bit value by 24 leaves eight bits.
  return gx::gxc4b(static_cast<uint8_t>(colour & 0xff), static_cast<uint8_t>((colour >> 8) & 0xff),
                   static_cast<uint8_t>((colour >> 16) & 0xff), static_cast<uint8_t>(colour >> 24));
}

}  // namespace

BattleMapServices& BattleMapServices::shared() {
  static BattleMapServices services;
  return services;
}

MapObject* BattleMapServices::createFogLayer(HexMap* map, uint32_t firstColour, uint32_t secondColour) {
  // The layer takes the theme's second colour as its first.
  return FogOfWarLayer::create(map, bytesOf(secondColour), bytesOf(firstColour));
}

gx::GxNode* BattleMapServices::createWeatherOverlay(int kind, float minimumIntensity, float maximumIntensity) {
  EffectOverlay* overlay = EffectOverlay::create(kind);
  // A failed create is passed on as null, before the range and the start would use the overlay.
  if (!overlay) return nullptr;
  overlay->setIntensityRange(minimumIntensity, maximumIntensity);
  overlay->start(kWeatherScale);
  return overlay;
}

MapObject* BattleMapServices::createWayCostIndicator(const std::string& frameName) {
  return PathCostMarker::create(frameName);
}

MapObject* BattleMapServices::createAuraDisplay(Context* blackboard) { return AuraDisplayComponent::create(blackboard); }

Component* BattleMapServices::createProcHandler(HexMap* map) { return AbilityProcHandlerComponent::create(map); }

Component* BattleMapServices::createMapEffectComponent(HexMap* map) { return MapEffectComponent::create(map); }

MapObject* BattleMapServices::createMapMarker(const gx::GxRect& viewArea) { return BattleMapMarker::create(viewArea); }

}  // namespace vorrak
