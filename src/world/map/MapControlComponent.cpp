/*
 * Turns gestures on the hex map into selection, ability aiming, scrolling and zooming. Gesture
 * tasks arrive in handleTask, which resolves the touched point to a tile and reads the targeting
 * state before choosing a handler. Aiming does not alter the targeting directly: the chosen,
 * confirmed or abandoned tile goes out as a message, and two of these messages come back through
 * handleEvent to show or remove the crosshair. Between the tasks of one gesture the component
 * remembers whether the crosshair is grabbed and the last drag delta. gestureEnded uses them up as
 * a snap to the tile and a glide of the map.
 */
#include "map/MapControlComponent.h"

#include <algorithm>

#include "GxDirector.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionTransform.h"
#include "base/GxArray.h"
#include "base/GxPointExtension.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/IMapTargeting.h"
#include "map/MapInputServices.h"
#include "map/MapOverlays.h"
#include "map/TargetCrosshair.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

// Registered with the map in init. A type without its own case in handleTask, such as the long
// press, is passed on to the unit on the touched tile.
constexpr int kGestureTasks[] = {
    OBJECT_TASK_TAP,  OBJECT_TASK_LONG_PRESS, OBJECT_TASK_RELEASE,    OBJECT_TASK_DRAG,      OBJECT_TASK_GESTURE_ENDED,
    OBJECT_TASK_ZOOM, OBJECT_TASK_UNSENT_106, OBJECT_TASK_UNSENT_107, OBJECT_TASK_UNSENT_11, OBJECT_TASK_TOUCH_BEGAN};
// Each type here has a case in handleEvent; a new case there receives nothing until its type is
// listed here too.
constexpr int kMessages[] = {kMsgAbilityTargetChosen,     kMsgAbilityChosen,       kMsgAbilityTargetingEnded,
                             kMsgClickIndicatorHidden,    kMsgClickIndicatorShown, kMsgConversationIconShown,
                             kMsgConversationIconRemoved, kMsgCancelDragMomentum};

/// A tap hits a unit's figure up to this many tiles from the tile under the finger.
constexpr int kFigureReach = 3;
/// Of each pinch step's change, this much is applied.
constexpr float kZoomDamping = 0.75f;
/// The glide after a drag goes on by this many of its last deltas.
constexpr float kGlideDeltas = 10;
constexpr float kGlideTime = 0.3f;
/// Edge scrolling starts this close to the window's sides, as a fraction of its size.
constexpr float kEdgeMargin = 0.12f;
// Map points scrolled per call for each point the finger is inside the margin, at map scale 1.
constexpr float kEdgeSpeed = 0.25f;
/// Tags the crosshair's move, so that a new one replaces it instead of adding to it.
constexpr int kCrosshairMoveTag = 1;

void dispatch(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

}  // namespace

MapControlComponent* MapControlComponent::create(GameObject* owner, int id, const char* name) {
  auto* component = new MapControlComponent();
  if (!component->init(owner, id, name)) {
    component->release();
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

MapControlComponent::~MapControlComponent() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE(m_crosshair);
}

// Fails unless the owner is a HexMap. That test comes before any registration, so a wrong owner
// never gets handlers attached, and later methods can use m_map as the map.
bool MapControlComponent::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  m_map = dynamic_cast<HexMap*>(owner);
  if (!m_map) return false;
  for (int type : kGestureTasks) m_map->registerTaskHandler(type, this);
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : kMessages) bus->addReceiver(this, type, 0);
  const auto& makeCrosshair = MapOverlayFactory::get().createCrosshair;
  // The overlay factory may have no crosshair maker, so m_crosshair can stay null and its users
  // test for that. It is retained because it is taken off the map when targeting ends and put back
  // for a later aim; the map's reference alone would not keep it alive in between.
  m_crosshair = makeCrosshair ? makeCrosshair() : nullptr;
  GX_SAFE_RETAIN(m_crosshair);
  return true;
}

// Takes the task's first two floats as a window point and converts it to map coordinates, then to
// a tile, which is null off the map. Without a targeting object the state is kNotTargeting, so a
// handler that has seen another state may use context.targeting without a null test.
MapControlComponent::TaskContext MapControlComponent::readContext(const TaskData& task) const {
  TaskContext context;
  context.point = gx::GxPoint(task.getFirstFloat(), task.getSecondFloat());
  context.mapPoint = m_map->convertToNodeSpace(context.point);
  const gx::GxPoint tile = m_map->positionToTile(context.mapPoint);
  context.position = Coordinate{static_cast<int>(tile.x), static_cast<int>(tile.y)};
  context.tile = m_map->getTile(context.position);
  context.targeting = m_map->getTargeting();
  context.state = context.targeting ? context.targeting->getTargetingState() : IMapTargeting::kNotTargeting;
  return context;
}

// Also entered from within: moveCrosshair sends its own drag task through here, so the context is
// read afresh for that task.
void MapControlComponent::handleTask(const TaskData& task) {
  if (!m_map) return;
  const TaskContext context = readContext(task);
  switch (task.getType()) {
    case OBJECT_TASK_TAP:
      tap(context);
      break;
    case OBJECT_TASK_RELEASE:
      break;
    case OBJECT_TASK_TOUCH_BEGAN:
      touchBegan(context);
      break;
    case OBJECT_TASK_UNSENT_11:
      moveCrosshair(context);
      break;
    case OBJECT_TASK_ZOOM:
      zoom(task);
      break;
    case OBJECT_TASK_DRAG:
      drag(task, context);
      break;
    case OBJECT_TASK_GESTURE_ENDED:
      gestureEnded(context);
      break;
    case OBJECT_TASK_UNSENT_106:
      m_allowedTiles.clear();
      break;
    case OBJECT_TASK_UNSENT_107:
      m_allowedTiles.push_back(m_map->getTile(task.getFirstValue(), task.getSecondValue()));
      break;
    default:
      passOn(task, context);
      break;
  }
}

// An empty list means no restriction. Once a tile has been added, selecting and passing tasks on
// work for listed tiles alone, until the list is cleared. Taps that aim an ability do not consult
// it.
bool MapControlComponent::isAllowed(HexTile* tile) const {
  return m_allowedTiles.empty() ||
         std::find(m_allowedTiles.begin(), m_allowedTiles.end(), tile) != m_allowedTiles.end();
}

void MapControlComponent::passOn(const TaskData& task, const TaskContext& context) {
  if (!context.tile || !context.tile->hasUnits() || !isAllowed(context.tile)) return;
  context.tile->getUnit()->executeTask(task);
}

// Figures and icons get the first chance at a tap, except while a tile is being aimed at: then the
// tile under the finger counts, whatever is drawn over it. tapOnFigures may replace the local tile
// with that of the figure hit, while context.tile keeps the one under the finger.
void MapControlComponent::tap(const TaskContext& context) {
  HexTile* tile = context.tile;
  if (context.state != IMapTargeting::kTileTarget && tapOnFigures(context, tile)) return;
  if (context.state == IMapTargeting::kNotTargeting) {
    tapToSelect(context, tile);
  } else {
    tapToTarget(context, tile);
  }
}

// Returns true when the tap is used up. False means the caller goes on with tile, which now names
// the hit unit's tile if a figure was touched. The order sets the priority: conversation icons,
// then unit figures, then clickable objects.
bool MapControlComponent::tapOnFigures(const TaskContext& context, HexTile*& tile) {
  MapInputServices& services = MapInputServices::get();
  // A copy, because showing or removing an icon edits m_tapListeners through handleEvent and would
  // invalidate a loop over the member itself.
  const std::vector<AnimatedSpineNode*> listeners = m_tapListeners;
  for (AnimatedSpineNode* node : listeners) {
    if (!services.tapListenerContains(node, context.point)) continue;
    dispatch(CustomValueMessage<AnimatedSpineNode*>(kMsgConversationIconTapped, node));
    return true;
  }
  // Units are hit by their drawn figure, which may stand over neighbouring tiles.
  for (const Coordinate& position : services.collectTilesInRange({context.position}, kFigureReach)) {
    // The first figure containing the point wins, in the order the tiles were collected. Units on
    // hidden tiles are skipped, so a tap does not give them away.
    HexTile* candidate = m_map->getTile(position);
    if (!candidate || !candidate->hasUnits() || candidate->isHidden()) continue;
    UnitMapRepresentation* figure = candidate->getUnit()->getMapRepresentation();
    if (figure && figure->containsPoint(figure->convertToNodeSpace(context.point))) {
      tile = candidate;
      return false;
    }
  }
  // Copied for the same reason as the listeners. The multimap runs by ascending pick order, so
  // among overlapping objects the one with the lowest number gets the click, and equal numbers go
  // by insertion.
  const std::multimap<int, ClickActivationComponent*> clickables = m_clickables;
  for (const auto& entry : clickables) {
    MapObject* object = services.getClickableObject(entry.second);
    if (!object) continue;
    HexTile* objectTile = m_map->getTile(object->getTilePosition());
    if (!objectTile || objectTile->isHidden()) continue;
    if (!object->containsPoint(object->convertToNodeSpace(context.point))) continue;
    services.click(entry.second);
    return true;
  }
  return false;
}

// The touch is announced before any test, so receivers hear of taps on empty or disallowed ground
// too. It carries the position under the finger, even if a figure moved the tap to another tile.
void MapControlComponent::tapToSelect(const TaskContext& context, HexTile* tile) {
  dispatch(Message(kMsgMapTouched, context.position.x, context.position.y));
  Unit* selection = m_map->getActiveSelection();
  if (!tile || !isAllowed(tile)) return;
  Unit* unit = tile->getUnit();
  if (!unit || !MapInputServices::get().canSelectUnit(unit)) {
    // The selected unit acts on the tile: moves there or attacks what stands on it.
    if (selection) selection->executeTask(TaskData(OBJECT_TASK_SELECT_TILE, tile->getTileX(), tile->getTileY()));
    return;
  }
  // Tested before the owner, so a unit that wants to talk answers the tap whichever player it
  // belongs to.
  if (unit->wantsToTalk()) {
    dispatch(UnitMessage(kMsgConversationTaken, 0, 0, unit));
    return;
  }
  // Units of other players that can be selected but have nothing to say ignore the tap.
  if (static_cast<gx::GxObject*>(unit->getPlayer()) != m_map->getContext()->getObject(kKeyActivePlayer)) return;
  // The second value tells the selection that the unit was selected already.
  const int reselected = unit == selection ? TaskData::floatToValue(-1.0f) : 0;
  unit->executeTask(CustomValueTaskData<bool>(OBJECT_TASK_TAP, true, 0, reselected));
}

// Runs in stages: a tap out of range ends the aiming, an unsuitable target is ignored and the
// aiming goes on, a tap on the reference tile confirms, and any other valid tile becomes the new
// choice. The caller must have seen a state other than kNotTargeting, since targeting is used
// without a null test.
void MapControlComponent::tapToTarget(const TaskContext& context, HexTile* tile) {
  if (!tile) return;
  const IMapTargeting* targeting = context.targeting;
  const AbilityData* ability = targeting->getCastAbility();
  Unit* caster = targeting->getCaster();
  const int kind = ability ? ability->targetingType : -1;
  Unit* unit = tile->getUnit();

  const bool inRange = isInRange(context, tile, kind);
  // Cones are exempt: a tap beyond their range still goes on to be chosen or confirmed.
  if (!inRange && kind != kTargetCone) {
    sendAbilityMessage(kMsgAbilityAbandoned, targeting);
    sendAbilityMessage(kMsgAbilityTargetingEnded, targeting);
    return;
  }

  // The tile on which a tap confirms. For self and nova it is the caster's own tile, for other
  // kinds the target chosen before. For example, a first tap on tile T sends the chosen message;
  // once the targeting reports T as its first target, a second tap on T confirms it. A null
  // reference matches nothing, as tile is not null here.
  HexTile* reference = nullptr;
  Coordinate first;
  if (kind == kTargetSelf || kind == kTargetNova) {
    reference = getCasterTile(targeting);
  } else if (targeting->getFirstTargetTile(first)) {
    reference = m_map->getTile(first);
  }
  // Self and nova have no choosing step, so a tap that does not confirm them ends without a
  // message.
  bool candidate = kind != kTargetSelf && kind != kTargetNova;
  if (kind == kTargetEmptyTile) {
    candidate = !unit && !MapInputServices::get().hasInteractableAt(tile->getTilePosition());
  }

  if (kind == kTargetUnit) {
    if (!unit || !caster || !canAbilityAffect(caster, unit, caster->getAbilityProgress(ability))) return;
  } else if (kind == kTargetCone) {
    if (unit && unit == caster) return;
  } else if (kind == kTargetCorpse) {
    if (!unit || unit->getState() != 0) return;
  }

  // A nova needs no second tap: any tile in range sets it off. This test stands before the
  // candidate test because self and nova are never candidates and could not be confirmed after it.
  if ((kind == kTargetNova && inRange) || tile == reference) {
    sendTileMessage(kMsgAbilityTargetConfirmed, tile);
    sendAbilityMessage(kMsgAbilityTargetingEnded, targeting);
    return;
  }
  if (!candidate) return;

  auto* sight = dynamic_cast<ITargetCrosshair*>(m_crosshair);
  if (context.state == IMapTargeting::kTileTarget) {
    showCrosshairAt(tile->getPosition());
    moveCrosshairTo(tile->getPosition());
    if (sight) sight->setSize(1);
    if (m_crosshair) m_crosshair->setVisible(true);
  } else if (unit) {
    // A figure need not stand at the centre of the tapped tile, so its own position is used when
    // there is one. The crosshair's size is the number of tiles the unit covers, such as 3 for a
    // unit on three tiles, against 1 for a tile target.
    UnitMapRepresentation* figure = unit->getMapRepresentation();
    const gx::GxPoint position = figure ? figure->getPosition() : tile->getPosition();
    showCrosshairAt(position);
    moveCrosshairTo(position);
    if (sight) sight->setSize(static_cast<int>(unit->getOccupiedTiles().size()));
    if (m_crosshair) m_crosshair->setVisible(false);
  }
  sendTileMessage(kMsgAbilityTargetChosen, tile);
}

// A range list, when there is one, decides alone. For a unit on several tiles one listed tile is
// enough: if it covers P and Q and just Q is listed, a tap on P is in range. Without a list, nova
// and self are worked out here and every other kind counts as out of range.
bool MapControlComponent::isInRange(const TaskContext& context, HexTile* tile, int kind) const {
  const IMapTargeting* targeting = context.targeting;
  Unit* caster = targeting->getCaster();
  Unit* unit = tile->getUnit();
  gx::GxArray* rangeList = targeting->hasRangeList() ? getRangeList(targeting) : nullptr;
  if (rangeList) {
    if (!unit) return rangeList->containsObject(tile);
    for (const Coordinate& position : unit->getOccupiedTiles()) {
      HexTile* covered = m_map->getTile(position);
      if (covered && rangeList->containsObject(covered)) return true;
    }
    return false;
  }
  if (kind == kTargetNova) {
    const AbilityData* ability = targeting->getCastAbility();
    if (!caster || !ability) return false;
    // The cast drops the fraction, so a computed range of 2.9 reaches 2 tiles. The distance is
    // counted from all tiles the caster covers, then cut down to those in line of sight.
    const int range = static_cast<int>(
        UnitServices::get().getFloat(ability->range, caster, nullptr, caster->getAbilityProgress(ability)));
    MapInputServices& services = MapInputServices::get();
    const std::vector<Coordinate> seen = services.filterTilesInLineOfSight(
        caster, range, services.collectTilesInRange(caster->getOccupiedTiles(), range));
    return std::find(seen.begin(), seen.end(), tile->getTilePosition()) != seen.end();
  }
  if (kind == kTargetSelf) return caster && tile->hasUnit(caster);
  return false;
}

// Dragging moves the crosshair instead of the map if the touch began on the crosshair's tile. The
// grab lasts until the gesture ends or another ability is chosen.
void MapControlComponent::touchBegan(const TaskContext& context) {
  if (context.state != IMapTargeting::kTileTarget || !context.tile) return;
  if (crosshairIsAt(context.tile->getPosition())) m_crosshairGrabbed = true;
}

void MapControlComponent::moveCrosshair(const TaskContext& context) {
  if (context.state != IMapTargeting::kTileTarget) return;
  if (!m_crosshairGrabbed && !(context.tile && crosshairIsAt(context.tile->getPosition()))) return;
  // The map scrolls before the drag is handled, because the drag converts the same window point
  // into map coordinates. In the other order the crosshair would lag behind the finger by one
  // scroll step.
  scrollAtEdge(context.point);
  handleTask(DragTaskData(OBJECT_TASK_DRAG, 0, 0, context.point));
}

// The speed grows with the depth inside the margin. In a window 1000 wide the left margin is about
// 120 points, so at scale 1 a finger at x = 20 shifts the map right by 0.25 * 100 = 25 points per
// call. Points outside the window do not scroll, and in a corner both axes move.
void MapControlComponent::scrollAtEdge(const gx::GxPoint& point) {
  const gx::GxSize window = gx::GxDirector::sharedDirector()->getWinSize();
  const int width = static_cast<int>(window.width);
  const int height = static_cast<int>(window.height);
  const int left = static_cast<int>(width * kEdgeMargin);
  const int right = static_cast<int>(width * (1 - kEdgeMargin));
  const int bottom = static_cast<int>(height * kEdgeMargin);
  const int top = static_cast<int>(height * (1 - kEdgeMargin));
  const float speed = m_map->getScale() * kEdgeSpeed;
  gx::GxPoint position = m_map->getPosition();
  if (point.x >= 0 && point.x < left) position.x += speed * (left - point.x);
  if (point.x > right && point.x <= width) position.x -= speed * (point.x - right);
  if (point.y > top && point.y <= height) position.y -= speed * (point.y - top);
  if (point.y >= 0 && point.y < bottom) position.y += speed * (bottom - point.y);
  m_map->setPosition(position);
}

void MapControlComponent::zoom(const TaskData& task) {
  const ZoomTaskData* zoom = taskAs(task, OBJECT_TASK_ZOOM);
  if (!zoom) return;
  // The step's scale is relative to the current zoom. With a scale of 1.2 and a zoom of 2 the
  // result is (0.2 * 0.75 + 1) * 2 = 2.3; a scale of 1 changes nothing.
  const float scale = ((zoom->getScale() - 1) * kZoomDamping + 1) * m_map->getCurrentZoom();
  m_map->setZoomElastic(scale, zoom->getCentre().x, zoom->getCentre().y);
}

void MapControlComponent::drag(const TaskData& task, const TaskContext& context) {
  // For a drag the task point is the delta, so these coordinates describe no position.
  dispatch(Message(kMsgMapTouched, context.position.x, context.position.y));
  // A glide left over from the previous gesture would keep setting the map's position against the
  // finger.
  m_map->stopActionByTag(HexMap::kGlideTag);
  const DragTaskData* drag = taskAs(task, OBJECT_TASK_DRAG);
  if (!drag) return;
  const gx::GxPoint fingerOnMap = m_map->convertToNodeSpace(drag->getPosition());
  const gx::GxPoint fingerTile = m_map->positionToTile(fingerOnMap);
  HexTile* underFinger = m_map->getTile(static_cast<int>(fingerTile.x), static_cast<int>(fingerTile.y));
  // Unless the crosshair is held, the drag scrolls the map. The delta is kept for the glide in
  // gestureEnded, and the chase node is dropped so that the map stops following it while the
  // player scrolls.
  if (context.state != IMapTargeting::kTileTarget || !m_crosshairGrabbed) {
    m_lastDragDelta = drag->getDelta();
    m_map->setPosition(m_map->getPosition() + drag->getDelta());
    m_map->setChaseNode(nullptr);
    return;
  }
  dragCrosshair(context, fingerOnMap, underFinger);
}

// The crosshair follows the finger freely while the target jumps from tile to tile; gestureEnded
// later brings the two together. Without a range list the target is the finger's tile, or the
// fallback if the finger is off the map or on the caster.
void MapControlComponent::dragCrosshair(const TaskContext& context, const gx::GxPoint& fingerOnMap,
                                        HexTile* underFinger) {
  m_crosshairGrabbed = true;
  const IMapTargeting* targeting = context.targeting;
  // Stands for the current target when deciding whether to send a message. The finger's tile takes
  // its place when there is no single chosen tile.
  HexTile* previous = underFinger;
  Coordinate only;
  if (targeting->hasSingleTargetTile() && targeting->getFirstTargetTile(only)) previous = m_map->getTile(only);
  gx::GxArray* rangeList = targeting->hasRangeList() ? getRangeList(targeting) : nullptr;
  if (m_crosshair) {
    if (!crosshairVisible()) showCrosshairAt(fingerOnMap);
    m_crosshair->setPosition(fingerOnMap);
  }

  HexTile* target = nullptr;
  HexTile* casterTile = getCasterTile(targeting);
  if (!rangeList) {
    HexTile* fallback = previous;
    if (!fallback && casterTile) {
      // Drawn from the game's generator, so that a replayed aim repeats.
      fallback = casterTile->getNeighbour(RandomGenerator::getGlobal().nextInt(6));
    }
    const bool fingerOnCaster =
        underFinger && underFinger->getUnit() && underFinger->getUnit() == targeting->getCaster();
    target = underFinger && !fingerOnCaster ? underFinger : fallback;
  } else if (underFinger && rangeList->containsObject(underFinger)) {
    target = underFinger;
  } else {
    // The nearest listed tile; ties keep the earlier one, the caster's own tile comes first.
    target = casterTile;
    // The 0 is never compared: without a caster tile the first listed tile is taken because target
    // is null.
    float best = target ? gx::gxpDistance(target->getPosition(), fingerOnMap) : 0;
    for (unsigned int i = 0; i < rangeList->count(); ++i) {
      auto* tile = dynamic_cast<HexTile*>(rangeList->objectAtIndex(i));
      if (!tile) continue;
      const float distance = gx::gxpDistance(tile->getPosition(), fingerOnMap);
      if (!target || distance < best) {
        target = tile;
        best = distance;
      }
    }
  }
  // Sent on a change of tile, so moving the finger within the chosen tile stays silent.
  if (target && (!previous || previous != target)) sendTileMessage(kMsgAbilityTargetChosen, target);
  // Keeps the map from gliding off when the finger lets go of the crosshair.
  m_lastDragDelta = gx::GxPoint(0, 0);
}

void MapControlComponent::gestureEnded(const TaskContext& context) {
  m_crosshairGrabbed = false;
  Coordinate only;
  if (context.state == IMapTargeting::kTileTarget && context.targeting->hasSingleTargetTile() &&
      context.targeting->getFirstTargetTile(only)) {
    // Snaps the crosshair from where the finger left it to the chosen tile, and announces that
    // tile once more.
    if (HexTile* tile = m_map->getTile(only)) {
      moveCrosshairTo(tile->getPosition());
      sendTileMessage(kMsgAbilityTargetChosen, tile);
    }
  }
  // With a zero delta the glide only brings the map back inside its bounds.
  gx::GxPoint target = m_map->getPosition() + m_lastDragDelta * kGlideDeltas;
  // The target is limited before the glide starts, so the movement ends within bounds. A last
  // delta of (12, -3) aims at (120, -30) from the present position.
  m_map->clampPosition(target, m_map->getScale());
  gx::GxAction* glide = gx::GxEaseSineOut::create(gx::GxMoveTo::create(kGlideTime, target));
  // The tag is what lets the next drag find and stop this glide.
  glide->setTag(HexMap::kGlideTag);
  m_map->runAction(glide);
}

void MapControlComponent::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgAbilityChosen:
      m_crosshairGrabbed = false;
      break;
    case kMsgAbilityTargetingEnded:
      // Also reached through the component's own message when a tap confirms or abandons the
      // ability. Removal is harmless to later aims because init holds a reference.
      if (m_crosshair && m_crosshair->getParent()) m_crosshair->removeFromParent();
      break;
    case kMsgAbilityTargetChosen:
      // A target can be chosen by another sender too, in which case no handler here has shown the
      // crosshair yet.
      if (!crosshairVisible()) {
        if (HexTile* tile = m_map->getTile(message.getFirstValue(), message.getSecondValue())) {
          showCrosshairAt(tile->getPosition());
        }
      }
      break;
    case kMsgClickIndicatorShown:
      if (const auto* shown = messageAs(message, kMsgClickIndicatorShown)) {
        ClickActivationComponent* component = shown->getValue();
        // A component announced twice is listed once. Its pick order is read at this moment and
        // serves as the key, so a later change of order does not move the entry.
        const bool known = std::any_of(m_clickables.begin(), m_clickables.end(),
                                       [component](const auto& entry) { return entry.second == component; });
        if (!known) m_clickables.emplace(MapInputServices::get().getPickOrder(component), component);
      }
      break;
    case kMsgClickIndicatorHidden:
      if (const auto* hidden = messageAs(message, kMsgClickIndicatorHidden)) {
        // Searched by value, since the key is the pick order and several components may share it.
        // Erasing invalidates the iterator, so the loop must end right after.
        for (auto it = m_clickables.begin(); it != m_clickables.end(); ++it) {
          if (it->second != hidden->getValue()) continue;
          m_clickables.erase(it);
          break;
        }
      }
      break;
    case kMsgConversationIconShown:
      if (const auto* shown = messageAs(message, kMsgConversationIconShown))
        m_tapListeners.push_back(shown->getValue());
      break;
    case kMsgConversationIconRemoved:
      if (const auto* hidden = messageAs(message, kMsgConversationIconRemoved)) {
        const auto found = std::find(m_tapListeners.begin(), m_tapListeners.end(), hidden->getValue());
        if (found != m_tapListeners.end()) m_tapListeners.erase(found);
      }
      break;
    case kMsgCancelDragMomentum:
      m_lastDragDelta = gx::GxPoint(0, 0);
      break;
    default:
      break;
  }
}

// Leaves a visible crosshair where it is, so that a following moveCrosshairTo animates it from its
// present place.
void MapControlComponent::showCrosshairAt(const gx::GxPoint& position) {
  if (!m_crosshair || crosshairVisible()) return;
  m_map->addMapObjectAt(0, 0, m_crosshair);
  m_crosshair->setPosition(position);
}

void MapControlComponent::moveCrosshairTo(const gx::GxPoint& position) {
  if (!m_crosshair) return;
  auto* sight = dynamic_cast<ITargetCrosshair*>(m_crosshair);
  // Without this, two moves would run at once and pull the crosshair towards different tiles.
  m_crosshair->stopActionByTag(kCrosshairMoveTag);
  gx::GxAction* move = gx::GxMoveTo::create(sight ? sight->getAnimationTime() : 0.3f, position);
  move->setTag(kCrosshairMoveTag);
  m_crosshair->runAction(move);
}

bool MapControlComponent::crosshairIsAt(const gx::GxPoint& position) const {
  return m_crosshair && m_crosshair->getPosition().equals(position);
}

bool MapControlComponent::crosshairVisible() const { return m_crosshair && m_crosshair->isVisible(); }

HexTile* MapControlComponent::getCasterTile(const IMapTargeting* targeting) const {
  Unit* caster = targeting ? targeting->getCaster() : nullptr;
  return caster ? m_map->getTile(caster->getTilePosition()) : nullptr;
}

// The list is looked up in the caster's context, or the map's without a caster. The result is null
// if the entry is missing or no array, so callers test it even after hasRangeList. They do not own
// it.
gx::GxArray* MapControlComponent::getRangeList(const IMapTargeting* targeting) const {
  Unit* caster = targeting->getCaster();
  Context* context = caster ? caster->getContext() : m_map->getContext();
  return dynamic_cast<gx::GxArray*>(Utility::lookUp(context, kKeyAbilityRange));
}

void MapControlComponent::sendAbilityMessage(int type, const IMapTargeting* targeting) const {
  dispatch(AbilityMessage(type, targeting->getCastAbility(), targeting->getCaster()));
}

// The tile must not be null, but its unit may be. The coordinates travel as first and second
// value, which is how handleEvent reads them back.
void MapControlComponent::sendTileMessage(int type, HexTile* tile) const {
  dispatch(UnitMessage(type, tile->getTileX(), tile->getTileY(), tile->getUnit()));
}

}  // namespace vorrak
