#ifndef VORRAK_MAP_MAPEFFECTCOMPONENT_H
#define VORRAK_MAP_MAPEFFECTCOMPONENT_H

#include <cstdint>
#include <string>

#include "core/Component.h"
#include "core/IGameEventReceiver.h"

namespace gx {
class GxNode;
}  // namespace gx

namespace vorrak {

class HexMap;
class MapObject;

/// The map's floating gain numbers: on message 221 a gold or rune gain from an object on the
/// map rises above that object as "+N" with its icon, fades and leaves after 3 s. Nothing is
/// shown while the battle's rule flag "GOLD" is set.
class MapEffectComponent : public Component, public IGameEventReceiver {
 public:
  /// How long each effect stays on the map.
  static constexpr float kEffectLifetime = 3.0f;
  /// The row's usual height above its object, and the headroom it keeps below the screen top.
  static constexpr float kDefaultOffset = 50.0f;
  static constexpr float kTopMargin = 45.0f;

  /// Autoreleased, listening for 221; null without a map.
  static MapEffectComponent* create(HexMap* map);
  ~MapEffectComponent() override;

  using Component::init;
  virtual bool init(HexMap* map);
  void handleEvent(const Message& message) override;

  /// Shows a gain of `kind` (1 gold, 2 runes; others show nothing) from the source object;
  /// returns the carrier added to the map, or null.
  MapObject* showGain(MapObject* source, int kind, uint64_t amount);
  /// The row's height above the carrier: 50, or lower so that it stays below the top of the
  /// visible screen, never below 0.
  static float rowOffset(gx::GxNode* carrier);

 private:
  HexMap* m_map = nullptr;  ///< the owner; not retained
};

}  // namespace vorrak

#endif
