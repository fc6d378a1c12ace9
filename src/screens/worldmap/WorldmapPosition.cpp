/*
 * Turns a path of tiles into a chain of actions that walks the marker from stop to stop. travelTo
 * and resumeTravel find the path; applyMovement builds the chain up to the next encounter or the
 * destination, and its callbacks come back through onStep, onStop and onEnd. m_visitedTiles ends
 * with the tile to walk on from, and m_nextStop names where the chain ends. After an encounter, a
 * closed popup leads through continueTravel into applyMovement again, which builds the next
 * stretch of the same path.
 */
#include "worldmap/WorldmapPosition.h"

#include <algorithm>
#include <iterator>

#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "abilities/AbilityMessages.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"
#include "solvane/gx/LambdaAction.h"
#include "worldmap/GeneratedMapDataCache.h"
#include "worldmap/Location.h"
#include "worldmap/Pathfinder.h"
#include "worldmap/RandomEncounterPlacement.h"
#include "worldmap/WorldTileMap.h"

namespace vorrak {

namespace {

void dispatchPositionMessage(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

std::string locationName(const Location* location) { return location ? location->getId() : std::string(); }

/// Each inner point becomes the midpoint of its smoothed predecessor and its successor.
std::vector<gx::GxPoint> smoothPoints(std::vector<gx::GxPoint> points) {
  // The first and last points stay put. As each midpoint uses the already smoothed predecessor, x
  // values 0, 4, 4, 8 become 0, 2, 5, 8. Writing i + 1 < size() instead of i < size() - 1 keeps an
  // empty list from wrapping around.
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    points[i] = gx::GxPoint((points[i - 1].x + points[i + 1].x) / 2, (points[i - 1].y + points[i + 1].y) / 2);
  }
  return points;
}

}  // namespace

WorldmapPosition* WorldmapPosition::create(const Coordinate& start, WorldTileMap* tileMap) {
  auto* position = new WorldmapPosition(start, tileMap);
  return gx::gxCreated(position, position->init());
}

WorldmapPosition::~WorldmapPosition() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // Gives back the reference that applyMovement retained; null when no moves are held.
  if (m_runningMoves) m_runningMoves->release();
}

bool WorldmapPosition::init() {
  if (!gx::GxNode::init()) return false;
  if (m_tileMap) setPosition(m_tileMap->getTileCenter(m_tile));
  return true;
}

void WorldmapPosition::onEnter() {
  gx::GxNode::onEnter();
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgLocationPopupClosed, 0);
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgWorldMapMovesEnabled, 0);
}

void WorldmapPosition::onExit() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  gx::GxNode::onExit();
}

void WorldmapPosition::handleEvent(const Message& message) {
  if (const auto* closed = messageAs(message, kMsgLocationPopupClosed)) {
    // Only a false value walks on; a true one leaves the journey where it stands.
    if (!closed->getValue()) continueTravel();
  } else if (const auto* moves = messageAs(message, kMsgWorldMapMovesEnabled)) {
    if (moves->getValue()) {
      resumeSchedulerAndActions();
    } else {
      // Pausing keeps the chain and m_runningMoves, so isMoving() stays true and continueTravel
      // starts nothing meanwhile.
      pauseSchedulerAndActions();
    }
  }
}

bool WorldmapPosition::travelTo(Location* destination, bool fast, bool keepEncounters) {
  // m_path stays set through the stops on the way until onEnd, so a journey halted at an encounter
  // also turns a new destination down.
  if (!destination || destination == m_destination || m_path) return true;
  Pathfinder pathfinder;
  worldmap::Path::Handle path(m_tileMap ? pathfinder.findPath(*m_tileMap, m_tile, destination->getTile()) : nullptr);
  // Checked before anything is stored: an unreachable destination leaves the marker's state as it
  // was.
  if (!path) return true;
  m_destination = destination;
  // Integer division: 7 nodes give 0 encounters, 8 give 1, 16 give 2, and 40 give 5, cut to 2.
  if (!keepEncounters) m_encountersLeft = std::min(static_cast<int>(path->getNodeCount() / 8), 2);
  // Makes the path current. The local handle still holds it for the two messages below, which
  // carry a raw pointer.
  applyMovement(path, fast);
  dispatchPositionMessage(CustomValuesMessage<worldmap::Path*, Coordinate>(kMsgPathTileVisited, path.get(), m_tile));
  dispatchPositionMessage(CustomValuesMessage<worldmap::Path*, Coordinate>(kMsgJourneyMoved, path.get(), m_tile));
  return true;
}

void WorldmapPosition::stopMoves() {
  if (!m_runningMoves) return;
  // Stopped callbacks no longer run, so m_tile keeps the value of the last finished step even if
  // the marker stands between two tiles.
  stopAction(m_runningMoves);
  m_runningMoves->release();
  m_runningMoves = nullptr;
}

std::vector<Coordinate> WorldmapPosition::blockingTiles() const {
  std::vector<Coordinate> tiles;
  if (!m_locations) return tiles;
  for (const Location* location : *m_locations) {
    if (location && location->getVisibility() != Location::kVisibilityInvisible) tiles.push_back(location->getTile());
  }
  return tiles;
}

void WorldmapPosition::applyMovement(const worldmap::Path::Handle& given, bool fast) {
  // A null path, or the current one, skips this block and walks on along m_path.
  if (given && given != m_path) {
    if (m_path) {
      // The marker's tile becomes the place to start from on the new path: the loop below skips
      // nodes up to and including it.
      m_visitedTiles.push_back(m_tile);
      stopMoves();
      m_path.reset();
    }
    m_path = given;
  }
  // A copy of the handle, also captured by the step callbacks, keeps the nodes alive while they
  // are walked, even if m_path is reset.
  const worldmap::Path::Handle path = m_path;
  if (!path || !m_tileMap) return;
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setRouteLocationId(locationName(m_destination));
  profile->setCurrentLocationId(locationName(m_origin));
  // Encounters stay in the path's nodes, so a path that has one is not filled again when the walk
  // resumes after a stop. The difficulty comes from the destination, hence the check for it.
  if (!fast && !path->hasEncounter() && m_destination) {
    placeRandomEncounters(*path, m_destination->computeEncounterDifficulty(), m_encountersLeft, blockingTiles());
  }

  std::vector<gx::GxPoint> points;
  // Nodes are stored from the destination to the start, so the reverse walk gives travel order.
  // The loop below runs the same way, which makes points[index] belong to its node.
  for (auto node = path->getNodes().rbegin(); node != path->getNodes().rend(); ++node) {
    points.push_back(m_tileMap->getTileCenter(node->tile()));
  }
  points = smoothPoints(std::move(points));

  const float seconds = fast ? kFastStepSeconds : kStepSeconds;
  std::vector<gx::GxFiniteTimeAction*> moves;
  // With no visited tile the walk takes in the first node. Otherwise it begins after the last
  // visited one: on A B C D with C visited last, only a move to D is built. That tile must lie on
  // the path, or no move is built at all.
  bool started = m_visitedTiles.empty();
  size_t index = 0;
  for (auto node = path->getNodes().rbegin(); node != path->getNodes().rend(); ++node, ++index) {
    if (!started) {
      started = node->tile() == m_visitedTiles.back();
      continue;
    }
    moves.push_back(gx::GxMoveTo::create(seconds, m_tileMap->getMarkerPosition(node->tile())));
    // Runs after its move, so m_tile changes only once the marker has arrived.
    moves.push_back(solvane::LambdaAction::create([this, path] { onStep(path); }));
    if (node->hasEncounter()) {
      // The layer makes the encounter's location and names it the next stop.
      dispatchPositionMessage(EncounterAheadMessage(kMsgCreateEncounterLocation, node->tile(), node->encounter,
                                                    points[index]));
      // The chain ends at the first encounter ahead. The nodes behind it get their moves when
      // continueTravel calls this method again, and the encounter's own tile is skipped then as
      // visited.
      break;
    }
  }
  // Must come after the dispatch above, during which the encounter's location is set as the next
  // stop. Without an encounter the destination itself is the stop.
  if (!m_nextStop) m_nextStop = m_destination;
  moves.push_back(solvane::LambdaAction::create([this, fast] { onStop(fast); }));
  if (m_nextStop == m_destination) moves.push_back(solvane::LambdaAction::create([this, fast] { onEnd(fast); }));
  if (fast) {
    // Copied now because onStop clears m_nextStop before this last callback runs.
    Location* stop = m_nextStop;
    moves.push_back(solvane::LambdaAction::create([stop] {
      if (stop) Location::startMap(stop->getLocationData(), stop);
    }));
  }
  // The list is never empty here, since the onStop callback was added in any case. Pairs are
  // nested to the left: a, b, c becomes ((a, b), c).
  gx::GxFiniteTimeAction* sequence = moves.front();
  for (size_t i = 1; i < moves.size(); ++i) sequence = gx::GxSequence::createWithTwoActions(sequence, moves[i]);
  // The old chain has to end before the new one takes its place in m_runningMoves, or its
  // reference would be lost and two chains would move the marker.
  stopMoves();
  m_runningMoves = sequence;
  m_runningMoves->retain();
  runAction(sequence);
}

void WorldmapPosition::onStep(const worldmap::Path::Handle& path) {
  const worldmap::Path::Nodes& nodes = path->getNodes();
  if (nodes.empty()) return;
  // Walking from the start (the back); the node after the marker's lies toward the front.
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
    if (node->tile() != m_tile) continue;
    auto next = std::next(node);
    // On the destination's node there is nothing further, so the tile stays and no message goes
    // out.
    if (next == nodes.rend()) return;
    m_tile = next->tile();
    dispatchPositionMessage(CoordinateMessage(kMsgWorldMapCoordinate, m_tile));
    return;
  }
  // The marker's tile is not on this path, so it is put on the path's start.
  m_tile = nodes.back().tile();
  dispatchPositionMessage(CoordinateMessage(kMsgWorldMapCoordinate, m_tile));
}

void WorldmapPosition::onStop(bool fast) {
  Location* stop = m_nextStop;
  if (!stop) return;
  // A stop ends the running moves; only the destination's end callback follows.
  if (m_runningMoves && stop != m_destination) {
    m_runningMoves->release();
    m_runningMoves = nullptr;
  }
  // applyMovement takes up the walk after this tile.
  m_visitedTiles.push_back(stop->getTile());
  if (m_tileMap) setPosition(m_tileMap->getTileCenter(stop->getTile()));
  stop->resetSelection();
  // During this dispatch getNextStop() still gives this stop and getLastReached() the one before
  // it.
  dispatchPositionMessage(CustomValuesMessage<Location*, bool>(kMsgLocationReached, stop, fast));
  m_lastReached = stop;
  m_nextStop = nullptr;
}

void WorldmapPosition::onEnd(bool fast) {
  if (m_runningMoves) {
    m_runningMoves->release();
    m_runningMoves = nullptr;
  }
  // Both must go before another journey: a remaining path would make travelTo return at once, and
  // old tiles would make applyMovement skip nodes.
  m_visitedTiles.clear();
  m_path.reset();
  Location* destination = m_destination;
  PlayerProfile* profile = PlayerProfile::getInstance();
  profile->setCurrentLocationId(locationName(destination));
  // An empty route id marks that no journey is under way.
  profile->setRouteLocationId(std::string());
  dispatchPositionMessage(CustomValuesMessage<Location*, bool>(kMsgDestinationChosen, destination, fast));
  m_origin = m_lastReached = destination;
  m_destination = nullptr;
}

// The path runs from the origin, not from the marker, so it is the whole journey again; the part
// already walked is skipped through m_visitedTiles. Without a destination the origin is the
// target.
void WorldmapPosition::resumeTravel(Location* origin, Location* destination, int encounterId, int difficultyIndex) {
  Location* target = destination ? destination : origin;
  if (!target || !m_tileMap) return;
  m_destination = target;
  m_origin = origin;
  Pathfinder pathfinder;
  m_path.reset(pathfinder.findPath(*m_tileMap, origin ? origin->getTile() : m_tile, target->getTile()));
  if (!m_path) return;
  // On a path A B C D with the marker on B, this leaves the moves to C and D. After an encounter
  // started here, continueTravel relies on the same entry.
  m_visitedTiles.push_back(m_tile);
  dispatchPositionMessage(CustomValuesMessage<worldmap::Path*, Coordinate>(kMsgPathTileVisited, m_path.get(), m_tile));
  if (encounterId == -1) {
    const worldmap::Path::Handle path = m_path;
    applyMovement(path, false);
    dispatchPositionMessage(CustomValuesMessage<worldmap::Path*, Coordinate>(kMsgJourneyMoved, path.get(), m_tile));
    dispatchPositionMessage(CustomValueMessage<Location*>(kMsgJourneyContinues, destination));
    return;
  }
  if (GeneratedMapData::Handle encounter = GeneratedMapDataCache::getEncounterForID(encounterId)) {
    // The difficulty computed from the target goes into the encounter entry, while difficultyIndex
    // is set on the stop itself.
    startEncounterHere({encounter, target->computeEncounterDifficulty()}, difficultyIndex);
  }
}

void WorldmapPosition::startEncounterHere(const worldmap::PathNode::EncounterEntry& entry, int difficultyIndex) {
  const gx::GxPoint point = m_tileMap ? m_tileMap->getMarkerPosition(m_tile) : getPosition();
  dispatchPositionMessage(EncounterAheadMessage(kMsgCreateEncounterLocation, m_tile, entry, point));
  // Set by a receiver during the dispatch above; if none did so, no battle starts.
  Location* stop = m_nextStop;
  if (!stop) return;
  stop->setDifficultyIndex(difficultyIndex);
  stop->resetSelection();
  // The message carries the stop itself, as m_nextStop is cleared just below.
  GameEventDispatcher::getInstance()->post(new CustomValueMessage<Location*>(kMsgStopReached, stop));
  m_lastReached = stop;
  m_nextStop = nullptr;
}

// With a null path applyMovement uses the current one, and returns without moves if there is none.
void WorldmapPosition::continueTravel() {
  // Moves still under way (a popup closed on the way) go on by themselves: walking the path
  // again would lead the marker back to the journey's last stop first.
  if (m_destination && !m_runningMoves) applyMovement(nullptr, false);
}

DataChunk* WorldmapPosition::toDataChunk() const {
  DataChunk* record = DataChunk::create(kWorldmapPositionChunk, 0);
  record->getOutputStream()->writeInt(m_encountersLeft);
  return record;
}

void WorldmapPosition::fromDataChunk(DataChunk* record) {
  if (!record || record->getType() != kWorldmapPositionChunk) return;
  DataChunkInputStream& in = *record->getInputStream();
  const int32_t value = in.readInt();
  // A failed read keeps the budget the marker already had.
  if (!in.hasFailed()) m_encountersLeft = value;
}

}  // namespace vorrak
