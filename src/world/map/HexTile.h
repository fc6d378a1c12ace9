#ifndef VORRAK_MAP_HEXTILE_H
#define VORRAK_MAP_HEXTILE_H

#include <cstdint>
#include <set>
#include <vector>

#include "core/MapObject.h"

namespace vorrak {

class DataChunkInputStream;
class DataChunkOutputStream;
class GameObject;
class HexMap;
class IFogCell;
class InteractableObject;
class Player;
class Unit;

/// The highlight kinds a tile knows; any other kind is accepted and ignored.
enum TileHighlight : int {
  kHighlightStepMarker = 0,  ///< shows the movement-step marker; removing it does nothing
  kHighlightMoveTarget = 1,
  kHighlightPathStep = 2,
  kHighlightPathDestination = 4,
  kHighlightUnit = 5,
  kHighlightRange = 6,
  kHighlightSelector = 8,
  kHighlightMoveTarget24 = 24,
  kHighlightMoveTarget25 = 25,
  kHighlightMoveTarget26 = 26,
};

/// One cell of the battle map: its tile type, the units on it and the units that see it, its
/// sight counter and fog, the players that explored it, its selection overlays and its answer
/// to the path finder. Main thread only; the computer player's worker reads it while the main
/// thread waits.
class HexTile : public MapObject {
 public:
  /// Autoreleased, or null. The tile belongs to the current map; width and height are the map's
  /// tile size in points. A tile type outside the tile-type table becomes 0.
  static HexTile* create(int tileType, int column, int row, float width, float height);
  ~HexTile() override;

  using MapObject::init;
  bool init(int tileType, int column, int row, float width, float height);

  /// A value of the level the tile keeps for others; -1 until set.
  void setLevelTag(int tag) { m_levelTag = tag; }
  int getLevelTag() const { return m_levelTag; }
  int getTileTypeIndex() const { return m_tileType; }
  /// A type outside the tile-type table becomes 0.
  void setTileType(int tileType);
  /// Back to the type the tile was created with.
  void resetTileType() { setTileType(m_defaultTileType); }
  int getDefaultTileType() const { return m_defaultTileType; }

  /// Directions above 5 wrap around; a negative one gives (-1, -1), outside every map.
  static Coordinate neighbourCoordinate(int column, int row, int direction);
  /// That neighbour on the current map, or null.
  static HexTile* neighbourTile(int column, int row, int direction);
  HexTile* getNeighbour(int direction);
  /// 0..5, or -1 when the tile is not adjacent (or null).
  int getDirectionTo(HexTile* other);
  /// The existing neighbours in direction order.
  std::vector<HexTile*> getNeighbours();

  /// A unit's own cost for the tile type; without a unit the type's cost (-1: impassable).
  int getWayCost(Unit* unit);
  /// Added to the sight range of units standing here.
  int getSightModifier();
  bool blocksSightInMode1();
  bool blocksSightInMode0();
  /// Tested on the viewer's tile.
  bool seesOverBlockers();
  bool isSupplySource();
  /// A supply source covered by a supplying unit of the unit's player.
  bool isInSupplyRange(Unit* unit);

  /// Units on the tile, without repeats; not retained. In order of arrival, except that a living
  /// unit goes before the bodies of the fallen that lie here.
  void addUnit(Unit* unit);
  void removeUnit(Unit* unit);
  /// The first unit, or null.
  Unit* getUnit() const { return m_units.empty() ? nullptr : m_units.front(); }
  bool hasUnits() const { return !m_units.empty(); }
  bool hasUnit(Unit* unit) const;
  const std::vector<Unit*>& getUnits() const { return m_units; }
  /// A unit stands here or an interactable object covers the tile. On a thread with an
  /// ObjectTilesScope the objects' tiles are the scope's, not the script host's live list.
  bool isOccupied();
  /// The tiles the script host's objects cover now (main thread).
  static std::set<Coordinate> collectObjectTiles();
  /// While it lives, isOccupied on this thread takes the objects' tiles from `tiles`. The host's
  /// object list belongs to the main thread, which adds and drops objects while a planning step
  /// on a worker asks about tiles; the step reads the tiles as they were when it began.
  class ObjectTilesScope {
   public:
    explicit ObjectTilesScope(const std::set<Coordinate>* tiles);
    ~ObjectTilesScope();
    ObjectTilesScope(const ObjectTilesScope&) = delete;
    ObjectTilesScope& operator=(const ObjectTilesScope&) = delete;

   private:
    const std::set<Coordinate>* m_previous;
  };
  /// The interactable objects whose tile is this one, in registration order.
  std::vector<InteractableObject*> findInteractablesOnTile();

  /// Units whose sight covers the tile, without repeats; not retained. Each real change
  /// dispatches kMsgObjectLeftTile (188) with `present`.
  void setSpotter(Unit* unit, bool present);
  bool isSpottedBy(Unit* unit) const;
  bool isSpottedByPlayer(Player* player) const;
  const std::vector<Unit*>& getSpotters() const { return m_spotters; }

  /// See TileHighlight. Nothing happens while no player can be found.
  void addHighlight(int kind);
  void removeHighlight(int kind);
  /// Fades both overlays out; `hideWayCost` also hides the map's way-cost indicator and
  /// `clearFlags` clears the move-target and range flags.
  void hideSelection(bool clearFlags, bool hideWayCost);
  bool isMoveTarget() const { return m_moveTarget; }
  bool isRangeMarked() const { return m_rangeMarked; }
  /// The cost of the shown path up to this tile; read by the destination highlight.
  void setPathCost(int cost) { m_pathCost = cost; }
  int getPathCost() const { return m_pathCost; }
  /// Marks the step on which an airplane's range ends.
  void setRangeLimitMark(bool mark) { m_rangeLimitMark = mark; }
  bool isRangeLimitMark() const { return m_rangeLimitMark; }
  /// The selection ring (highlights 4, 5, 8) and the movement-step marker (0, 2); retained.
  MapObject* getSelector() const { return m_selector; }
  MapObject* getMovementStep() const { return m_movementStep; }

  /// Counts a sight source in or out (`decrease`). True when the tile turned hidden (1 → 0) or
  /// seen (0 → 1); then the fog cell and the units on the tile follow: `animated` fades units
  /// over 0.3 s and hides the selector at once.
  bool changeVisibility(bool decrease, bool animated);
  /// Sight counter 0 or less.
  bool isHidden() const { return m_sightCounter <= 0; }
  int getSightCounter() const { return m_sightCounter; }
  /// Hidden with no spotters, fog and units updated; used before all sight is rebuilt.
  void resetSight();
  /// 2 seen, 1 explored by the player, 0 unknown.
  int getVisibilityState(Player* player);
  /// The player's bit is its index in "player.list"; a player not listed, or null, uses bit 31.
  void setExploredBy(Player* player, bool explored);
  /// False for null.
  bool isExploredBy(Player* player);
  uint32_t getExploredMask() const { return m_exploredMask; }
  /// Re-applies the fog of a hidden tile for the active player.
  void refreshFog();
  /// Not owned; given by the fog layer before the first sight change.
  void setFogTile(IFogCell* cell) { m_fogTile = cell; }
  IFogCell* getFogTile() const { return m_fogTile; }

  /// Whether the path source may stand on or pass this tile (`flags` are the path finder's
  /// search flags). Source is the path finder's source: getTilePosition(), getWayCost(HexTile*),
  /// getFootprintAt(Coordinate), getPlacementCandidates(x, y, dx, dy), getFootprintOffsets(),
  /// getPlayer(), getObject().
  template <class Source>
  bool isPassable(Source* source, HexTile* from, bool checkFootprint, int flags);
  /// The anchors of the source's placements that cover this tile and fit, one per footprint
  /// offset that fits, in offset order.
  template <class Source>
  std::vector<Coordinate> getFittingAnchors(Source* source);
  /// Whether getFittingAnchors would find any.
  template <class Source>
  bool hasFittingAnchor(Source* source);

  /// Explored mask (int32), then tile type (int16).
  void save(DataChunkOutputStream& out);
  /// Reads the record; the tile type changes only when it differs. False when the stored type
  /// is not in the tile-type table (the tile then takes type 0).
  bool load(DataChunkInputStream& in, int version);

  HexMap* getMap() const { return m_map; }
  /// Also makes the path finder's tile grids stale: a tile that moves changes them.
  void updateOccupiedTiles() override;

 private:
  /// Shows or hides an overlay with the animated fade, or at once.
  void showNode(MapObject* node, bool instant);
  void hideNode(MapObject* node, bool instant);
  void removeNode(MapObject* node);
  /// The fog of a hidden tile: explored by the active player, not clear.
  void applyHiddenFog();
  /// Hides the units that no seen tile holds any more; shows every unit on the tile.
  void hideUnitsInFog(float duration);
  void showUnits(float duration);
  /// Highlight 4: the selector, and the way cost in action points when the path costs more
  /// than the selected unit's movement left.
  void showDestination();

  // The unit questions of the passability decision.
  bool hasBlockingUnit(bool concealedPass) const;
  bool isFirstUnit(GameObject* object) const;
  bool isFirstUnitDead() const;
  bool isFirstUnitSeenThrough() const;
  bool doesFirstUnitStop(Player* player) const;
  bool areNeighboursSeen();
  /// Whether the source's placement for the footprint offset covers this tile and fits; its
  /// anchor goes to `anchor`.
  template <class Source>
  bool fitsAt(Source* source, const Coordinate& offset, Coordinate* anchor);
  /// The tile at the position on the tile's map, or null.
  HexTile* tileAt(const Coordinate& position) const;

  int m_tileType = 0;
  int m_levelTag = -1;
  MapObject* m_movementStep = nullptr;  ///< retained
  MapObject* m_selector = nullptr;      ///< retained
  bool m_moveTarget = false;
  bool m_rangeMarked = false;
  int m_sightCounter = 0;
  uint32_t m_exploredMask = 0;
  bool m_rangeLimitMark = false;
  int m_pathCost = 0;
  int m_defaultTileType = 0;
  std::vector<Unit*> m_units;
  std::vector<Unit*> m_spotters;
  HexMap* m_map = nullptr;
  IFogCell* m_fogTile = nullptr;
};

}  // namespace vorrak

#include "map/HexTilePassability.h"

#endif
