#ifndef VORRAK_UNITS_UNITMOVEMENT_H
#define VORRAK_UNITS_UNITMOVEMENT_H

#include <memory>

#include "core/Component.h"
#include "core/Coordinate.h"
#include "core/IGameEventReceiver.h"

namespace gx {
class GxArray;
}

namespace vorrak {

class HexMap;
class HexTile;
class Path;
class Unit;

/// The component that walks a unit over the battle map: it shows the tiles the unit can reach
/// with its movement and action points ("movement.range", "movement.ranges"), and walks the path
/// under "unit.path" one animated step per tile, paying each tile's way cost, until the path
/// ends, the way is blocked, a stop is asked for (task 61) or the unit runs out of mana.
/// Buildings have none.
class UnitMovement : public Component, public IGameEventReceiver {
 public:
  /// Why a move ended; -1 while walking.
  enum StopReason { kWalking = -1, kPathCompleted = 0, kBlocked = 1, kOutOfMana = 3, kFuelRangeEdge = 4 };

  /// Autoreleased; null unless the owner is a unit.
  static UnitMovement* create(GameObject* owner, int id, const char* name);
  ~UnitMovement() override;

  /// Retains the current map; registers for tasks 78, 61, 57, 27, 29, 30, 123 and message 72.
  bool init(GameObject* owner, int id, const char* name) override;
  /// Releases the map, leaves the bus and drops the path.
  void dispose() override;
  void handleTask(const TaskData& task) override;
  /// A change of the selected unit's movement points (72) shows its ranges again.
  void handleEvent(const Message& message) override;

  /// Stores the near range, and the full range when action points buy more, on the unit.
  void computeRanges();
  /// Computes the ranges, highlights their tiles and draws their borders; nothing without
  /// action or movement points.
  void showRanges();
  /// The tiles the unit reaches for the budget in movement points; empty when it cannot move.
  gx::GxArray* collectReachableTiles(int budget);
  /// Whether task 57 may start a move along "unit.path"; warns an airplane at its range limit.
  bool canMoveAlongPath();

  bool isMoving() const { return m_moving; }
  int getStopReason() const { return m_stopReason; }
  HexTile* getCurrentTile() const { return m_currentTile; }
  const std::shared_ptr<Path>& getPath() const { return m_path; }
  /// The free tile a warned airplane's range display chose to fly to.
  const Coordinate& getAirplaneTarget() const { return m_airplaneTarget; }

 private:
  void showAirplaneRange(gx::GxArray* tiles);
  void sendAirplaneTarget(float elapsed);
  void startMove(bool interruptible);
  void makeStep(HexTile* tile, bool stretchStart, bool firstStep);
  /// Takes the way cost from the movement points, first buying some with an action point when
  /// they do not cover it.
  void pay(int cost);
  void arrive();
  void decideStop(HexTile* next);
  bool mayPass(int step);
  void endMove();
  void finishNow();
  void finishAtOnce();
  void playPreMoveMove();

  Unit* m_unit = nullptr;   ///< not retained
  HexMap* m_map = nullptr;  ///< retained
  std::shared_ptr<Path> m_path;
  HexTile* m_currentTile = nullptr;
  int m_stopReason = kWalking;
  bool m_interruptible = true;
  bool m_stopRequested = false;
  int m_direction = -1;
  int m_previousDirection = -1;
  int m_stretchDirection = -1;  ///< the direction the pre-move animation turns to
  bool m_turning = false;
  bool m_finishing = false;
  bool m_moving = false;
  Coordinate m_airplaneTarget{-1, -1};
};

}  // namespace vorrak

#endif
