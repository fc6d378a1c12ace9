#ifndef VORRAK_CORE_CALCULATESIGHTRANGE_H
#define VORRAK_CORE_CALCULATESIGHTRANGE_H

#include "core/Component.h"

namespace gx {
class GxArray;
}

namespace vorrak {

class HexMap;
class HexTile;
class Player;
class Unit;

/// A unit's sight: the tiles it sees, kept in its blackboard under "unit.sightrange". The unit
/// observes each of them; while it belongs to the active player it also counts on their sight
/// counters (the fog of war) and marks them explored. Recomputed on the unit's sight tasks.
class CalculateSightRange : public Component {
 public:
  /// Autoreleased, id 1 and no name; null when the owner is not a unit. The caller adds it.
  static CalculateSightRange* create(Unit* unit);
  /// Releases the seen tiles and the map; the sight counters are left as they are.
  ~CalculateSightRange() override;

  /// Keeps the unit and the current map, registers for the sight tasks and stores the seen
  /// tiles under "unit.sightrange". False when the owner is not a unit.
  bool init(GameObject* owner, int id, const char* name) override;
  void handleTask(const TaskData& task) override;

  /// Drops the seen tiles, taking them off the sight counters when they were counted (unless
  /// `keepCounters`), then, unless `clearOnly` or the unit cannot see, collects the tiles in
  /// sight again.
  void recompute(bool keepCounters, bool clearOnly);

  gx::GxArray* getSeenTiles() const { return m_seenTiles; }
  /// Whether the seen tiles are on the sight counters.
  bool isCounted() const { return m_counted; }

 private:
  /// Appends the tile and observes it; for the active player also counts and explores it.
  void addTile(HexTile* tile, Player* activePlayer);
  bool isSeen(HexTile* tile) const;

  Unit* m_unit = nullptr;
  gx::GxArray* m_seenTiles = nullptr;  ///< retained
  HexMap* m_map = nullptr;             ///< retained
  bool m_counted = false;
};

/// Marks every tile within `depth` steps of the tile explored by the player, refreshing the fog
/// of those out of sight; at the last step only tiles not explored yet. Each tile is visited
/// once.
void exploreAround(HexMap* map, HexTile* tile, Player* player, int depth);

}  // namespace vorrak

#endif
