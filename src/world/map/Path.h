#ifndef VORRAK_CORE_PATH_H
#define VORRAK_CORE_PATH_H

#include <memory>
#include <vector>

#include "core/Coordinate.h"
#include "core/ServiceSlot.h"

namespace vorrak {

class GameObject;
class HexMap;
class HexTile;
class Unit;

/// Path highlight kinds on tiles.
enum PathHighlight : int {
  kPathHighlightStep = 2,             ///< footprint of a step on the way
  kPathHighlightDestinationArea = 3,  ///< the destination's footprint but its own tile
  kPathHighlightDestination = 4,      ///< the destination tile of a path to a free tile
};

/// What the turn-back rule of airplane paths asks of an airplane's component.
class IAirplaneRange {
 public:
  virtual ~IAirplaneRange() = default;
  /// The nearest free landing tile of an own carrier, or null.
  virtual HexTile* findLandingTile() = 0;
  /// The turns of flight left.
  virtual int getFlightTurns() = 0;
};

/// Puts the marks of paths, ranges and taps on the map's tiles: the tiles' own highlights unless
/// a test listens in.
class PathMarks : public ServiceSlot<PathMarks> {
 public:
  virtual ~PathMarks() = default;
  virtual void addHighlight(HexTile* tile, int kind);
  virtual void removeHighlight(HexTile* tile, int kind);
  /// Shows the path's cost on its destination and hands the unit's footprint offsets to the map's
  /// way-cost markers.
  virtual void markDestination(HexMap* map, HexTile* tile, int cost, const std::vector<Coordinate>& footprint);
};

/// The route a unit will walk over the battle map: the tiles from its first step to its
/// destination, their way cost and a cursor on the step being walked. Always held by a shared
/// pointer; the last holder destroys it, which removes its highlights. Tiles, map and unit are
/// not retained.
class Path {
 public:
  /// An empty, invalid path of the unit on the current map.
  static std::shared_ptr<Path> create(Unit* unit);
  /// The cheapest path from the unit's tile to the target (the tap handler passes flags 6);
  /// invalid and empty when there is none.
  static std::shared_ptr<Path> createTo(Unit* unit, int targetX, int targetY, int flags);
  ~Path();
  Path(const Path&) = delete;
  Path& operator=(const Path&) = delete;

  /// Appends the tile and returns its way cost for the unit; nothing, and 0, off the map.
  int addStep(int x, int y);

  int getCost() const { return m_cost; }
  bool isValid() const { return m_valid; }
  int getStepCount() const { return m_stepCount; }
  const std::vector<HexTile*>& getSteps() const { return m_steps; }
  int getCurrentIndex() const { return m_current; }
  bool isShown() const { return m_shown; }
  Unit* getUnit() const { return m_unit; }

  /// Steps not walked yet; never below 0.
  int getRemainingLength() const;
  /// The step being walked, or null past the end.
  HexTile* getCurrentStep() const;
  /// The entry of the step being walked, or null past the end.
  HexTile* const* getCurrentStepRef() const;
  /// The step k ahead of the current one, or null beyond the path.
  HexTile* getStepAhead(int k) const;
  /// Whether the last step's tile holds a unit; false for an empty path.
  bool endsOnOccupiedTile() const;
  /// Moves the cursor on, taking the highlight off the step left behind.
  void advance();

  /// Highlights the steps from the current one: kind 2 on the way, and at a free destination
  /// kind 4 on its tile, kind 3 on the rest of the footprint and the cost label.
  void show();
  void hide();
  /// Takes the highlight of one step off; nothing for null.
  void unhighlightStep(HexTile* tile, bool isLast);

 private:
  Path(Unit* unit, HexMap* map) : m_unit(unit), m_map(map) {}
  /// The unit's footprint standing on the tile, without tiles off the map.
  std::vector<HexTile*> footprintAt(HexTile* tile) const;
  void clearSteps();
  /// Marks the step where an airplane of a human player must turn back.
  void markTurnBack();

  Unit* m_unit;
  int m_cost = 0;
  int m_stepCount = 0;
  bool m_valid = false;
  std::vector<HexTile*> m_steps;
  bool m_shown = false;
  bool m_targetOccupied = false;
  int m_current = 0;
  HexMap* m_map;
};

/// The path kept under "unit.path" in the object's blackboard, or null.
std::shared_ptr<Path> getUnitPath(GameObject* object);

}  // namespace vorrak

#endif
