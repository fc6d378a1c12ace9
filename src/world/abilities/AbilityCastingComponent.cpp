/*
 * Runs the choice of an ability's target, from picking the ability to confirming the cast.
 * Messages arrive in handleEvent: a chosen ability creates the cast request and publishes its
 * range, a chosen tile fills the request, a confirmation hands it to the caster as a task, and the
 * end of targeting clears it. m_caster and m_castRequest describe the running selection and are
 * null outside it; a released target drops the request but keeps the caster. The impact preview is
 * a separate part that reads the same request to predict health.
 */
#include "abilities/AbilityCastingComponent.h"

#include <algorithm>

#include "abilities/AbilityCastingInfo.h"
#include "actions/GxActionAppearance.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/LineOfSight.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/HexRange.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "map/MapOverlays.h"
#include "map/RangeBorder.h"
#include "map/RangeBorderBackground.h"
#include "map/RangeOverlayMakers.h"
#include "services/AnalyticsSubjects.h"
#include "services/GameAnalytics.h"
#include "units/ResourceMessage.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

// init registers for exactly these types, so a new case in handleEvent also needs an entry here.
constexpr int kMessages[] = {kMsgAbilityChosen,       kMsgAbilityTargetingEnded, kMsgAbilityAbandoned,
                             kMsgAbilityTargetChosen, kMsgAbilityTargetReleased, kMsgAbilityTargetConfirmed,
                             kMsgMovementEnded,       kMsgSelectPreviousUnit,    kMsgSelectNextUnit};

constexpr float kPreviewFade = 0.5f;
// The preview lies on the ranges' map layer: lower fill, upper fill, outline.
constexpr int kPreviewLayer = 5;
constexpr int kLowerFillOrder = 2;
constexpr int kUpperFillOrder = 4;
constexpr int kOutlineOrder = 5;
// Indices handed to themeRangeColour, not colours themselves; the upper fill and the outline share
// one.
constexpr int kLowerFillColour = 6;
constexpr int kUpperColour = 7;
constexpr int kSolidFill = RangeBorderBackground::kModeSolid;

// Callers pass temporaries that die when the call returns, so a receiver must copy what it wants
// to keep.
void dispatch(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

/// The caster as the analytics sees it.
class CasterView : public IAnalyticsUnit, public IAnalyticsPlayer {
 public:
  explicit CasterView(Unit* unit) : m_unit(unit) {}
  const UnitData* getUnitData() const override { return m_unit->getUnitData(); }
  // Null for a unit without a player; isAi reads the player unchecked, so it may be asked only
  // after this gave a result.
  const IAnalyticsPlayer* getPlayer() const override { return m_unit->getPlayer() ? this : nullptr; }
  bool isAi() const override { return m_unit->getPlayer()->isAi(); }

 private:
  Unit* m_unit;
};

// The alpha is the top byte: 0x80FF0000 gives 0x80, which is 128.
uint8_t alphaOf(uint32_t colour) { return static_cast<uint8_t>(colour >> 24); }

}  // namespace

AbilityCastingComponent* AbilityCastingComponent::create(HexMap* map, int id, const char* name, int touchPriority,
                                                         bool checkTouchArea, bool pinchEnabled) {
  auto* component = new AbilityCastingComponent();
  if (!component->init(map, id, name, touchPriority, checkTouchArea, pinchEnabled)) {
    component->release();
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

AbilityCastingComponent::~AbilityCastingComponent() { dispose(); }

bool AbilityCastingComponent::init(HexMap* map, int id, const char* name, int touchPriority, bool checkTouchArea,
                                   bool pinchEnabled) {
  if (!BaseInputComponent::init(map, id, name, touchPriority, checkTouchArea, pinchEnabled)) return false;
  m_hexMap = map;
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : kMessages) bus->addReceiver(this, type, 0);
  // Retained because the cone is on the map only while aiming, and must survive being taken off
  // between selections.
  m_cone = DirectionalCone::create(this);
  GX_SAFE_RETAIN(m_cone);
  disable();
  // The map gets plain back pointers in both roles; dispose takes them out again.
  map->setAbilityCastingComponent(this);
  map->setTargeting(this);
  return true;
}

// Runs from the destructor and may have run before, so each pointer is set to null once its object
// is let go.
void AbilityCastingComponent::dispose() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  if (m_hexMap) {
    // Another component may have registered with the map since, and its entry must stay.
    if (m_hexMap->getAbilityCastingComponent() == this) m_hexMap->setAbilityCastingComponent(nullptr);
    if (m_hexMap->getTargeting() == this) m_hexMap->setTargeting(nullptr);
    m_hexMap = nullptr;
  }
  for (MapObject* node : previewNodes()) {
    if (node && node->getParent()) node->removeFromParentAndCleanup(true);
  }
  GX_SAFE_RELEASE_NULL(m_previewOutline);
  GX_SAFE_RELEASE_NULL(m_previewFill);
  GX_SAFE_RELEASE_NULL(m_previewFill2);
  m_previewUnits.clear();
  if (m_cone && m_cone->getParent()) m_cone->removeFromParentAndCleanup(true);
  GX_SAFE_RELEASE_NULL(m_cone);
  m_caster = nullptr;
  m_lastTargetUnit = nullptr;
  m_castRequest.reset();
  m_rememberedConeTargets.clear();
  m_targetingMode = kNotTargeting;
  BaseInputComponent::dispose();
}

void AbilityCastingComponent::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgAbilityChosen:
      if (const auto* chosen = messageAs(message, kMsgAbilityChosen)) {
        abilityChosen(chosen->getAbility(), chosen->getCasterUnit());
      }
      break;
    case kMsgAbilityTargetingEnded:
      if (const auto* ended = messageAs(message, kMsgAbilityTargetingEnded)) selectionEnded(ended->getCasterUnit());
      break;
    case kMsgAbilityAbandoned: {
      const auto* abandoned = messageAs(message, kMsgAbilityAbandoned);
      Unit* unit = abandoned ? abandoned->getCasterUnit() : nullptr;
      // Only giving up the ability in progress brings the movement range back, which abilityChosen
      // had switched off with value 0.
      if (unit && m_castRequest && m_castRequest->ability == abandoned->getAbility()) {
        unit->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 1));
      }
      break;
    }
    case kMsgAbilityTargetChosen:
      // Taps come only while a selection runs; anything else is ignored.
      if (m_castRequest && m_caster) {
        if (const auto* chosen = messageAs(message, kMsgAbilityTargetChosen)) {
          targetChosen(chosen->getFirstValue(), chosen->getSecondValue(), chosen->getUnit());
        }
      }
      break;
    case kMsgAbilityTargetReleased:
      if (m_caster) targetReleased();
      break;
    case kMsgAbilityTargetConfirmed:
      confirmed();
      break;
    case kMsgMovementEnded:
      if (const auto* moved = messageAs(message, kMsgMovementEnded)) {
        Unit* unit = moved->getUnit();
        // The aims are kept for the tile the unit stood on, so they are dropped once it has moved.
        m_rememberedConeTargets.erase(
            std::remove_if(m_rememberedConeTargets.begin(), m_rememberedConeTargets.end(),
                           [unit](const ConeTarget& entry) { return entry.unit == unit; }),
            m_rememberedConeTargets.end());
      }
      break;
    case kMsgSelectPreviousUnit:
    case kMsgSelectNextUnit:
      if (m_castRequest && m_caster) {
        // Copied first, because ending the selection clears both fields. The abandoned message
        // goes out before the ended one, since its handler compares the ability with the request
        // that selectionEnded resets.
        const AbilityData* ability = m_castRequest->ability;
        Unit* caster = m_caster;
        dispatch(AbilityMessage(kMsgAbilityAbandoned, ability, caster));
        dispatch(AbilityMessage(kMsgAbilityTargetingEnded, ability, caster));
      }
      break;
    default:
      break;
  }
}

void AbilityCastingComponent::abilityChosen(const AbilityData* ability, Unit* unit) {
  if (!ability || !unit) return;
  // A selection still running ends before the flags below change: selectionEnded reads the old
  // m_rangeShown to decide whether the earlier caster's impact preview has to be switched off.
  if (m_targetingMode != kNotTargeting) dispatch(AbilityMessage(kMsgAbilityTargetingEnded, getCastAbility(), m_caster));
  const AbilityProgress progress = unit->getAbilityProgress(ability);
  // Abilities centred on the caster and cones show no range; the others let the player pick a unit
  // or a tile inside one.
  switch (ability->targetingType) {
    case kTargetSelf:
    case kTargetNova:
      m_targetingMode = kUnitTarget;
      m_rangeShown = false;
      break;
    case kTargetUnit:
    case kTargetCorpse:
      m_targetingMode = kUnitTarget;
      m_rangeShown = true;
      break;
    case kTargetTile:
    case kTargetEmptyTile:
      m_targetingMode = kTileTarget;
      m_rangeShown = true;
      break;
    case kTargetCone:
      m_targetingMode = kTileTarget;
      m_rangeShown = false;
      break;
    default:  // all units in range and unknown types keep the flags as they are
      break;
  }
  unit->executeTask(TaskData(OBJECT_TASK_MOVEMENT_RANGE, 0));
  unit->executeTask(TaskData(OBJECT_TASK_CLEAR_PATH));
  // The tiles are put into the unit's context before the task that switches its preview on.
  if (m_rangeShown) {
    publishRange(*ability, progress, unit);
    unit->executeTask(TaskData(OBJECT_TASK_IMPACT_PREVIEW, 1));
  }
  // Both are set before the messages below, because handleEvent ignores a chosen target while
  // either is null.
  m_caster = unit;
  m_castRequest = std::make_shared<AbilityCastingInfo>(ability, progress, AbilityCastingInfo::TileSet(), kCastChosen, 0);

  // The caster's own tile is the only choice here, so it is selected at once and the player just
  // has to confirm.
  if (ability->targetingType == kTargetSelf || ability->targetingType == kTargetNova) {
    const Coordinate own = unit->getTilePosition();
    dispatch(UnitMessage(kMsgAbilityTargetChosen, own.x, own.y, unit));
  } else if (ability->targetingType == kTargetCone) {
    // A cone starts with a direction already aimed; with no neighbouring tile on the map it waits
    // for a tap.
    if (HexTile* target = findDefaultConeTarget(unit)) {
      dispatch(UnitMessage(kMsgAbilityTargetChosen, target->getTileX(), target->getTileY(), target->getUnit()));
    }
  }
}

// Measures the range from each tile the unit occupies, keeps what the line-of-sight filter lets
// through, skips positions without a map tile and leaves the result in the unit's context under
// kKeyAbilityRange.
void AbilityCastingComponent::publishRange(const AbilityData& ability, const AbilityProgress& progress, Unit* unit) {
  const int range = ability.range.getInt(unit, nullptr, progress);
  const std::set<Coordinate> positions = collectTilesInRange(unit->getOccupiedTiles(), range);
  const std::set<Coordinate> seen =
      Utility::filterTilesInLineOfSightOfUnit(kTileModeAbilityLine, unit, range, positions, true);
  gx::GxArray* tiles = gx::GxArray::create();
  for (const Coordinate& position : seen) {
    if (HexTile* tile = m_hexMap->getTile(position)) tiles->addObject(tile);
  }
  unit->getContext()->setObject(kKeyAbilityRange, tiles);
}

// Picks the tile a cone first points at: the aim remembered for this unit on this tile, else a
// neighbour with a hostile unit, else an empty one, else whatever neighbour exists. Within a group
// the last one scanned wins, so with hostile units in directions 1 and 4 the result is direction
// 4. Null when there is no neighbour.
HexTile* AbilityCastingComponent::findDefaultConeTarget(Unit* unit) const {
  const std::vector<Coordinate> occupied = unit->getOccupiedTiles();
  const Coordinate own = unit->getTilePosition();
  HexTile* remembered = nullptr;
  for (const ConeTarget& entry : m_rememberedConeTargets) {
    if (entry.unit == unit && entry.casterTile == own) remembered = entry.target;
  }
  HexTile* hostile = nullptr;
  HexTile* empty = nullptr;
  HexTile* any = nullptr;
  for (const Coordinate& position : occupied) {
    if (!m_hexMap->getTile(position)) continue;
    for (int direction = 0; direction < 6; ++direction) {
      const Coordinate next = HexTile::neighbourCoordinate(position.x, position.y, direction);
      HexTile* tile = m_hexMap->getTile(next);
      // A unit on several tiles has some of its own tiles as neighbours, and those are no
      // direction to aim in.
      if (!tile || std::find(occupied.begin(), occupied.end(), next) != occupied.end()) continue;
      any = tile;
      if (Unit* other = tile->getUnit()) {
        if (Player::hasFactionRelation1(unit->getPlayer(), other->getPlayer())) hostile = tile;
      } else {
        empty = tile;
      }
    }
  }
  if (remembered) return remembered;
  if (hostile) return hostile;
  return empty ? empty : any;
}

// Needs a caster and a request, which handleEvent checks. The new tile replaces the former one, so
// a tap leaves exactly one target tile.
void AbilityCastingComponent::targetChosen(int x, int y, Unit* unit) {
  m_lastTargetUnit = unit;
  m_castRequest->targetTiles = {Coordinate{x, y}};
  m_caster->executeTask(AbilityTaskData(OBJECT_TASK_ABILITY_CHOSEN, m_castRequest));
  if (m_castRequest->ability && m_castRequest->ability->targetingType == kTargetCone) aimCone(x, y);
}

void AbilityCastingComponent::aimCone(int x, int y) {
  HexTile* tile = m_hexMap->getTile(x, y);
  UnitMapRepresentation* figure = m_caster->getMapRepresentation();
  if (!tile || !figure || !m_cone) return;
  const float k = m_hexMap->getVerticalScale();
  const gx::GxPoint from = figure->getPosition();
  const gx::GxPoint to = tile->getPosition();
  // The map is drawn squashed vertically, so y is divided by the scale before measuring. With a
  // scale of 0.5 an offset of (10, 5) becomes (10, 10) and gives 45 degrees instead of about 27.
  const float bearing = Utility::getAngle({from.x, from.y / k}, {to.x, to.y / k});
  if (bearing != static_cast<float>(m_cone->getDirection())) m_cone->setDirection(bearing);
  const Coordinate own = m_caster->getTilePosition();
  // The cone sits on the caster's tile and only its direction follows the target.
  m_hexMap->addMapObjectAt(own.x, own.y, m_cone);
  rememberConeTarget(m_caster, tile);
}

void AbilityCastingComponent::rememberConeTarget(Unit* unit, HexTile* target) {
  const Coordinate own = unit->getTilePosition();
  // One entry for each pair of unit and tile: a later aim from the same place overwrites the
  // earlier one.
  for (ConeTarget& entry : m_rememberedConeTargets) {
    if (entry.unit == unit && entry.casterTile == own) {
      entry.target = target;
      return;
    }
  }
  m_rememberedConeTargets.push_back({unit, own, target});
}

void AbilityCastingComponent::confirmed() {
  if (!m_caster || !m_castRequest || !m_castRequest->ability) return;
  const AbilityData& ability = *m_castRequest->ability;
  // Without the resources nothing is sent and the selection stays open.
  if (!m_caster->canAfford(ability.getResourceCosts(m_caster, m_castRequest->progress))) return;
  m_caster->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, m_castRequest));
  const CasterView caster(m_caster);
  GameAnalytics::logAbilityCasted(&caster, &ability, &m_castRequest->progress);
}

// Ends the selection and releases its target tiles. The caster comes from the message, so the
// preview can be switched off even when m_caster is already null.
void AbilityCastingComponent::selectionEnded(Unit* messageCaster) {
  m_targetingMode = kNotTargeting;
  if (m_rangeShown && messageCaster) messageCaster->executeTask(TaskData(OBJECT_TASK_IMPACT_PREVIEW, 0));
  if (m_castRequest) {
    // A copy, because the released message leads back to targetReleased, which resets the request
    // and would take the set away during the loop.
    const AbilityCastingInfo::TileSet tiles = m_castRequest->targetTiles;
    for (const Coordinate& tile : tiles)
      dispatch(UnitMessage(kMsgAbilityTargetReleased, tile.x, tile.y, m_lastTargetUnit));
  }
  if (m_cone && m_cone->getParent()) m_cone->removeFromParentAndCleanup(true);
  // Cleared only after the release messages, since handleEvent passes them on only while a caster
  // is set.
  m_caster = nullptr;
  m_castRequest.reset();
}

void AbilityCastingComponent::targetReleased() {
  // The task gets the request before it is reset, so the unit can still see which ability was
  // dropped.
  m_caster->executeTask(AbilityTaskData(OBJECT_TASK_ABILITY_DROPPED, m_castRequest));
  m_lastTargetUnit = nullptr;
  m_castRequest.reset();
}

// Shows which tiles the cast would hit and what health its targets would have left. Units are
// announced through resource messages and remembered in m_previewUnits, so hideImpactPreview can
// end each announcement; the tiles get two fills and an outline.
void AbilityCastingComponent::showImpactPreview(const CastTileSet& tiles) {
  float fade = kPreviewFade;
  const auto nodes = previewNodes();
  // A preview already up is replaced without fading, so moving the target does not make it blink.
  // This also clears m_previewUnits, so the units are announced afresh.
  if (std::any_of(nodes.begin(), nodes.end(), [](MapObject* node) { return node != nullptr; })) {
    hideImpactPreview(true);
    fade = 0;
  }
  const AbilityData* ability = getCastAbility();
  for (HexTile* tile : tiles) {
    Unit* unit = tile->getUnit();
    // A unit standing on several of the tiles is announced once.
    if (!unit || !ability || m_previewUnits.count(unit)) continue;
    if (!isValidTarget(m_caster, unit, ability->targetRelation, nullptr, ability->targetsDeadUnits)) continue;
    m_previewUnits.insert(unit);
    dispatch(ResourceMessage(kMsgResourcePreview, unit, kResourceHealth,
                             static_cast<float>(unit->getResource(kResourceHealth)),
                             static_cast<float>(predictHealth(unit))));
  }
  // Checked after the hiding above, so an empty set takes an existing preview away and shows
  // nothing new.
  if (tiles.empty() || !m_hexMap) return;

  gx::GxArray* covered = gx::GxArray::create();
  for (HexTile* tile : tiles) covered->addObject(tile);
  const uint32_t lower = themeRangeColour(m_hexMap, kLowerFillColour);
  const uint32_t upper = themeRangeColour(m_hexMap, kUpperColour);
  m_previewFill = RangeBorderBackground::create(covered, nullptr, lower, kSolidFill);
  m_previewFill2 = RangeBorderBackground::create(covered, nullptr, upper, kSolidFill);
  m_previewOutline = RangeBorder::create(covered, upper);
  const std::pair<MapObject*, int> placed[] = {
      {m_previewFill, kLowerFillOrder}, {m_previewFill2, kUpperFillOrder}, {m_previewOutline, kOutlineOrder}};
  for (const auto& entry : placed) {
    if (!entry.first) continue;
    // Our own reference, besides the map's, which hideImpactPreview or dispose gives back.
    entry.first->retain();
    entry.first->setMapLayerAndOrder(kPreviewLayer, entry.second);
    m_hexMap->addMapObjectAt(0, 0, entry.first);
  }
  // A first preview starts transparent and fades in; a replacement takes the theme's alpha at
  // once.
  if (fade > 0) {
    for (RangeBorderBackground* fill : {m_previewFill, m_previewFill2}) {
      if (!fill) continue;
      fill->setOpacity(0);
      fill->runAction(fill->createFadeAction(fade));
    }
    if (m_previewOutline) {
      m_previewOutline->setOpacity(0);
      m_previewOutline->runAction(gx::GxFadeTo::create(fade, 255));
    }
  } else {
    if (m_previewFill) m_previewFill->setOpacity(alphaOf(lower));
    if (m_previewFill2) m_previewFill2->setOpacity(alphaOf(upper));
    if (m_previewOutline) m_previewOutline->setOpacity(alphaOf(upper));
  }
}

void AbilityCastingComponent::hideImpactPreview(bool immediately) {
  for (Unit* unit : m_previewUnits) {
    // The values run from predicted back to current, the reverse of the announcement. Once the
    // request is gone predictHealth returns the current health, and both are equal.
    dispatch(ResourceMessage(kMsgResourcePreviewEnded, unit, kResourceHealth, static_cast<float>(predictHealth(unit)),
                             static_cast<float>(unit->getResource(kResourceHealth))));
  }
  m_previewUnits.clear();
  const float fade = immediately ? 0 : kPreviewFade;
  for (MapObject* node : previewNodes()) {
    if (!node) continue;
    // A fade-in still running would otherwise work against the fade-out.
    node->stopAllActions();
    // The cast is used unchecked, so each class returned by previewNodes must implement
    // IRangeOverlay.
    dynamic_cast<IRangeOverlay*>(node)->fadeOutAndRemove(fade);
  }
  // Dropping the references right away lets a new preview start while the old nodes still fade
  // under their parent.
  GX_SAFE_RELEASE_NULL(m_previewOutline);
  GX_SAFE_RELEASE_NULL(m_previewFill);
  GX_SAFE_RELEASE_NULL(m_previewFill2);
}

// Without a request this is the current health, meaning no change. With one, a prediction that has
// no health entry counts as 0.
int AbilityCastingComponent::predictHealth(Unit* unit) const {
  if (!m_castRequest || !m_castRequest->ability) return unit->getResource(kResourceHealth);
  const std::map<int, int> predicted = m_castRequest->ability->predictResources(unit, m_caster, *m_castRequest);
  const auto found = predicted.find(kResourceHealth);
  return found != predicted.end() ? found->second : 0;
}

const AbilityData* AbilityCastingComponent::getCastAbility() const {
  return m_castRequest ? m_castRequest->ability : nullptr;
}

bool AbilityCastingComponent::hasSingleTargetTile() const {
  return m_castRequest && m_castRequest->hasSingleTargetTile();
}

// The caller's tile is left untouched when the result is false.
bool AbilityCastingComponent::getFirstTargetTile(Coordinate& tile) const {
  const Coordinate* first = m_castRequest ? m_castRequest->getFirstTargetTile() : nullptr;
  if (first) tile = *first;
  return first != nullptr;
}

float AbilityCastingComponent::getConeAngle() {
  // The angle depends on the caster and its progress, so without a running selection it is 0.
  const AbilityData* ability = getCastAbility();
  return ability && m_caster ? ability->coneAngle.getFloat(m_caster, nullptr, m_castRequest->progress) : 0.0f;
}

int AbilityCastingComponent::getConeRadius() {
  const AbilityData* ability = getCastAbility();
  return ability && m_caster ? ability->radius.getInt(m_caster, nullptr, m_castRequest->progress) : 0;
}

// A snapshot of the pointers, any of which may be null; it does not follow later changes to the
// fields.
std::array<MapObject*, 3> AbilityCastingComponent::previewNodes() const {
  return {m_previewOutline, m_previewFill, m_previewFill2};
}

}  // namespace vorrak
