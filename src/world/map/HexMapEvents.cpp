// The map's messages, its frame update and the fog operations.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

#include "abilities/AbilityMessages.h"
#include "base/GxArray.h"
#include "base/GxPointExtension.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/scripting/InteractableObject.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/FlagHandler.h"
#include "core/FlagMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "core/StringHelpers.h"
#include "data/InventoryMessage.h"
#include "data/UnitData.h"
#include "map/CalculateSightRange.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapOverlays.h"
#include "map/MapServices.h"
#include "quests/CustomTooltipInfo.h"
#include "quests/HudElement.h"
#include "quests/MarkerData.h"
#include "sound/AmbientSoundComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitTaskData.h"

namespace vorrak {

namespace {

// Each of these pairs a plain message number with the payload class its handler reads. messageAs
// takes the pair and hands back a typed pointer, so a sender has to use exactly the class named
// here.
constexpr MessageType<CustomValueMessage<MarkerData>> kMsgMarkerOnTile{kMsgTileMarkerAdded};
constexpr MessageType<CustomValueMessage<MarkerData>> kMsgMarkersOnObjects{kMsgTargetMarkerAdded};
constexpr MessageType<CustomValueMessage<CustomTooltipInfo>> kMsgCustomTooltip{kMsgShowCustomTooltip};
constexpr MessageType<CustomValueMessage<bool>> kMsgFogHidden{kMsgFogSwitched};
/// The map's own reaction to the view area, before everyone else's.
constexpr int kViewAreaPriority = -100;
// A new unit takes up its tiles in onUnitCreated when its life state has this value.
constexpr int kLifeAlive = 1;
constexpr int kMarkerLayer = 13;
constexpr float kMarkerScale = 0.6f;
constexpr int kCrosshairLayer = 6;
/// Interactable objects carry their marker this much higher.
constexpr float kObjectMarkerLift = 20;
// Tooltips of this kind name a tile as "x:y" in their target text; other kinds are compared with
// the loot kinds of objects.
constexpr int kTileTooltip = 14;
constexpr int kNoLootFlag = 7;
constexpr int kNoXpFlag = 8;
constexpr int kGoldFlag = 9;
/// The experience kind of a gain shown over the map.
constexpr int32_t kExperienceGain = 0;
// Equal to 8 degrees. updateFogTrail turns the centre of the visible area by this angle before it
// looks up the tile there.
constexpr float kMapTiltRadians = 0.13962634f;

// Null for a null object and for an object that is no marker, so callers test the result before
// using it.
IMapMarker* markerOf(MapObject* object) { return dynamic_cast<IMapMarker*>(object); }

/// The leading whole number of a text, 0 when it has none; held to the int range.
int leadingInt(const std::string& text) {
  // strtol reports overflow through errno but never clears it, so an old ERANGE would make a good
  // number look too large. Where long is wider than int the comparisons with INT_MAX and INT_MIN
  // do the clamping instead. "12abc" gives 12 and "abc" gives 0.
  errno = 0;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (errno == ERANGE || value > INT_MAX) return value < 0 ? INT_MIN : INT_MAX;
  return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

/// The tooltip type of the objects of a loot kind.
int tooltipTypeOfLoot(int lootKind) {
  switch (lootKind) {
    case InteractableObject::kGoldLoot:
      return kHudGoldDrop;
    case InteractableObject::kHealthPotionLoot:
      return kHudPotionHealthDrop;
    case InteractableObject::kManaPotionLoot:
      return kHudPotionManaDrop;
    default:
      return 0;
  }
}

// Null when the blackboard holds no active player or holds something that is not a Player; callers
// then skip the work on sight.
Player* activePlayer() { return dynamic_cast<Player*>(Utility::getBlackboard()->getObject(kKeyActivePlayer)); }

}  // namespace

// The list has to match the cases of handleEvent and handleSpawnEvent: a case whose type is not
// registered here is not reached through the bus. The view area message is registered separately
// because it needs its own priority.
void HexMap::registerForMessages() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  const int types[] = {kMsgReplayTurn,        kMsgTurnStarted,
                       kMsgTurnEnded,         kMsgUnitCreated,
                       kMsgMovementStarted,   kMsgMovementEnded,
                       kMsgUnitLeavesPlay,    kMsgUnitRevived,
                       kMsgSpawnUnitNear,     kMsgSummonUnits,
                       kMsgTileMarkerAdded,   kMsgTileMarkerRemoved,
                       kMsgTargetMarkerAdded, kMsgTargetMarkersRemoved,
                       kMsgShowCustomTooltip, kMsgTileBlockChanged,
                       kMsgTileUnblocked,     kMsgTilePassabilityChanged,
                       kMsgRestoreObject,     kMsgFogSwitched,
                       kMsgRuleFlagChanged,   kMsgGoldGainedOutsideBattle};
  for (int type : types) bus->addReceiver(this, type, 0);
  bus->addReceiver(this, kMsgRemoveAdsPurchased, kViewAreaPriority);
}

void HexMap::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgReplayTurn:
      putMarkersOnTargets();
      break;
    case kMsgTurnStarted:
    case kMsgUnitRevived:
      refreshFogOnAllTiles();
      break;
    case kMsgTurnEnded:
      hideAllTileSelections(false, false);
      // The selection can be any game object, not just a unit, so the deselect task goes to it
      // through the common base class.
      if (auto* selection = dynamic_cast<GameObject*>(getContext()->getObject(kKeyActiveSelection))) {
        selection->executeTask(TaskData(OBJECT_TASK_DESELECTED));
      }
      break;
    case kMsgUnitCreated:
      if (const auto* created = messageAs(message, kMsgUnitCreated)) onUnitCreated(*created);
      break;
    case kMsgMovementStarted:
      if (const auto* moving = messageAs(message, kMsgMovementStarted)) {
        // The marker is hidden while its unit walks; onUnitMoved puts it on the new tile and shows
        // it again.
        if (MapObject* marker = findMarkerOf(representationOf(moving->getUnit()))) marker->setVisible(false);
      }
      break;
    case kMsgMovementEnded:
      if (const auto* moved = messageAs(message, kMsgMovementEnded)) onUnitMoved(moved->getUnit());
      break;
    case kMsgUnitLeavesPlay:
      if (const auto* leaving = messageAs(message, kMsgUnitLeavesPlay)) onUnitLeavesPlay(*leaving);
      break;
    case kMsgTileMarkerAdded:
      if (const auto* marker = messageAs(message, kMsgMarkerOnTile)) addMarkerOnTile(marker->getValue());
      break;
    case kMsgTileMarkerRemoved:
      if (const auto* tile = messageAs(message, kMsgTileMarkerRemoved)) removeMarkerOnTile(tile->getCoordinate());
      break;
    case kMsgTargetMarkerAdded:
      if (const auto* marker = messageAs(message, kMsgMarkersOnObjects)) addMarkersOnObjects(marker->getValue());
      break;
    case kMsgTargetMarkersRemoved:
      if (const auto* name = messageAs(message, kMsgTargetMarkersRemoved)) removeMarkersNamed(name->getValue());
      break;
    case kMsgShowCustomTooltip:
      if (const auto* tooltip = messageAs(message, kMsgCustomTooltip)) showTooltip(tooltip->getValue());
      break;
    case kMsgTileBlockChanged:
      if (const auto* blocked = messageAs(message, kMsgTileBlockChanged)) {
        HexTile* tile = getTile(blocked->getValue1());
        if (!tile) break;
        tile->setTileType(blocked->getValue2() ? 1 : 2);
        // The tile type is changed first because sight is worked out from the tiles. The
        // passability message follows, and this map receives it too: its own case then makes the
        // selected unit recompute its movement range.
        recalculateActiveSight();
        const Message changed(kMsgTilePassabilityChanged);
        GameEventDispatcher::getInstance()->dispatch(&changed);
      }
      break;
    case kMsgTileUnblocked:
      if (const auto* unblocked = messageAs(message, kMsgTileUnblocked)) onTileUnblocked(unblocked->getCoordinate());
      break;
    case kMsgTilePassabilityChanged:
      // A selection that is not a unit has no movement range, so the cast filters it out.
      if (Unit* selected = dynamic_cast<Unit*>(getContext()->getObject(kKeyActiveSelection))) {
        selected->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 1));
      }
      break;
    case kMsgFogSwitched:
      if (const auto* hidden = messageAs(message, kMsgFogHidden)) {
        // The message says whether the fog is hidden while the layer wants to know whether it is
        // visible, hence the negation.
        if (m_fogLayer) m_fogLayer->setVisible(!hidden->getValue());
      }
      break;
    case kMsgRuleFlagChanged:
      if (const auto* flag = messageAs(message, kMsgRuleFlagChanged))
        onRuleFlagChanged(flag->getFlag(), flag->getValue());
      break;
    case kMsgRemoveAdsPurchased:
      refreshViewArea();
      break;
    default:
      // Types without a case above go on to the spawn handler, which ignores what it does not know
      // either.
      handleSpawnEvent(message);
      break;
  }
}

MapObject* HexMap::representationOf(Unit* unit) { return unit ? unit->getMapRepresentation() : nullptr; }

// Searches by target, not by tile, so it still finds a marker whose unit has already moved on. A
// null target returns at once; otherwise it would match a marker that has no target.
MapObject* HexMap::findMarkerOf(MapObject* target) const {
  if (!target) return nullptr;
  for (MapObject* marker : m_markers) {
    if (IMapMarker* view = markerOf(marker); view && view->getTarget() == target) return marker;
  }
  return nullptr;
}

// The message's two values are the tile's x and y. When they lie off the map the unit is neither
// placed nor given tiles, but it still gets the values-changed task. A unit that is not alive is
// drawn without occupying its tiles.
void HexMap::onUnitCreated(const UnitMessage& message) {
  Unit* unit = message.getUnit();
  if (!unit) return;
  const int x = message.getFirstValue();
  const int y = message.getSecondValue();
  if (getTile(x, y)) {
    if (MapObject* representation = unit->getMapRepresentation()) {
      const gx::GxPoint position = getObjectPosition(x, y, representation);
      addMapObject(representation, position.x, position.y, 0);
    }
    if (unit->getLifeState() == kLifeAlive) occupyTiles(unit);
  }
  unit->executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
}

// Ends what the movement-started case began: the marker is put on the unit's new tile and shown. A
// marker is found only for a representation that is not null, so the representation can be used
// below without another test.
void HexMap::onUnitMoved(Unit* unit) {
  MapObject* representation = representationOf(unit);
  MapObject* marker = findMarkerOf(representation);
  if (!marker) return;
  const Coordinate tile = unit->getTilePosition();
  const gx::GxPoint position = getObjectPosition(tile.x, tile.y, marker);
  addMapObject(marker, position.x, position.y, 0);
  marker->setTilePosition(representation->getTilePosition());
  marker->setVisible(true);
}

// Clean-up comes first and applies to every unit: marker, then tiles. Loot and experience follow
// for units of non-human owners, and a first value other than 0 in the message suppresses both.
void HexMap::onUnitLeavesPlay(const UnitMessage& message) {
  Unit* unit = message.getUnit();
  if (!unit) return;
  MapObject* representation = unit->getMapRepresentation();
  // addMarkersOnObjects stores the marker as the attached object. The link is cut before
  // dropMarker releases the marker, so the representation does not keep pointing at it.
  if (representation && representation->getAttachedObject()) representation->setAttachedObject(nullptr);
  if (MapObject* marker = findMarkerOf(representation)) dropMarker(marker);
  const UnitData* data = unit->getUnitData();
  // The tiles stay occupied in one case: the unit's data keeps the body and the unit is not
  // invincible. Missing data counts as no body, so the tiles are freed.
  if (!(data && data->keepsBody && !unit->isInvincible())) vacateTiles(unit);
  Player* owner = unit->getPlayer();
  if ((owner && owner->isHuman()) || message.getFirstValue() != 0) return;
  // Without a flag handler no flag can forbid loot, so loot is dropped.
  if (!m_flagHandler || !m_flagHandler->isFlagSet(kNoLootFlag)) dropLoot(unit);
  const int reward = unit->getGoldLoot();
  // The unit's gold loot value serves as the amount of experience. Testing for a positive amount
  // here also keeps a negative one from turning into a huge number in the unsigned cast below.
  if (m_noXp || reward <= 0) return;
  unit->executeTask(TaskData(OBJECT_TASK_EXPERIENCE_GAINED, reward));
  const InventoryMessage gained(kMsgItemGained, nullptr, representation, kExperienceGain,
                                static_cast<uint64_t>(reward));
  GameEventDispatcher::getInstance()->dispatch(&gained);
}

void HexMap::onTileUnblocked(const Coordinate& position) {
  HexTile* tile = getTile(position);
  if (!tile) return;
  tile->resetTileType();
  if (Player* player = activePlayer()) {
    // The loop runs over a copy of the list, so a task that adds or removes units of the player
    // cannot upset the iteration.
    for (Unit* unit : player->getUnitsCopy()) {
      if (unit) unit->executeTask(TaskData(OBJECT_TASK_RECALCULATE_SIGHT));
    }
  }
  const Message lookAgain(kMsgLookAroundAgain);
  GameEventDispatcher::getInstance()->dispatch(&lookAgain);
  const Message changed(kMsgTilePassabilityChanged);
  GameEventDispatcher::getInstance()->dispatch(&changed);
}

void HexMap::onRuleFlagChanged(int flag, bool value) {
  switch (flag) {
    // While the flag is set, loot whose kind is left open is chosen by the gold-only chooser;
    // clearing the flag puts the default chooser back. Defeated units drop nothing meanwhile,
    // because onUnitLeavesPlay tests the same flag itself.
    case kNoLootFlag:
      m_lootKindChooser = value ? LootKindChooser::onlyGold() : LootKindChooser();
      break;
    case kGoldFlag:
      refreshViewArea();
      break;
    case kNoXpFlag:
      m_noXp = value;
      break;
    default:
      break;
  }
}

// Markers receive the area when they are made, so those already on the map have to be told about
// the new one. Markers made later read the updated member.
void HexMap::refreshViewArea() {
  m_viewArea = calculateViewArea();
  for (MapObject* marker : m_markers) {
    if (IMapMarker* view = markerOf(marker)) view->setViewArea(m_viewArea);
  }
}

MapObject* HexMap::makeMarker(bool visible) {
  MapObject* marker = MapServices::get().createMapMarker(m_viewArea);
  if (!marker) return nullptr;
  marker->setMapLayer(kMarkerLayer);
  marker->setScale(kMarkerScale);
  marker->setVisible(visible);
  return marker;
}

void HexMap::announceMarker(int type, MapObject* marker) {
  IMapMarker* view = markerOf(marker);
  const CustomValueMessage<MapMarker*> announcement(type, view ? view->asMapMarker() : nullptr);
  GameEventDispatcher::getInstance()->dispatch(&announcement);
}

// The list holds its own reference, apart from the one the map has as parent. dropMarker gives it
// back, so a marker must enter and leave m_markers through these two methods.
void HexMap::keepMarker(MapObject* marker) {
  marker->retain();
  m_markers.push_back(marker);
}

// The order matters. The marker leaves the list first, so a repeated call for it returns early; it
// is announced while it is still alive; the list's reference is released last, after which the
// pointer must not be used. A marker not in the list is ignored.
void HexMap::dropMarker(MapObject* marker) {
  const auto found = std::find(m_markers.begin(), m_markers.end(), marker);
  if (found == m_markers.end()) return;
  m_markers.erase(found);
  announceMarker(kMsgRemoveSignpost, marker);
  if (marker->getParent() == this) removeChild(marker, true);
  marker->release();
}

void HexMap::addCrosshair(MapObject* marker, const gx::GxPoint& position, float height, const Coordinate& tile) {
  const MapOverlayFactory& overlays = MapOverlayFactory::get();
  // The factory's function may be unset, and it may return nothing; the marker then simply has no
  // crosshair.
  MapObject* crosshair = overlays.createCrosshair ? overlays.createCrosshair() : nullptr;
  if (!crosshair) return;
  crosshair->setMapLayer(kCrosshairLayer);
  addMapObject(crosshair, position.x, position.y, height);
  crosshair->setTilePosition(tile);
  if (IMapMarker* view = markerOf(marker)) view->setCrosshair(crosshair);
}

void HexMap::addMarkerOnTile(const MarkerData& data) {
  MapObject* marker = makeMarker(data.visible);
  if (!marker) return;
  const gx::GxPoint position = getObjectPosition(data.tile.x, data.tile.y, marker);
  addMapObject(marker, position.x, position.y, 0);
  // A tile marker is its own target. findMarkerOf therefore does not return it for a unit, and as
  // it gets no target name here, putMarkersOnTargets has no named object to match it with.
  if (IMapMarker* view = markerOf(marker)) view->setTarget(marker);
  marker->setTilePosition(data.tile);
  keepMarker(marker);
  if (!data.visible) marker->setVisible(false);
  announceMarker(kMsgShowSignpost, marker);
  if (data.crosshair) {
    addCrosshair(marker, getObjectPosition(data.tile.x, data.tile.y, marker), 0, data.tile);
  }
}

void HexMap::removeMarkerOnTile(const Coordinate& tile) {
  for (MapObject* marker : m_markers) {
    // Markers on objects carry a tile position as well, so this can match one of them. The first
    // match ends the search, and the return is needed because dropMarker has just erased from the
    // list being looped over.
    if (marker->getTilePosition() == tile) {
      dropMarker(marker);
      return;
    }
  }
}

void HexMap::addMarkersOnObjects(const MarkerData& data) {
  for (MapObject* object : findMapObjectsByName(data.targetName, data.withSpawnSuffix)) {
    // An object holds one attached object. Skipping those that have one keeps a repeated message
    // for the same name from stacking markers.
    if (!object || object->getAttachedObject()) continue;
    MapObject* marker = makeMarker(data.visible);
    if (!marker) return;
    IMapMarker* view = markerOf(marker);
    if (view) {
      view->setTargetName(data.targetName);
      view->setTarget(object);
    }
    const gx::GxPoint target = object->getMapPosition();
    // The lift applies to the marker alone; the crosshair below uses the unlifted point. With a
    // target at y 100, an interactable object's marker sits at 120 and a unit's at 100.
    const float lift = isInteractableObject(object) ? kObjectMarkerLift : 0;
    addMapObject(marker, target.x, target.y + lift, object->getHeight());
    marker->setTilePosition(object->getTilePosition());
    object->setAttachedObject(marker);
    keepMarker(marker);
    announceMarker(kMsgShowSignpost, marker);
    if (data.crosshair) addCrosshair(marker, target, object->getHeight(), object->getTilePosition());
  }
}

void HexMap::removeMarkersNamed(const std::string& name) {
  // The matches are collected first because dropMarker erases from m_markers, which would
  // invalidate a loop running over it.
  std::vector<MapObject*> named;
  for (MapObject* marker : m_markers) {
    IMapMarker* view = markerOf(marker);
    if (view && view->getTargetName() == name) named.push_back(marker);
  }
  for (MapObject* marker : named) dropMarker(marker);
}

void HexMap::putMarkersOnTargets() {
  for (MapObject* marker : m_markers) {
    IMapMarker* view = markerOf(marker);
    MapObject* target = view ? view->getTarget() : nullptr;
    if (!target) continue;
    const std::vector<MapObject*> named = findMapObjectsByName(view->getTargetName(), false);
    // The stored target may no longer be on the map. Its pointer is merely compared with the
    // objects found under its name, and it is used below only after it turns up among them.
    if (std::find(named.begin(), named.end(), target) == named.end()) continue;
    const Coordinate tile = target->getTilePosition();
    const gx::GxPoint position = getObjectPosition(tile.x, tile.y, marker);
    addMapObject(marker, position.x, position.y, 0);
    marker->setTilePosition(tile);
    const gx::GxPoint point = target->getMapPosition();
    // Adding the marker placed it by its tile; this then moves it to the target's exact point,
    // with the same lift for interactable objects as when it was made.
    marker->setMapPoint(point.x, point.y + (isInteractableObject(target) ? kObjectMarkerLift : 0), target->getHeight());
  }
}

void HexMap::showTooltip(const CustomTooltipInfo& info) {
  MapServices& services = MapServices::get();
  if (info.kind == kTileTooltip) {
    std::vector<std::string> parts;
    splitString(info.target, ":", parts, true);
    // A target of "3:5" splits into two parts and means tile (3, 5). Any other number of parts
    // shows no tooltip, and neither does a tile off the map.
    if (parts.size() != 2) return;
    if (HexTile* tile = getTile(leadingInt(parts[0]), leadingInt(parts[1]))) services.showTileTooltip(tile, info);
    return;
  }
  const std::vector<MapObject*> objects = services.getInteractableObjects();
  // Walks from the back, so among several objects of the wanted kind the one listed last gets the
  // tooltip.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    if (tooltipTypeOfLoot(lootKindOf(*it)) == info.kind) {
      services.showObjectTooltip(*it, info);
      return;
    }
  }
}

void HexMap::update(float dt) {
  gx::GxNode::update(dt);
  updateFogTrail();
  const bool viewChanged = updateCamera(dt);
  if (!m_ambientSound) return;
  // Sound positions are recomputed only when the camera reports a change of view, while the sound
  // itself advances with each frame.
  if (viewChanged) m_ambientSound->updateSoundPositions();
  m_ambientSound->update(dt);
}

// The trail lists the tiles the centre of the view has passed, in order. While revealing, a new
// tile is appended and uncovered. Afterwards, coming back to a listed tile covers it and
// everything after it: with A, B, C, D in the trail and the centre on B, tiles B, C and D are
// covered and A stays open.
void HexMap::updateFogTrail() {
  // While the computer's worker plans on the tiles, their sight must not change under it.
  if (m_fogTrailRadius == 0 || MapServices::get().isAiPlanPending()) return;
  const gx::GxPoint centre(m_visibleArea.origin.x + m_visibleArea.size.width / 2,
                           m_visibleArea.origin.y + m_visibleArea.size.height / 2);
  const gx::GxPoint tilePoint = positionToTile(gx::gxpRotateByAngle(centre, gx::GxPoint(0, 0), kMapTiltRadians));
  const Coordinate tile{static_cast<int>(tilePoint.x), static_cast<int>(tilePoint.y)};
  const auto found = std::find(m_fogTrail.begin(), m_fogTrail.end(), tile);
  if (found == m_fogTrail.end() && m_fogTrailKeepRevealing) {
    m_fogTrail.push_back(tile);
    revealFog({tile, m_fogTrailRadius});
  } else if (found != m_fogTrail.end() && !m_fogTrailKeepRevealing) {
    for (auto it = found; it != m_fogTrail.end(); ++it) coverFog({*it, m_fogTrailRadius});
    m_fogTrail.erase(found, m_fogTrail.end());
  }
}

void HexMap::revealFog(const RevealFogData& data) {
  // Exploration reaches two tiles beyond the revealed radius, so a radius of 3 explores 5, and a
  // radius of 0 still explores 2 around the single tile shown. coverFog takes back the visibility
  // but not the exploration.
  if (HexTile* tile = getTile(data.position)) exploreAround(this, tile, activePlayer(), data.radius + 2);
  if (data.radius > 0) {
    changeVisibilityInRange(data.position, data.radius, false, true);
  } else if (HexTile* tile = getTile(data.position)) {
    tile->changeVisibility(false, true);
  }
}

void HexMap::coverFog(const RevealFogData& data) {
  if (data.radius > 0) {
    changeVisibilityInRange(data.position, data.radius, true, true);
  } else if (HexTile* tile = getTile(data.position)) {
    tile->changeVisibility(true, true);
  }
}

void HexMap::setFogTrail(bool keepRevealing, int radius) {
  if (radius == 0) {
    // The tiles have to be covered with the radius they were revealed with, so this runs before
    // the member is overwritten. A radius of 0 switches the trail off, and updateFogTrail then
    // returns at once.
    for (const Coordinate& tile : m_fogTrail) coverFog({tile, m_fogTrailRadius});
    m_fogTrail.clear();
  }
  m_fogTrailRadius = radius;
  m_fogTrailKeepRevealing = keepRevealing;
}

void HexMap::changeVisibilityInRange(const Coordinate& position, int radius, bool decrease, bool animated) {
  for (const Coordinate& inRange : collectTilesInRange({position}, radius)) {
    // The range is computed from coordinates alone and may reach past the map's edge, where there
    // is no tile.
    if (HexTile* tile = getTile(inRange)) tile->changeVisibility(decrease, animated);
  }
}

void HexMap::refreshFogOnAllTiles() {
  for (int x = getWidth() - 1; x >= 0; --x) {
    for (int y = getHeight() - 1; y >= 0; --y) {
      if (HexTile* tile = getTile(x, y)) tile->refreshFog();
    }
  }
}

void HexMap::recalculateActiveSight() {
  Player* player = activePlayer();
  if (!player) return;
  for (Unit* unit : player->getUnitsCopy()) {
    if (unit) unit->executeTask(TaskData(OBJECT_TASK_SIGHT_CHANGED));
  }
}

// All tiles are reset before any unit adds its sight again; mixing the two steps would wipe sight
// that was just added. Unlike recalculateActiveSight this covers the units of all players, and it
// loops over a copy of the registry in case a task changes it.
void HexMap::recalculateFog() {
  for (HexTile* tile : m_tiles) {
    if (tile) tile->resetSight();
  }
  const std::map<int, Unit*> units = Unit::getRegistry();
  for (const auto& entry : units) {
    if (entry.second) entry.second->executeTask(TaskData(OBJECT_TASK_SIGHT_CHANGED));
  }
}

}  // namespace vorrak
