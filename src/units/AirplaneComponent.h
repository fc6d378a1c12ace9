#ifndef VORRAK_UNITS_AIRPLANECOMPONENT_H
#define VORRAK_UNITS_AIRPLANECOMPONENT_H

#include "core/Component.h"

namespace vorrak {

class Unit;

/// The rules side of an airplane ("airplane"): landed or flying, and its fuel in turns of flight.
class AirplaneComponent : public Component {
 public:
  /// Autoreleased; null without a unit.
  static AirplaneComponent* create(Unit* unit);
  using Component::init;
  bool init(Unit* unit);

  bool isLanded() const { return m_landed; }
  int getFuel() const { return m_fuel; }
  /// Fuel := the unit's current action points.
  void initFuel();
  /// The unit's current action points, which the fuel is compared with.
  int getUnitActionPoints() const;
  /// The owner's turn starts; `spent` turns of fuel go while flying. Fuel and landing rules come
  /// with the airplane's flight.
  void onTurnStart(int spent) {}
  /// Landed: layer 7, priority 5; flying: layer 7, priority 7.
  void setLandedAtSpawn();
  void setFlyingAtSpawn();

 private:
  Unit* m_unit = nullptr;  ///< not retained
  int m_fuel = 1;
  bool m_landed = true;
};

}  // namespace vorrak

#endif
