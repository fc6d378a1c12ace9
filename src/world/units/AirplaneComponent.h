#ifndef VORRAK_UNITS_AIRPLANECOMPONENT_H
#define VORRAK_UNITS_AIRPLANECOMPONENT_H

#include "core/Component.h"
#include "core/Coordinate.h"
#include "map/Path.h"

namespace vorrak {

class HexMap;
class HexTile;
class Unit;

/// The rules side of an airplane ("airplane"): landed or flying, its fuel in turns of flight,
/// the nearest free landing tile of its side's supply bases, the must-return warning, and landing
/// and take-off as tasks (91 and 92, which reach it before the look follows).
class AirplaneComponent : public Component, public IAirplaneRange {
 public:
  /// No landing tile was found: the distance a search leaves.
  static constexpr int kNoLandingDistance = 500;

  /// Autoreleased, named "airplane" with id 0; null without a unit.
  static AirplaneComponent* create(Unit* unit);
  ~AirplaneComponent() override;

  /// Keeps the current map (retained) and registers for tasks 29, 58, 59, 60, 21, 91, 92, 4, 5.
  bool init(GameObject* owner, int id, const char* name) override;
  /// As init with id 0 and the name "airplane".
  bool init(Unit* unit);
  void handleTask(const TaskData& task) override;

  Unit* getUnit() const { return m_unit; }
  bool isLanded() const { return m_landed; }
  int getFuel() const { return m_fuel; }
  HexTile* getLandingTile() const { return m_landingTile; }
  int getLandingDistance() const { return m_landingDistance; }
  bool isWarned() const { return m_warned; }

  /// Fuel := the unit's current action points.
  void initFuel();
  /// The unit's current action points, which the fuel is compared with.
  int getUnitActionPoints() const;
  /// Landed: layer 7, priority 5; flying: layer 7, priority 7.
  void setLandedAtSpawn();
  void setFlyingAtSpawn();

  /// The nearest free landing tile of the side's supply bases, the first found on equal
  /// distances; kept as the landing tile. Without one the landing tile stays as it was, the
  /// distance becomes 500 and null is returned.
  HexTile* findLandingTile() override;
  /// The landing distance := the nearest free landing tile's distance + 1, or 501 without one.
  void refreshLandingDistance();
  int getFlightTurns() override { return m_fuel; }

  /// Once a landing tile was found: whether the nearest one lies at or beyond what the fuel
  /// alone still flies (distance − 2 ≥ fuel × maximum action points).
  bool mustReturn();
  /// Whether the nearest landing tile lies at or beyond fuel × maximum + current action points.
  bool cannotReachLanding();
  /// The owner's turn starts. A landed airplane refuels; a computer player's flying one takes
  /// its action points as fuel; a human player's flying one spends `spent`, is queued for
  /// destruction below 0 and warned when it cannot reach a landing tile or runs dry.
  void onTurnStart(int spent);
  /// Task 89 on the unit; warned.
  void warn();
  /// Not warned; task 89 while the unit is low on supplies, else task 90.
  void resetWarning();

  /// Task 5: the saved fuel and pose (`landed` 1 or 0), with its draw layer and the look's pose.
  /// A record without the pose (`landed` -1) lands it exactly when the saved tile is in the
  /// side's supply range.
  void restore(int fuel, const Coordinate& tile, int landed = -1);

 private:
  /// Calls `visit` with each free served tile of the side's supply bases, in registry and list
  /// order.
  template <typename Visitor>
  void forEachFreeLandingTile(Visitor visit) const;
  /// Task 89 when the airplane must return, else task 90 unless the unit is low on supplies.
  void warnWhenNeeded();
  void setLanded(bool landed);
  void executeOnUnit(int type);

  Unit* m_unit = nullptr;            ///< not retained
  HexMap* m_map = nullptr;           ///< retained
  HexTile* m_landingTile = nullptr;  ///< not retained
  int m_fuel = 1;
  int m_landingDistance = 0;
  bool m_landed = true;
  bool m_warned = false;
};

}  // namespace vorrak

#endif
