/*
 * Implements objectives about where units stand and what the player can see. Each objective parses
 * its attributes once and creates trackers, which register for movement and turn messages when
 * started on a battle scene and check their condition again as those messages arrive. Two of the
 * trackers remember what happened during a move and report through the player-turn base, which may
 * hold the result back; the other two look only at the present and set their state directly.
 */
#include "quests/PositionObjectives.h"

#include <algorithm>

#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "core/DataChunkStreams.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "data/LevelEnums.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Null before start or when the target is not a battle scene. The start methods then register for
// no messages.
GameScene* positionSceneOf(const ObjectiveTracker* tracker) { return dynamic_cast<GameScene*>(tracker->getTarget()); }

/// "hit" present and not "false".
bool readHitAttribute(const QuestAttributes& attributes) {
  // Anything other than the exact text "false" turns the option on, so "no" or "False" count as
  // set.
  return hasAttribute(attributes, "hit") && getAttribute(attributes, "hit") != "false";
}

/// The end of a check shared by "move-to" and "see": nothing counts while a unit walks on; after
/// that the condition held during the move (or, with "hit", holds now). `held` is cleared.
int32_t settlePositionState(bool moving, bool& held, bool holdsNow, bool needsHit) {
  // Example: a unit steps onto the area and walks on. The first step leaves `held` true but
  // reports incomplete; at the last step, outside the area, the result is complete without "hit"
  // and incomplete with it.
  if (moving) return ObjectiveTracker::kIncomplete;
  const bool complete = needsHit ? holdsNow : held;
  // Clearing starts the next move afresh, so an objective completed by passing through can become
  // incomplete again at a later check.
  held = false;
  return complete ? ObjectiveTracker::kComplete : ObjectiveTracker::kIncomplete;
}

bool matchesDefinitionOrName(Unit* unit, const std::string& selector) {
  if (unit->getName() == selector) return true;
  const UnitData* data = unit->getUnitData();
  return data && data->id == selector;
}

}  // namespace

bool ObjectiveMoveToPosition::initWithAttributes(const QuestAttributes& attributes) {
  if (hasAttribute(attributes, "x")) m_x = readQuestNumber<int32_t>(getAttribute(attributes, "x"));
  if (hasAttribute(attributes, "y")) m_y = readQuestNumber<int32_t>(getAttribute(attributes, "y"));
  m_range = 1;
  if (hasAttribute(attributes, "radius")) m_range = readQuestNumber<int32_t>(getAttribute(attributes, "radius"));
  // A "radius" of 3 gives a range of 4, and a missing one gives 2. describe subtracts the one
  // again to show the attribute's value.
  m_range += 1;
  m_hit = readHitAttribute(attributes);
  return true;
}

std::string ObjectiveMoveToPosition::describe() const {
  return std::string("Objective: ") + kTag + "(coord: (" + std::to_string(m_x) + "/" + std::to_string(m_y) +
         ") / radius: " + std::to_string(m_range - 1) + " / hit: " + (m_hit ? "true" : "false") + " )";
}

std::unique_ptr<ObjectiveTracker> ObjectiveMoveToPosition::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveMoveToPositionTracker>(this, questTracker);
}

void ObjectiveMoveToPositionTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  if (!positionSceneOf(this)) return;
  const Coordinate centre = m_moveTo->getPosition();
  // Reached with a "radius" of -1 or less; the area is then the centre tile alone.
  if (m_moveTo->getRange() <= 0) {
    m_area.insert(centre);
  } else {
    const std::set<Coordinate> around = collectTilesInRange({centre}, m_moveTo->getRange());
    m_area.insert(around.begin(), around.end());
  }
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgMovedOneTile, 0);
}

void ObjectiveMoveToPositionTracker::checkCondition() {
  GameScene* scene = positionSceneOf(this);
  if (!scene) return;
  const bool inside = scene->hasFirstPlayerUnitOnTiles(m_area);
  // The flag is only ever set here, never reset to false by a step outside, so that entering the
  // area is remembered until the move ends.
  if (inside) m_reached = true;
  reportState(settlePositionState(m_moving, m_reached, inside, m_moveTo->needsHit()));
}

void ObjectiveMoveToPositionTracker::handleEvent(const Message& message) {
  const UnitBoolMessage* step = messageAs(message, kMsgMovedOneTile);
  if (!step) return;
  // The flag of the step message is taken as the end of the walk: false means that more steps
  // follow. It must be stored before the check, which depends on it.
  m_moving = !step->getFlag();
  checkCondition();
}

void ObjectiveMoveToPositionTracker::save(DataChunkOutputStream& out) const {
  out.writeShort(static_cast<int16_t>(m_area.size()));
  for (const Coordinate& tile : m_area) {
    out.writeInt(tile.x);
    out.writeInt(tile.y);
  }
}

bool ObjectiveMoveToPositionTracker::load(DataChunkInputStream& in) {
  const int16_t count = in.readShort();
  for (int16_t i = 0; i < count; ++i) {
    Coordinate tile;
    tile.x = in.readInt();
    tile.y = in.readInt();
    // The area is a set, so a loaded tile that start has already built is not held twice.
    m_area.insert(tile);
  }
  return true;
}

bool ObjectiveDiscoverEntity::initWithAttributes(const QuestAttributes& attributes) {
  // Coordinates win over a name when both are complete. With only one of "x" and "y", the name is
  // used if there is one; otherwise the element is refused.
  if (hasAttribute(attributes, "x") && hasAttribute(attributes, "y")) {
    m_x = readQuestNumber<int32_t>(getAttribute(attributes, "x"));
    m_y = readQuestNumber<int32_t>(getAttribute(attributes, "y"));
    m_name.clear();
  } else if (hasAttribute(attributes, "name")) {
    // The pair (-1, -1) marks name mode for checkCondition and describe, so it cannot serve as a
    // real tile.
    m_x = -1;
    m_y = -1;
    m_name = getAttribute(attributes, "name");
  } else {
    return false;
  }
  m_hit = readHitAttribute(attributes);
  return true;
}

std::string ObjectiveDiscoverEntity::describe() const {
  std::string text = std::string("Objective: See ") + kTag;
  if (m_x == -1 && m_y == -1) {
    if (!m_name.empty()) text += " target: " + m_name;
  } else {
    text += " (tile: (" + std::to_string(m_x) + "/" + std::to_string(m_y) + ")";
  }
  return text;
}

std::unique_ptr<ObjectiveTracker> ObjectiveDiscoverEntity::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveDiscoverEntityTracker>(this, questTracker);
}

void ObjectiveDiscoverEntityTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  if (!positionSceneOf(this)) return;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgMovedOneTile, 0);
  bus->addReceiver(this, kMsgMoveSettled, 0);
  bus->addReceiver(this, kMsgEnemySpotted, 0);
}

void ObjectiveDiscoverEntityTracker::checkCondition() {
  GameScene* scene = positionSceneOf(this);
  if (!scene) return;
  const Coordinate position = m_see->getPosition();
  bool visible = false;
  if (position.x == -1 && position.y == -1) {
    // In name mode an empty name matches nothing, and visible stays false.
    if (!m_see->getName().empty()) {
      const std::vector<Unit*> named = Unit::findByName(m_see->getName());
      // One discovered unit of the name is enough. Units without a map representation are passed
      // over before their tile is looked at.
      visible = std::any_of(named.begin(), named.end(), [scene](Unit* unit) {
        return unit->getMapRepresentation() && scene->isTileDiscovered(unit->getTilePosition());
      });
    }
  } else {
    visible = scene->isTileDiscovered(position);
  }
  if (visible) m_seen = true;
  reportState(settlePositionState(m_moving, m_seen, visible, m_see->needsHit()));
}

void ObjectiveDiscoverEntityTracker::handleEvent(const Message& message) {
  if (const UnitBoolMessage* step = messageAs(message, kMsgMovedOneTile)) {
    m_moving = !step->getFlag();
  } else if (message.getType() == kMsgMoveSettled) {
    // A settled move ends the walking state even if no step message with its flag set came before,
    // so the result is not held back.
    m_moving = false;
  } else if (message.getType() != kMsgEnemySpotted || m_moving) {
    // A spotted enemy is ignored during a move, because the following steps and the settling bring
    // their own checks.
    return;
  }
  checkCondition();
}

bool ObjectiveUnitOnTile::initWithAttributes(const QuestAttributes& attributes) {
  m_x = readQuestNumber<int32_t>(getAttribute(attributes, "x"));
  m_y = readQuestNumber<int32_t>(getAttribute(attributes, "y"));
  return true;
}

std::string ObjectiveUnitOnTile::describe() const {
  return std::string("Objective: ") + kTag + "(tile: {" + std::to_string(m_x) + ":" + std::to_string(m_y) + "})";
}

std::unique_ptr<ObjectiveTracker> ObjectiveUnitOnTile::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveUnitOnTileTracker>(this, questTracker);
}

// This tracker derives from the plain ObjectiveTracker, which knows nothing of the dispatcher, and
// does not override onStop. Its registration therefore lasts until it is removed here.
ObjectiveUnitOnTileTracker::~ObjectiveUnitOnTileTracker() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void ObjectiveUnitOnTileTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  if (positionSceneOf(this)) GameEventDispatcher::getInstance()->addReceiver(this, kMsgMovedOneTile, 0);
}

void ObjectiveUnitOnTileTracker::checkCondition() {
  HexMap* map = HexMap::getCurrent();
  HexTile* tile = map ? map->getTile(m_tileFree->getPosition()) : nullptr;
  // Without a running map, or with a position the map has no tile for, the objective counts as
  // incomplete rather than as free. The state is set directly, so the action recorder does not
  // delay it.
  setState(tile && !tile->getUnit() ? kComplete : kIncomplete);
}

void ObjectiveUnitOnTileTracker::handleEvent(const Message& message) {
  if (message.getType() == kMsgMovedOneTile) checkCondition();
}

bool ObjectiveIsNear::initWithAttributes(const QuestAttributes& attributes) {
  m_target = getAttribute(attributes, "target");
  m_character = getAttribute(attributes, "character");
  // Only the exact text "true" switches these two options on, unlike "hit", where only "false"
  // switches it off.
  m_needAp = getAttribute(attributes, "need-ap") == "true";
  m_reverse = getAttribute(attributes, "reverse") == "true";
  return true;
}

std::string ObjectiveIsNear::describe() const { return std::string("Objective: ") + kTag; }

std::unique_ptr<ObjectiveTracker> ObjectiveIsNear::createTracker(QuestTracker* questTracker) {
  return std::make_unique<ObjectiveIsNearTracker>(this, questTracker);
}

ObjectiveIsNearTracker::~ObjectiveIsNearTracker() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void ObjectiveIsNearTracker::start(QuestResultTarget* target) {
  ObjectiveTracker::start(target);
  if (!positionSceneOf(this)) return;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgTurnStartComplete, 0);
  bus->addReceiver(this, kMsgMoveSettled, 0);
}

void ObjectiveIsNearTracker::checkCondition() {
  GameScene* scene = positionSceneOf(this);
  if (!scene) return;
  const std::string& targetSelector = m_isNear->getTargetSelector();
  const std::string& characterSelector = m_isNear->getCharacter();
  // Dead units are left out on both sides, so a fallen target no longer has anyone near it.
  const std::vector<Unit*> targets = scene->findUnits(
      [&targetSelector](Unit* unit) { return unit->isAlive() && matchesDefinitionOrName(unit, targetSelector); });
  const std::vector<Unit*> characters = scene->findUnits(
      [&characterSelector](Unit* unit) { return unit->isAlive() && matchesDefinitionOrName(unit, characterSelector); });
  const bool needsAp = m_isNear->needsAp();
  bool near = false;
  for (Unit* target : targets) {
    // The area grows from all the tiles a target occupies, so a large target can be approached
    // from any side.
    for (const Coordinate& tile : collectTilesInRange(target->getOccupiedTiles(), 1)) {
      near = std::any_of(characters.begin(), characters.end(), [&tile, needsAp](Unit* character) {
        const std::vector<Coordinate> occupied = character->getOccupiedTiles();
        // A character is placed by its first occupied tile alone; its other tiles do not count as
        // near.
        if (occupied.empty() || occupied.front() != tile) return false;
        return !needsAp || character->getResource(kResourceActionPoints) != 0;
      });
      // Both breaks are needed: the next tile or target would overwrite `near` and lose the match.
      if (near) break;
    }
    if (near) break;
  }
  // The inequality flips the result for "reverse". With no living target `near` is false, so the
  // objective is incomplete normally (false != false) but complete with "reverse" (false != true).
  setState(near != m_isNear->isReverse() ? kComplete : kIncomplete);
}

void ObjectiveIsNearTracker::handleEvent(const Message& message) {
  if (const PlayerMessage* turn = messageAs(message, kMsgTurnStartComplete)) {
    if (turn->getPlayer() && !turn->getPlayer()->isAi()) checkCondition();
  } else if (const UnitMessage* moved = messageAs(message, kMsgMoveSettled)) {
    Unit* unit = moved->getUnit();
    // Moves of units without a player are ignored, as are those of computer players, so an
    // approaching enemy is noticed only at the next human turn or human move.
    if (unit && unit->getPlayer() && !unit->getPlayer()->isAi()) checkCondition();
  }
}

}  // namespace vorrak
