// Where things appear on the map: spawned units, loot drops, named positions and objects.
#include <algorithm>
#include <numeric>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "core/Blackboard.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/PathFinder.h"
#include "core/Player.h"
#include "core/RandomGenerator.h"
#include "data/LevelData.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapServices.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

// A unit called "guard_spawn" also answers to "guard" when the caller asks for the suffix.
constexpr const char* kSpawnSuffix = "_spawn";
constexpr int kLifeAlive = 1;
constexpr int kDropSearchDistance = 4;
/// The path finder's flag that lets non-blocking occupants be passed.
constexpr int kDropSearchFlags = 0x8;
// Half the worth of one step of distance, so closeness to a human unit decides only between tiles
// equally far away.
constexpr int kNearHumanBonus = 5;

// Looks at the surrounding tiles, not at the tile itself. Units without a player do not count as
// human.
bool nextToHumanUnit(HexTile* tile) {
  for (HexTile* neighbour : tile->getNeighbours()) {
    if (!neighbour) continue;
    for (Unit* unit : neighbour->getUnits()) {
      if (unit && unit->getPlayer() && !unit->getPlayer()->isAi()) return true;
    }
  }
  return false;
}

}  // namespace

// Living units come first, in player order, followed by the interactable objects. The suffix
// applies to units alone, and a missing player list still lets the objects be found.
std::vector<MapObject*> HexMap::findMapObjectsByName(const std::string& name, bool withSpawnSuffix) {
  std::vector<MapObject*> found;
  gx::GxArray* players = Player::getPlayerList(Utility::getBlackboard());
  for (unsigned int i = 0; players && i < players->count(); ++i) {
    auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
    if (!player) continue;
    for (Unit* unit : player->getUnitsCopy()) {
      if (!unit) continue;
      const std::string unitName = unit->getName();
      const bool named = unitName == name || (withSpawnSuffix && unitName == name + kSpawnSuffix);
      // A matching unit without a map representation is left out, so the units' part of the result
      // holds no null entries.
      if (named && unit->getLifeState() == kLifeAlive && unit->getMapRepresentation()) {
        found.push_back(unit->getMapRepresentation());
      }
    }
  }
  for (MapObject* object : MapServices::get().findInteractableObjects(name)) found.push_back(object);
  return found;
}

// The result points into the level's own point list, so it must not be kept beyond that list. Null
// means no level, no points, an unknown name or, for "random", a point without a tile.
const LevelPoint* HexMap::getNamedPosition(const std::string& name) {
  HexMap* current = getCurrent();
  LevelData* level = current ? current->getLevelData() : nullptr;
  if (!level || level->getPoints().empty()) {
    GXLOG("Error: getNamedPosition() : positionName=%s : namedPositions.size == 0", name.c_str());
    return nullptr;
  }
  const std::vector<LevelPoint>& points = level->getPoints();
  if (name == "random") {
    // Shuffled with the global generator, so a seeded battle repeats its choice.
    std::vector<size_t> order(points.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // A Fisher-Yates shuffle: with three points, i = 2 draws from 0 to 2, then i = 1 draws from 0
    // to 1. The empty list was turned away above; without that, size() - 1 would wrap around. The
    // clamp keeps j within i.
    for (size_t i = order.size() - 1; i > 0; --i) {
      const int j = std::min(RandomGenerator::getGlobal().nextIntInRange(0, static_cast<int>(i)), static_cast<int>(i));
      std::swap(order[i], order[static_cast<size_t>(j)]);
    }
    const LevelPoint* chosen = nullptr;
    for (size_t index : order) {
      const LevelPoint& point = points[index];
      HexTile* tile = current->getTile(point.x, point.y);
      if (!tile) return nullptr;
      // The loop runs on after a hit, so the last free point of the shuffled order is the one
      // returned.
      if (!tile->hasUnits()) chosen = &point;
    }
    // With every point occupied, the first of the shuffled order is returned anyway, so callers
    // may receive a tile that holds units.
    return chosen ? chosen : &points[order.front()];
  }
  for (const LevelPoint& point : points) {
    if (point.name == name) return &point;
  }
  GXLOG("Error: position name not available in level data! : positionName=%s", name.c_str());
  return nullptr;
}

// Every offset must land on an existing, unoccupied tile whose way cost is not -1. An empty
// footprint fits on any anchor that exists.
bool HexMap::footprintFits(const std::vector<FootprintOffset>& footprint, HexTile* anchor) const {
  if (!anchor) return false;
  const Coordinate origin = anchor->getTilePosition();
  for (const FootprintOffset& offset : footprint) {
    const int row = origin.y + offset.row;
    // Odd rows lie half a tile to the right, so the column shift depends on the row reached. From
    // anchor (3, 4) one row on gives 0.5, cut to 0, hence (3, 5); from (3, 5) it gives 1.0, hence
    // (4, 6).
    const float shift = (row % 2 == 0) ? offset.row * 0.5f + 0.5f : offset.row * 0.5f;
    HexTile* tile = getTile(origin.x + offset.column + static_cast<int>(shift), row);
    if (!tile || tile->hasUnits() || tile->getWayCost(nullptr) == -1) return false;
  }
  return true;
}

// Scores the tiles reachable from the position and returns the best one, or null when the origin
// is off the map or no tile qualifies.
HexTile* HexMap::calculateDropSpawnTile(const Coordinate& position) {
  HexTile* origin = getTile(position);
  if (!origin) return nullptr;
  HexTile* best = nullptr;
  int bestScore = 0;
  for (const auto& [tile, distance] :
       collectReachableTilesWithDistance(origin, kDropSearchDistance, kDropSearchFlags)) {
    if (!tile || !tile->findInteractablesOnTile().empty() || tile->hasUnits() || tile->isHidden()) continue;
    // Nearness dominates: distance 1 scores 30, while distance 2 beside a human unit scores 20 + 5
    // = 25. At equal distance the bonus decides.
    const int score = (kDropSearchDistance - distance) * 10 + (nextToHumanUnit(tile) ? kNearHumanBonus : 0);
    // Among equal scores the first reported wins.
    if (!best || score > bestScore) {
      best = tile;
      bestScore = score;
    }
  }
  return best;
}

MapObject* HexMap::createLevelInteractable(const LevelLayer& layer, const LevelObject& object) { return nullptr; }

void HexMap::announceInteractables(const std::vector<MapObject*>& interactables, bool newGame) {
  GameEventDispatcher::getInstance()->post(
      new CustomValueMessage<InteractableObject*>(kMsgInteractableConditionCheck, nullptr));
}

void HexMap::handleSpawnEvent(const Message& message) {}

void HexMap::dropLoot(Unit* unit) {}

bool HexMap::isInteractableObject(MapObject* object) { return false; }

int HexMap::lootKindOf(MapObject* object) { return -1; }

}  // namespace vorrak
