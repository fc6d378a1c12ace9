#ifndef VORRAK_BATTLE_HANDLENEWMAPSELECTION_H
#define VORRAK_BATTLE_HANDLENEWMAPSELECTION_H

#include "core/Component.h"
#include "core/Coordinate.h"

namespace vorrak {

class HexMap;
class Path;
class Unit;

/// Turns a unit's map taps into movement: the first tap on a tile inside a shown range previews
/// the path there and the action points it leaves, a second tap on that tile walks it. The
/// unit's selection passes the taps (task 34); selection, movement and the casting input reset
/// the preview (tasks 29, 30, 58, 49).
class HandleNewMapSelection : public Component {
 public:
  /// Autoreleased, or null when the owner is no unit.
  static HandleNewMapSelection* create(GameObject* owner, int id, const char* name);
  ~HandleNewMapSelection() override;

  /// Retains the current map; registers for tasks 34, 58, 30, 29 and 49 when the owner is a unit,
  /// else false.
  bool init(GameObject* owner, int id, const char* name) override;
  void dispose() override;
  void handleTask(const TaskData& task) override;

  /// Takes the last-tile mark (29) off the tile the player touched last; then remembers the tile
  /// at (col, row), unless both are 0. Nothing without a player.
  void setLastTile(int col, int row);
  /// Clears the path display, marks the unit's tile (5) and shows the path to (col, row), kept
  /// as the unit's "unit.path".
  void showPath(int col, int row);

  /// The tile whose path is previewed; (-1, -1) when none.
  const Coordinate& getPendingTarget() const { return m_pendingTarget; }

 private:
  void tileTapped(int col, int row);
  /// Drops the previewed path (task 49), or only takes its drawing away and keeps it (58).
  void dropPreview(bool keepPath);
  /// Message 21 for the pending target, if any, which is then forgotten.
  void forgetTarget();
  /// Messages 70 and 71: the action points now and those the path would leave.
  void announceCost(int type, const Path& path);

  Unit* m_unit = nullptr;
  Coordinate m_pendingTarget{-1, -1};
  HexMap* m_hexMap = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
