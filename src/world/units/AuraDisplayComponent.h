#ifndef VORRAK_UNITS_AURADISPLAYCOMPONENT_H
#define VORRAK_UNITS_AURADISPLAYCOMPONENT_H

#include "base/GxSharedPtr.h"
#include "core/MapObject.h"

namespace spine {
class GxSpineSkeletonData;
}

namespace vorrak {

class HexMap;
class Unit;

/// The map object, one per map at the map origin on draw layer 3, that plays the coloured rings
/// of auras around their bearers: a unit's own at once when it gets a new aura-carrying buff,
/// and everyone's as a wave from the top right to the bottom left of the map after 10 s in which
/// no unit moved or got such a buff, then every 10 s.
class AuraDisplayComponent : public MapObject {
 public:
  /// Seconds without movement or new auras before a wave.
  static constexpr float kIdleSeconds = 10.0f;

  /// Autoreleased; null when init fails. Loads "effects/aura.json" (may be missing: no rings).
  static AuraDisplayComponent* create(Context* context);
  /// Leaves the dispatcher and stops its update.
  ~AuraDisplayComponent() override;

  using MapObject::init;
  /// Keeps the current map, takes layer 3, listens for 42, 43, 44 and 132 and schedules its update.
  bool init(Context* context) override;
  /// The rings of every player's units, each after its sweep delay; nothing without the ring
  /// skeleton (tried again next frame).
  virtual void showAllAuras();
  /// One ring per aura with a colour of each of the unit's effects, after the unit's sweep delay
  /// or at once.
  virtual void showUnitAuras(Unit* unit, bool immediately);

  void handleEvent(const Message& message) override;
  /// Counts down; at 0 plays a wave.
  void update(float dt) override;

  /// (W - x) / 10 + (H - y) / 20 seconds for the unit's tile (x, y) on a W x H map.
  float getSweepDelay(Unit* unit) const;
  float getCountdown() const { return m_countdown; }
  spine::GxSpineSkeletonData* getRingSkeleton() const { return m_ringSkeleton.get(); }

 private:
  HexMap* m_map = nullptr;  ///< not retained
  gx::gx_shared_ptr<spine::GxSpineSkeletonData> m_ringSkeleton;
  float m_countdown = kIdleSeconds;
};

}  // namespace vorrak

#endif
