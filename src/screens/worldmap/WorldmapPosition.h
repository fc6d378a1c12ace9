#ifndef VORRAK_WORLDMAP_WORLDMAPPOSITION_H
#define VORRAK_WORLDMAP_WORLDMAPPOSITION_H

#include <vector>

#include "base/GxGeometry.h"
#include "core/Coordinate.h"
#include "core/CustomValueMessage.h"
#include "core/IGameEventReceiver.h"
#include "nodes/GxNode.h"
#include "worldmap/WorldmapPath.h"

namespace gx {
class GxAction;
}

namespace vorrak {

class DataChunk;
class Location;
class WorldTileMap;

/// Message 151: tile, encounter, screen point.
using EncounterAheadMessage = Custom3ValuesMessage<Coordinate, worldmap::PathNode::EncounterEntry, gx::GxPoint>;

/// The party's marker on the world map: its tile, the journey it walks tile by tile along an
/// A* path, the stops on the way (encounters placed before it sets off, then the destination)
/// and the encounter budget, which the save keeps (record 37).
class WorldmapPosition : public gx::GxNode, public IGameEventReceiver {
 public:
  /// Seconds a move to the next tile takes.
  static constexpr float kStepSeconds = 0.5f;
  static constexpr float kFastStepSeconds = 0.1f;

  /// Autoreleased; the tile map is not retained and must outlive the marker.
  static WorldmapPosition* create(const Coordinate& start, WorldTileMap* tileMap);
  WorldmapPosition(const Coordinate& start, WorldTileMap* tileMap) : m_tile(start), m_tileMap(tileMap) {}
  ~WorldmapPosition() override;

  /// Stands at the centre of the start tile.
  bool init() override;
  /// Hears 158 and 176 while in the scene.
  void onEnter() override;
  void onExit() override;
  void handleEvent(const Message& message) override;

  /// Sets off toward the destination (159, 160) unless it is already the destination or a
  /// path is current; a new journey's budget is min(node count / 8, 2) unless kept. Always true.
  bool travelTo(Location* destination, bool fast, bool keepEncounters);
  /// Builds and runs the moves along the path (null: the current one); a journey that is not
  /// fast gets its encounters first when it has none.
  void applyMovement(const worldmap::Path::Handle& path, bool fast);
  /// Takes up a journey saved before a battle or a restart: on the way (-1), or at the encounter
  /// of that id.
  void resumeTravel(Location* origin, Location* destination, int encounterId, int difficultyIndex);
  /// After a stop: walks the rest of the current path; moves under way are left to run.
  void continueTravel();
  /// 151 at the marker, then the stop the layer made of it begins its battle (155, posted).
  void startEncounterHere(const worldmap::PathNode::EncounterEntry& entry, int difficultyIndex);

  int getEncountersLeft() const { return m_encountersLeft; }
  void decrementEncountersLeft() { --m_encountersLeft; }
  void setPath(const worldmap::Path::Handle& path) { m_path = path; }
  const worldmap::Path::Handle& getPath() const { return m_path; }
  /// The layer makes the stop of an encounter ahead (151) the next stop.
  void setNextStop(Location* stop) { m_nextStop = stop; }
  /// The layer's locations; those that are not invisible keep encounters away. Not owned.
  void setLocationList(const std::vector<Location*>* locations) { m_locations = locations; }

  /// Record 37: the encounter budget.
  DataChunk* toDataChunk() const;
  void fromDataChunk(DataChunk* record);

  const Coordinate& getTile() const { return m_tile; }
  Location* getOrigin() const { return m_origin; }
  Location* getLastReached() const { return m_lastReached; }
  Location* getDestination() const { return m_destination; }
  Location* getNextStop() const { return m_nextStop; }
  const std::vector<Coordinate>& getVisitedTiles() const { return m_visitedTiles; }
  bool isMoving() const { return m_runningMoves != nullptr; }

 private:
  void onStep(const worldmap::Path::Handle& path);
  void onStop(bool fast);
  void onEnd(bool fast);
  void stopMoves();
  std::vector<Coordinate> blockingTiles() const;

  Coordinate m_tile;
  WorldTileMap* m_tileMap;            ///< not retained
  Location* m_origin = nullptr;       ///< not retained, as the other locations
  Location* m_lastReached = nullptr;
  Location* m_destination = nullptr;
  Location* m_nextStop = nullptr;
  gx::GxAction* m_runningMoves = nullptr;  ///< retained
  worldmap::Path::Handle m_path;
  std::vector<Coordinate> m_visitedTiles;
  int m_encountersLeft = 0;
  const std::vector<Location*>* m_locations = nullptr;
};

}  // namespace vorrak

#endif
