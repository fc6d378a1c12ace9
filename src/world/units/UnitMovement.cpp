/*
 * Moves a unit tile by tile along its stored path, and works out and highlights the tiles it can
 * reach. Tasks sent to the unit enter through handleTask. A permitted move goes to startMove, then
 * cycles between makeStep, which pays for a tile and queues its animation, and arrive, which runs
 * when that animation ends, updates the unit's position and either takes the next step or calls
 * endMove. m_path is held from startMove to endMove and marks a move that can still be finished at
 * once. Ranges are handed from computeRanges to showRanges through the unit's context.
 */
#include "units/UnitMovement.h"

#include <cmath>

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxCallFunc.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/PlayerServices.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"
#include "map/GxMapObjectMoveTo.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/Path.h"
#include "map/PathFinder.h"
#include "scheduling/GxScheduler.h"
#include "units/AirplaneComponent.h"
#include "units/BaseVisualComponent.h"
#include "units/ResourceMessage.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

// kMovementPoints and kActionPoints number resources, while kMovementPerActionPoint is the index
// of a stat, so the two fives are unrelated.
constexpr int kMovementPoints = 5;
constexpr int kActionPoints = 1;
constexpr int kMovementPerActionPoint = 5;
constexpr int kMoveActionTag = 3;
constexpr float kFogFade = 0.3f;
constexpr float kAirplaneTargetDelay = 0.1f;
constexpr int kInfantry = 6;

// Animations played once around a move: the first before the opening step, the second where a
// straight stretch begins unless faster movement is set, the third after the last tile.
enum OneShot { kPreMove = 0, kPreMoveMove = 1, kPostMove = 2 };

void dispatch(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

bool isAiPlayer(Player* player) { return player && player->isAi(); }

// Some player of "player.list" is a computer.
bool againstComputer() {
  gx::GxArray* players = Player::getPlayerList();
  for (unsigned int i = 0; players && i < players->count(); ++i) {
    if (isAiPlayer(dynamic_cast<Player*>(players->objectAtIndex(i)))) return true;
  }
  return false;
}

gx::GxFiniteTimeAction* callback(UnitMovement* target, void (UnitMovement::*member)()) {
  return gx::GxCallFunc::create(target, static_cast<gx::SEL_CallFunc>(member));
}

}  // namespace

UnitMovement* UnitMovement::create(GameObject* owner, int id, const char* name) {
  auto* component = new UnitMovement();
  return gx::gxCreated(component, component->init(owner, id, name));
}

UnitMovement::~UnitMovement() { dispose(); }

bool UnitMovement::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  // Releasing first keeps the retain count balanced if init runs again on a component that already
  // holds a map. The unit, unlike the map, is not retained here.
  GX_SAFE_RELEASE(m_map);
  m_map = HexMap::getCurrent();
  GX_SAFE_RETAIN(m_map);
  m_unit = dynamic_cast<Unit*>(owner);
  if (!m_unit) return false;
  for (int type : {OBJECT_TASK_FINISH_NOW.value, OBJECT_TASK_STOP_MOVEMENT.value, OBJECT_TASK_MOVE_ALONG_PATH.value,
                   OBJECT_TASK_MOVEMENT_RANGE.value, OBJECT_TASK_SELECTED.value, OBJECT_TASK_DESELECTED.value,
                   OBJECT_TASK_STATE_FLAGS_CHANGED.value}) {
    m_unit->registerTaskHandler(type, this);
  }
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgResourceChanged, 0);
  return true;
}

void UnitMovement::dispose() {
  // Units released after their director has ended have nothing scheduled there.
  if (gx::GxDirector::sharedDirectorHasScheduler()) {
    gx::GxDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        static_cast<gx::SEL_SCHEDULE>(&UnitMovement::sendAirplaneTarget), this);
  }
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE_NULL(m_map);
  m_path.reset();
  Component::dispose();
}

// The movement range task selects by its first value: 2 computes without drawing, 1 draws, -1
// clears and redraws, 0 and anything below -1 only clear, and values above 2 do nothing.
void UnitMovement::handleTask(const TaskData& task) {
  switch (task.getType()) {
    case OBJECT_TASK_MOVEMENT_RANGE: {
      const int mode = task.getFirstValue();
      if (mode == 2) {
        computeRanges();
      } else if (mode == 0 || mode < -1) {
        if (m_map) m_map->clearRangeHighlights();
      } else if (mode == -1) {
        if (m_map) m_map->clearRangeHighlights();
        showRanges();
      } else if (mode == 1) {
        showRanges();
      }
      break;
    }
    case OBJECT_TASK_SELECTED:
      if (m_unit->isActivePlayersUnit()) showRanges();
      break;
    case OBJECT_TASK_DESELECTED:
      if (m_map) m_map->clearRangeHighlights();
      break;
    case OBJECT_TASK_MOVE_ALONG_PATH:
      if (canMoveAlongPath()) {
        // A second value of 0 makes the move interruptible, which is what lets decideStop end it
        // early.
        startMove(task.getSecondValue() == 0);
      } else {
        m_unit->executeTask(TaskData(OBJECT_TASK_CLEAR_PATH));
      }
      break;
    case OBJECT_TASK_STOP_MOVEMENT:
      // Only sets a flag. It is read in decideStop when the unit reaches a tile, so the step under
      // way is completed, and a move that is not interruptible ignores it.
      m_stopRequested = true;
      break;
    case OBJECT_TASK_FINISH_NOW:
      // Without a held path there is no step to complete; this also covers the closing animation,
      // since endMove has dropped the path by then.
      if (m_path) finishAtOnce();
      break;
    case OBJECT_TASK_STATE_FLAGS_CHANGED:
      if (!m_unit->canMove() && m_map) m_map->clearRangeHighlights();
      break;
    default:
      break;
  }
}

void UnitMovement::handleEvent(const Message& message) {
  const auto* changed = messageAs(message, kMsgResourceChanged);
  if (!changed || changed->getKind() != kMovementPoints || !m_map) return;
  // Redraws the ranges when the selected unit's movement points change. The m_moving test keeps
  // this from happening during a move; endMove asks for the ranges itself through the movement
  // range task.
  if (m_map->getActiveSelection() == m_unit && m_unit->getResource(kMovementPoints) > 0 && !m_moving) showRanges();
}

// Gives an empty array, not null, when the unit cannot move, so callers can store and iterate the
// result without a check.
gx::GxArray* UnitMovement::collectReachableTiles(int budget) {
  gx::GxArray* tiles = gx::GxArray::create();
  if (!m_unit->canMove()) return tiles;
  for (HexTile* tile : vorrak::collectReachableTiles(m_unit, budget, 0)) tiles->addObject(tile);
  return tiles;
}

// Stores the near range, and a list that starts with it and may hold a far range. With 3 movement
// points, 2 action points and 4 movement per action point, near has budget 3 and far 2 * 4 + 3 =
// 11. With no movement points left, near is what one action point buys, here 4.
void UnitMovement::computeRanges() {
  const int movement = m_unit->getResource(kMovementPoints);
  const int actionPoints = m_unit->getAP();
  const int perActionPoint = m_unit->getStat(kMovementPerActionPoint);
  gx::GxArray* near = collectReachableTiles(movement != 0 ? movement : perActionPoint + movement);
  gx::GxArray* ranges = gx::GxArray::createWithObject(near);
  // With exactly 1 action point and no movement points the far budget would equal the near one, so
  // no second range is added.
  if (actionPoints > 1 || (actionPoints >= 1 && movement >= 1))
    ranges->addObject(collectReachableTiles(actionPoints * perActionPoint + movement));
  Context* context = m_unit->getContext();
  context->setObject(kKeyMovementRange, near);
  context->setObject(kKeyMovementRanges, ranges);
}

void UnitMovement::showRanges() {
  if (m_unit->getAP() <= 0 && m_unit->getResource(kMovementPoints) <= 0) return;
  computeRanges();
  Context* context = m_unit->getContext();
  auto* ranges = dynamic_cast<gx::GxArray*>(context->getObject(kKeyMovementRanges));
  if (!ranges) return;
  for (gx::GxObject* entry : *ranges) {
    auto* tiles = dynamic_cast<gx::GxArray*>(entry);
    if (!tiles) continue;
    // For an airplane the near range is marked by fuel and supply instead of the plain move
    // highlight.
    if (m_unit->getAirplaneComponent()) {
      showAirplaneRange(dynamic_cast<gx::GxArray*>(context->getObject(kKeyMovementRange)));
      continue;
    }
    for (gx::GxObject* tile : *tiles) static_cast<HexTile*>(tile)->addHighlight(kHighlightMoveTarget);
  }
  if (m_map) m_map->showRangeBorders(ranges);
}

// Picks each tile's highlight from its hex distance to the landing tile, against the reach given
// by fuel times maximum action points. With 2 action points, fuel 3 and a maximum of 2, reach is
// 6: distance 6 is within reach, 7 gets kind 24, or 25 once warned, and 9 exceeds 2 + 6 and gets
// 25. Tiles in supply range get kind 26 instead, though within reach only if not hidden. Without a
// landing tile all get the plain highlight.
void UnitMovement::showAirplaneRange(gx::GxArray* tiles) {
  if (!tiles) return;
  AirplaneComponent* airplane = m_unit->getAirplaneComponent();
  HexTile* landing = airplane->getLandingTile();
  if (!landing) {
    for (gx::GxObject* tile : *tiles) static_cast<HexTile*>(tile)->addHighlight(kHighlightMoveTarget);
    return;
  }
  const int actionPoints = m_unit->getAP();
  const int reach = airplane->getFuel() * m_unit->getMaxAP();
  const bool warned = airplane->isWarned();
  const Coordinate own = m_unit->getTilePosition();
  bool chosen = false;
  int bestDistance = 0;
  for (gx::GxObject* object : *tiles) {
    auto* tile = static_cast<HexTile*>(object);
    const int distance = hexDistance(landing->getTilePosition(), tile->getTilePosition());
    const bool supplied = tile->isInSupplyRange(m_unit);
    int kind;
    if (actionPoints + reach < distance || (warned && reach < distance)) {
      kind = supplied ? kHighlightMoveTarget26 : kHighlightMoveTarget25;
    } else if (reach < distance) {
      kind = supplied ? kHighlightMoveTarget26 : kHighlightMoveTarget24;
    } else {
      const float dx = static_cast<float>(tile->getTileX() - own.x);
      const float dy = static_cast<float>(tile->getTileY() - own.y);
      const float away = std::sqrt(dx * dx + dy * dy);
      // The best distance is kept as a whole number and compared with the exact one.
      if (warned && !tile->hasUnits() && (!chosen || away < static_cast<float>(bestDistance))) {
        chosen = true;
        m_airplaneTarget = tile->getTilePosition();
        // The cast drops the fraction: after a tile 2.83 away the stored value is 2, so a later
        // one 2.24 away does not replace it.
        bestDistance = static_cast<int>(away);
      }
      kind = supplied && !tile->isHidden() ? kHighlightMoveTarget26 : kHighlightMoveTarget;
    }
    tile->addHighlight(kind);
  }
  if (chosen && !isAiPlayer(m_unit->getPlayer())) {
    gx::GxDirector::sharedDirector()->getScheduler()->scheduleSelector(
        static_cast<gx::SEL_SCHEDULE>(&UnitMovement::sendAirplaneTarget), this, kAirplaneTargetDelay, false);
  }
}

void UnitMovement::sendAirplaneTarget(float) {
  // The selector was scheduled to repeat, so it is removed on its first call to make the target
  // selection happen once.
  gx::GxDirector::sharedDirector()->getScheduler()->unscheduleSelector(
      static_cast<gx::SEL_SCHEDULE>(&UnitMovement::sendAirplaneTarget), this);
  m_unit->getContext()->setObject(kKeySelectionHandled, nullptr);
  m_unit->executeTask(MapSelectionTaskData(OBJECT_TASK_MOVE_TARGET, m_airplaneTarget.x, m_airplaneTarget.y,
                                           m_airplaneTarget.x, m_airplaneTarget.y));
}

// Needs a valid path with at least one step left, and something to pay with. Action points count
// only if a unit that uses mana still has some; leftover movement points are enough even without
// mana.
bool UnitMovement::canMoveAlongPath() {
  std::shared_ptr<Path> path = getUnitPath(m_unit);
  if (!path || path->getRemainingLength() < 1 || !path->isValid()) return false;
  AirplaneComponent* airplane = m_unit->getAirplaneComponent();
  HexTile* step = path->getCurrentStep();
  // An occupied tile on the range limit mark is refused while the airplane is not yet warned. The
  // refusal calls warn(), and once isWarned() holds this check no longer stops the move.
  if (airplane && step && step->isRangeLimitMark() && step->hasUnits() && !airplane->isWarned()) {
    airplane->warn();
    return false;
  }
  if (m_unit->getAP() > 0 && (!m_unit->usesMana() || m_unit->getMana() > 0)) return true;
  return m_unit->getResource(kMovementPoints) > 0;
}

// Relies on canMoveAlongPath having just succeeded, because m_path and its first step are used
// without a null check.
void UnitMovement::startMove(bool interruptible) {
  m_moving = true;
  m_stopRequested = false;
  m_interruptible = interruptible;
  m_path = getUnitPath(m_unit);
  m_currentTile = m_map ? m_map->getTile(m_unit->getTilePosition()) : nullptr;
  m_unit->executeTask(TaskData(OBJECT_TASK_MOVEMENT_STARTED));
  dispatch(UnitMessage(kMsgMovementStarted, m_unit->getTileX(), m_unit->getTileY(), m_unit));
  if (BaseVisualComponent* visual = BaseVisualComponent::ofUnit(m_unit)) visual->setStateFlag(BaseVisualComponent::kMoving);
  if (m_map) m_map->clearRangeHighlights();
  HexTile* next = m_path->getCurrentStep();
  m_direction = m_currentTile ? m_currentTile->getDirectionTo(next) : -1;
  // Advancing before makeStep leaves the path's current step one beyond the tile being entered,
  // which makeStep needs to see whether the unit will turn there.
  m_path->advance();
  makeStep(next, true, true);
}

// Takes the cost from the movement points, turning at most one action point into more of them.
// With 1 movement point, cost 2 and a stat of 4, one action point is spent and 1 + 4 - 2 = 3
// points remain.
void UnitMovement::pay(int cost) {
  int movement = m_unit->getResource(kMovementPoints);
  // An action point buys stat 5 movement points; none is bought without one to spend.
  if (cost > movement && m_unit->spendResource(kActionPoints, 1, m_unit))
    movement += m_unit->getStat(kMovementPerActionPoint);
  m_unit->setResource(kMovementPoints, movement - cost, m_unit);
}

// Enters one tile: the cost is paid at the start, while the unit's tile position changes only in
// arrive. stretchStart means the unit begins a straight line here, either on its first step or
// after a turn.
void UnitMovement::makeStep(HexTile* tile, bool stretchStart, bool firstStep) {
  const int cost = tile ? m_unit->getWayCost(tile->getTileTypeIndex()) : -1;
  if (cost < 0) {
    // A tile whose type cannot be entered: the move ends where the unit stands.
    m_stopReason = kBlocked;
    endMove();
    return;
  }
  m_currentTile = tile;
  m_unit->executeTask(TaskData(OBJECT_TASK_DRAW_ORDER));
  pay(cost);
  float speed = Utility::lookUpFloat(m_unit->getContext(), kKeyAnimationSpeed);
  if (!m_unit->isActivePlayersUnit()) {
    if (tile->isHidden()) {
      // A unit of another player that is already hidden and enters another hidden tile takes no
      // time: zero speed makes both the fade and the step instant.
      if (m_unit->isHidden()) speed = 0.0f;
      m_unit->setHiddenByFog(true, speed * kFogFade);
    } else {
      m_unit->setHiddenByFog(false, speed * kFogFade);
    }
  }
  UnitMapRepresentation* representation = m_unit->getMapRepresentation();
  const gx::GxPoint target = m_map ? m_map->getObjectPosition(tile->getTileX(), tile->getTileY(), representation)
                                   : tile->getMapPosition();
  // While finishing at once nothing is animated: the representation jumps to the tile and arrive
  // is called directly, so the two methods call each other until the move ends.
  if (m_finishing) {
    if (representation) representation->setMapPosition(target);
    arrive();
    return;
  }

  const bool faster = PlayerProfile::getInstance()->isFasterMovement();
  BaseVisualComponent* visual = BaseVisualComponent::ofUnit(m_unit);
  gx::GxArray* actions = gx::GxArray::create();
  if (stretchStart) {
    if (firstStep) {
      m_unit->setVariant(m_direction);
      if (visual && visual->hasOneShot(kPreMove)) {
        visual->playOneShot(kPreMove);
        actions->addObject(gx::GxDelayTime::create(visual->getOneShotDuration(kPreMove)));
      }
    }
    if (!faster) {
      // The direction is copied because m_direction is overwritten with the onward one below,
      // before the queued playPreMoveMove callback gets to run.
      m_stretchDirection = m_direction;
      actions->addObject(callback(this, &UnitMovement::playPreMoveMove));
    }
  }
  // A unit without speed (a dead one) steps at once instead of dividing by zero.
  const float moveSpeed = m_unit->getMoveSpeed();
  // With an animation speed of 1 and a move speed of 2, a step lasts 0.375 s, or 0.25 s with
  // faster movement.
  const float duration = moveSpeed > 0.0f ? speed / moveSpeed * (faster ? 0.5f : 0.75f) : 0.0f;
  gx::GxActionInterval* move = GxMapObjectMoveTo::create(target, duration);
  move->setTag(kMoveActionTag);
  const int onward = tile->getDirectionTo(m_path->getCurrentStep());
  // Kept for arrive, which passes it on as stretchStart of the next step. The easing below follows
  // from it: a straight line speeds up on its first tile, runs evenly in between and slows down on
  // the tile where it turns; a line of one tile does both.
  m_turning = onward != m_direction;
  gx::GxActionInterval* eased = move;
  if (m_turning && stretchStart) {
    eased = gx::GxEaseSineInOut::create(move);
  } else if (m_turning) {
    eased = gx::GxEaseSineOut::create(move);
  } else if (stretchStart) {
    eased = gx::GxEaseSineIn::create(move);
  }
  eased->setTag(kMoveActionTag);
  m_previousDirection = m_direction;
  m_direction = onward;
  actions->addObject(eased);
  actions->addObject(callback(this, &UnitMovement::arrive));
  if (representation) representation->runAction(gx::GxSequence::create(actions));

  if (!m_map) return;
  if (m_unit->isHidden()) {
    m_map->setChaseTarget(nullptr);
  } else {
    m_map->setChaseTarget(m_interruptible || PlayerServices::get().hasReplay() ? m_unit : nullptr);
  }
}

void UnitMovement::playPreMoveMove() {
  m_unit->setVariant(m_stretchDirection);
  if (BaseVisualComponent* visual = BaseVisualComponent::ofUnit(m_unit)) visual->playOneShot(kPreMoveMove);
}

// Completes a step: moves the unit to m_currentTile, charges mana, announces the tile left behind,
// then continues or ends the move. It runs as the last action of a step, or directly when the move
// is finished at once.
void UnitMovement::arrive() {
  // The arrival may end the move, which drops what held the unit.
  retain();
  m_unit->retain();
  Player* active = dynamic_cast<Player*>(Utility::getBlackboard()->getObject(kKeyActivePlayer));
  // Counts tiles entered, not moves: a path of three tiles adds 3. It counts only in a human's
  // turn, with a computer player in the game, for units of class kInfantry not owned by a
  // computer.
  if (active && active->isHuman() && !isAiPlayer(m_unit->getPlayer()) && againstComputer() &&
      m_unit->getUnitClass() == kInfantry) {
    PlayerProfile::getInstance()->incrementMoveCounter();
  }
  const Coordinate left = m_unit->getTilePosition();
  // Both map calls take only the unit, so the position change has to sit between them: the old
  // tiles are vacated before it and the new ones occupied after it.
  if (m_map) m_map->vacateTiles(m_unit);
  m_unit->setTilePosition(m_currentTile->getTileX(), m_currentTile->getTileY());
  if (m_map) m_map->occupyTiles(m_unit);
  if (m_unit->usesMana()) {
    m_unit->spendResource(kResourceMana, 1, m_unit);
    if (m_unit->getMana() < 1) dispatch(UnitMessage(kMsgManaRunOutMoving, m_unit));
  }
  m_unit->executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
  m_stopReason = kWalking;
  m_unit->executeTask(TaskData(OBJECT_TASK_TILE_LEFT, left.x, left.y));
  HexTile* next = m_path ? m_path->getCurrentStep() : nullptr;
  dispatch(UnitBoolMessage(kMsgMovedOneTile, left.x, left.y, m_unit, next == nullptr));
  // A move that is not interruptible skips these checks and goes on until the path ends or a tile
  // cannot be entered.
  if (m_interruptible) decideStop(next);
  if (next && m_stopReason == kWalking && m_path) {
    m_currentTile = m_map ? m_map->getTile(m_unit->getTilePosition()) : m_currentTile;
    m_path->advance();
    makeStep(next, m_turning, false);
  } else {
    if (!next) m_stopReason = kPathCompleted;
    endMove();
  }
  m_unit->release();
  release();
}

// Changes m_stopReason from kWalking when the unit must stay on the tile just reached. A stop
// request is looked at first; mana and the range limit mark matter only if the next tile is free,
// and the passing rules only if it is occupied.
void UnitMovement::decideStop(HexTile* next) {
  if (!next) {
    m_stopReason = kPathCompleted;
    return;
  }
  if (m_stopRequested) {
    // A unit does not stop on a tile it shares; the request waits for the next one.
    if (!m_currentTile || m_currentTile->getUnits().size() < 2) m_stopReason = kBlocked;
    return;
  }
  AirplaneComponent* airplane = m_unit->getAirplaneComponent();
  if (!next->hasUnits()) {
    if (m_unit->usesMana() && m_unit->getMana() <= 0) {
      m_stopReason = kOutOfMana;
    } else if (airplane && m_currentTile && m_currentTile->isRangeLimitMark() && !airplane->isWarned()) {
      m_stopReason = kFuelRangeEdge;
      airplane->warn();
    }
    return;
  }
  if (!mayPass(0)) m_stopReason = kBlocked;
  // When an airplane is involved on either side, being allowed to pass is not enough: the
  // remaining path must also contain a tile without units where the move can end.
  if (airplane || next->getUnit()->getAirplaneComponent()) {
    bool free = false;
    for (int step = 0; !free && m_path && step < m_path->getRemainingLength(); ++step) {
      HexTile* ahead = m_path->getStepAhead(step);
      free = ahead && !ahead->hasUnits();
    }
    if (!free) m_stopReason = kBlocked;
  }
}

// Tells whether the unit may go through the tile that many steps ahead. A dead unit there defers
// the answer to the following step, so one on the last step blocks. A hidden unit whose player has
// relation 1 blocks even airplanes; otherwise airplanes pass and are passed, and other units pass
// only those of their own player.
bool UnitMovement::mayPass(int step) {
  HexTile* tile = m_path ? m_path->getStepAhead(step) : nullptr;
  Unit* other = tile ? tile->getUnit() : nullptr;
  if (!other) return true;
  if (!other->isAlive()) return m_path->getStepAhead(step + 1) && mayPass(step + 1);
  if (other->isHidden() && Player::hasFactionRelation1(other->getPlayer(), m_unit->getPlayer())) return false;
  if (m_unit->getAirplaneComponent() || other->getAirplaneComponent()) return true;
  return other->getPlayer() == m_unit->getPlayer();
}

// Settles fog, draw order and ranges, then reports the end through finishNow, at once or after the
// closing animation. m_moving is cleared without waiting for that animation.
void UnitMovement::endMove() {
  HexTile* under = m_map ? m_map->getTile(m_unit->getTilePosition()) : nullptr;
  m_unit->setHiddenByFog(under && under->isHidden(), 0.0f);
  m_unit->executeTask(TaskData(OBJECT_TASK_DRAW_ORDER));
  if (m_unit->isActivePlayersUnit() && Unit::isActiveSelection(m_unit))
    m_unit->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 1));
  m_path.reset();
  BaseVisualComponent* visual = BaseVisualComponent::ofUnit(m_unit);
  UnitMapRepresentation* representation = m_unit->getMapRepresentation();
  if (m_finishing || !visual || !visual->hasOneShot(kPostMove) || !representation) {
    finishNow();
  } else {
    visual->clearStateFlag(BaseVisualComponent::kMoving);
    visual->playOneShot(kPostMove);
    representation->runAction(gx::GxSequence::createWithTwoActions(
        gx::GxDelayTime::create(visual->getOneShotDuration(kPostMove)), callback(this, &UnitMovement::finishNow)));
  }
  m_moving = false;
}

void UnitMovement::finishNow() {
  if (BaseVisualComponent* visual = BaseVisualComponent::ofUnit(m_unit))
    visual->clearStateFlag(BaseVisualComponent::kMoving);
  // Passes on why the move ended; the message to the dispatcher follows after the unit's own task
  // handlers have been called.
  m_unit->executeTask(TaskData(OBJECT_TASK_MOVEMENT_FINISHED, m_stopReason));
  dispatch(UnitMessage(kMsgMovementEnded, m_unit->getTileX(), m_unit->getTileY(), m_unit));
}

// Completes the step in progress and the rest of the move without animation. The current tile was
// paid for in makeStep, so only its arrival is still due. Interruptible moves can still be stopped
// early by decideStop.
void UnitMovement::finishAtOnce() {
  UnitMapRepresentation* representation = m_unit->getMapRepresentation();
  // Drops the queued sequence, whose final callback would otherwise run arrive a second time for
  // the same tile.
  if (representation) representation->stopAllActions();
  if (m_map) m_map->stopActionByTag(HexMap::kCameraMoveTag);
  m_finishing = true;
  if (m_currentTile && representation && m_map)
    representation->setMapPosition(
        m_map->getObjectPosition(m_currentTile->getTileX(), m_currentTile->getTileY(), representation));
  arrive();
  m_finishing = false;
}

}  // namespace vorrak
