/*
 * Draws the small display that travels with a unit on the map: socket, health and mana bars,
 * action points, buff icons and tile highlights. init builds the node tree and enable connects it
 * to the unit's tasks, the message bus and the frame update. From then on handleTask reacts to
 * what happens to the unit itself, while handleEvent picks out of the bus traffic what concerns
 * this unit. Both end in the same helpers for bars, previews, icons and visibility. Hide reasons
 * are collected as bits, and the display shows only while the relevant ones are clear.
 */
#include "hud/HUDComponent.h"

#include <algorithm>

#include "GxDirector.h"
#include "actions/GxActionAppearance.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionEase.h"
#include "actions/GxActionInterval.h"
#include "actions/GxActionTransform.h"
#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/BuffEffectData.h"
#include "data/NotificationManager.h"
#include "data/ResourceManager.h"
#include "data/UnitData.h"
#include "gxextensions/GxProgressSprite.h"
#include "gxextensions/GxSpineSkeletonNode.h"
#include "gxextensions/NodeContainer.h"
#include "hud/ActionPointDisplay.h"
#include "hud/HudServices.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "shaders/GxShaderCache.h"
#include "sprite_nodes/GxSprite.h"
#include "sprite_nodes/GxSpriteFrameCache.h"
#include "ui/LongpressIndicator.h"
#include "units/AirplaneComponent.h"
#include "units/AnimatedSpineNode.h"
#include "units/BaseVisualComponent.h"
#include "units/ResourceMessage.h"
#include "units/SpineNodeComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitEffects.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitTaskData.h"
#include "units/UnitViewServices.h"

namespace vorrak {

namespace {

// enable registers this component with the unit for each of these task types, so a new case in
// handleTask or handleTileTask needs its number here as well.
const int kTasks[] = {1,  99, 100, 21, 119, 29, 30, 58, 60, 22, 35, 36, 52, 37, 38, 18, 19, 109, 39,  40,  64,  41, 42,
                      67, 45, 46,  69, 72,  77, 89, 90, 93, 94, 91, 92, 95, 96, 80, 85, 97, 124, 125, 118, 120, 129};

struct MessageRegistration {
  int type;
  int priority;
};
// The same goes for handleEvent: a message type has to be in this table, with the priority passed
// to addReceiver, before its case there can run.
const MessageRegistration kHUDComponentMessages[] = {{kMsgTurnStarted, 100},        {kMsgReplayTurn, 0},
                                                     {kMsgReplayFinished, 0},       {kMsgQueuedUnitsHandling, 10},
                                                     {kMsgTurnStartHandled, 0},     {kMsgSelectionCleared, 0},
                                                     {kMsgAbilityStarted, 0},       {kMsgAbilityEnded, 0},
                                                     {kMsgAttackBegins, 0},         {kMsgRecordedKind2Begins, 0},
                                                     {kMsgResourcePreviewEnded, 0}, {kMsgResourcePreview, 0},
                                                     {kMsgResourceChanged, 0},      {kMsgBuffAdded, 0},
                                                     {kMsgBuffResisted, 0},         {kMsgBuffNotTaken, 0},
                                                     {kMsgMapObjectTouched, 0},     {kMsgUnitWantsToTalk, 0},
                                                     {kMsgConversationTaken, 0},    {kMsgUnitOwnerChanged, 0},
                                                     {kMsgTurnStartComplete, 0},    {kMsgConversationIconTapped, 0},
                                                     {kMsgUnitSelected, 0}};

// Sprite frame names for one look of the display, and the offset at which its buff icons sit.
struct StyleFrames {
  const char* socket;
  const char* health;
  const char* healthPreview;
  const char* mana;
  const char* manaPreview;
  gx::GxPoint iconRow;
};

// Returns null for a style outside these cases; buildTree then uses an empty socket and makes no
// bars. The tables are static, so the returned pointer stays valid.
const StyleFrames* framesOf(int style) {
  static const StyleFrames kGood{"ingame_hp_socket_good", "ingame_hp_bar_0",   "ingame_hp_bar_1",
                                 "ingame_mana_bar_0",     "ingame_mana_bar_1", {0, 5}};
  static const StyleFrames kEvilMana{"ingame_hp_socket_evil_mana", "ingame_hp_bar_evil_mana_0",
                                     "ingame_hp_bar_evil_mana_1",  "ingame_mana_bar_evil_0",
                                     "ingame_mana_bar_evil_1",     {0, 3.5f}};
  static const StyleFrames kEvil{"ingame_hp_socket_evil",  "ingame_hp_bar_evil_0",   "ingame_hp_bar_evil_1",
                                 "ingame_mana_bar_evil_0", "ingame_mana_bar_evil_1", {0, 2}};
  switch (style) {
    case HUDComponent::kStyleGood:
      return &kGood;
    case HUDComponent::kStyleEvilMana:
      return &kEvilMana;
    case HUDComponent::kStyleEvil:
      return &kEvil;
    default:
      return nullptr;
  }
}

/// current / maximum, or 0 when the unit has none of the resource (no NaN quads).
float fillOf(float current, float maximum) { return maximum > 0 ? current / maximum : 0.0f; }

// Returns a bar the caller owns one reference to, or null without a frame, which is why users of
// the bar fields check them first. The half-full start is a placeholder until enable calls
// setBars.
GxProgressSprite* makeBar(const char* frame, int animation) {
  GxProgressSprite* bar = frame ? GxProgressSprite::createWithFrame(frame) : nullptr;
  if (!bar) return nullptr;
  bar->retain();
  bar->setAnchorPoint({0.5f, 0.5f});
  bar->setPosition({0, 0});
  bar->setMode(GxProgressSprite::kLeftToRight);
  bar->setProgress(0.5f);
  bar->setOpacity(255);
  bar->setAnimation(animation);
  return bar;
}

// Neutral players count as computer controlled; a unit without a player does not.
bool isComputerControlled(Player* player) { return player && (player->isAi() || player->isNeutral()); }

}  // namespace

HUDComponent* HUDComponent::create() { return gx::gxAutorelease(new HUDComponent()); }

HUDComponent::~HUDComponent() {
  dispose();
  m_conversationIcon.reset();
  // Each queued effect holds a reference to its group, which has to be given back for those that
  // were still waiting.
  for (QueuedEffect& effect : m_effectQueue) GX_SAFE_RELEASE(effect.group);
  m_effectQueue.clear();
}

// Fails when the owner is not a Unit. The tree must exist before enable, which puts the container
// on the map and fills the bars.
bool HUDComponent::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  m_unit = dynamic_cast<Unit*>(owner);
  if (!m_unit) return false;
  m_map = HexMap::getCurrent();
  GX_SAFE_RETAIN(m_map);
  buildTree();
  enable();
  return true;
}

// The nesting is container, effect layer, HUD root, then the parts. Hiding works on the root and
// the parts below it, so anything added to the effect layer beside the root keeps its own opacity.
void HUDComponent::buildTree() {
  m_container = NodeContainer::create(m_unit->getMapRepresentation(), kDrawLayer);
  // Falls back to a plain node when no container can be made for the unit's map representation, so
  // the code below can use m_container without a check.
  if (!m_container) {
    m_container = NodeContainer::create(gx::GxNode::create(), kDrawLayer);
  }
  m_container->retain();
  // The effect layer, the effect anchor and the action point display are not retained here; the
  // tree keeps them alive. That is why dispose only clears those pointers.
  m_effectLayer = gx::GxNodeRGBA::create();
  m_effectLayer->setCascadeOpacityEnabled(true);
  m_effectLayer->setCascadeColorEnabled(true);
  m_container->addChild(m_effectLayer);
  m_hudRoot = gx::GxNodeRGBA::create();
  m_hudRoot->retain();
  m_hudRoot->setCascadeOpacityEnabled(true);
  m_hudRoot->setCascadeColorEnabled(true);
  m_effectLayer->addChild(m_hudRoot);
  m_effectAnchor = gx::GxNode::create();
  m_effectAnchor->setPosition({0, 0});
  m_hudRoot->addChild(m_effectAnchor);

  const FactionData* faction = m_unit->getFaction();
  m_side = faction ? faction->getSideName() : std::string();
  // The evil side has two looks, chosen by the mana maximum: 0 gives kStyleEvil, 1 or more gives
  // kStyleEvilMana. Any other side leaves m_barStyle at its initial value.
  if (m_side == "good")
    m_barStyle = kStyleGood;
  else if (m_side == "evil")
    m_barStyle = m_unit->getMaxResource(kResourceMana) >= 1 ? kStyleEvilMana : kStyleEvil;
  const StyleFrames* frames = framesOf(m_barStyle);

  m_socketSprite = frames ? gx::GxSprite::createWithSpriteFrameName(frames->socket) : nullptr;
  // An empty sprite stands in when there is no frame, because hide and show use the socket without
  // a null check.
  if (!m_socketSprite) m_socketSprite = gx::GxSprite::create();
  m_socketSprite->retain();
  m_socketSprite->setAnchorPoint({0.5f, 0.5f});
  m_socketSprite->setPosition({0, 0});
  m_socketSprite->setOpacity(255);
  m_hudRoot->addChild(m_socketSprite);

  m_actionPointDisplay = ActionPointDisplay::create("ingame_ap", "", 0);
  m_actionPointDisplay->setCount(m_unit->getResource(kResourceActionPoints));
  // Opacity hides the points of computer-controlled units, while hide and show use visibility. The
  // two stay independent, and a change of owner later fades the points in or out.
  if (isComputerControlled(m_unit->getPlayer())) m_actionPointDisplay->setOpacity(0);
  m_actionPointDisplay->setAnchorPoint({0.5f, 1});
  m_actionPointDisplay->setPosition({0, 1});
  m_hudRoot->addChild(m_actionPointDisplay);

  m_healthPreviewBar = makeBar(frames ? frames->healthPreview : nullptr, GxProgressSprite::kImmediate);
  m_healthBar = makeBar(frames ? frames->health : nullptr, GxProgressSprite::kAnimatedWithFlash);
  m_manaPreviewBar = makeBar(frames ? frames->manaPreview : nullptr, GxProgressSprite::kImmediate);
  m_manaBar = makeBar(frames ? frames->mana : nullptr, GxProgressSprite::kAnimatedWithFlash);
  // Each preview bar is added before its main bar, so the main bar is drawn over it and only the
  // part reaching past it can be seen.
  for (GxProgressSprite* bar : {m_healthPreviewBar, m_healthBar, m_manaPreviewBar, m_manaBar}) {
    if (bar) m_hudRoot->addChild(bar);
  }
  for (GxProgressSprite* preview : {m_healthPreviewBar, m_manaPreviewBar}) {
    if (preview) preview->setVisible(false);
  }
  // This style still has mana bars, but they are invisible, so setBars can treat all styles alike.
  if (m_barStyle == kStyleEvil) {
    for (GxProgressSprite* bar : {m_manaBar, m_manaPreviewBar}) {
      if (bar) bar->setVisible(false);
    }
  }

  // Two nodes, because two offsets are in play: the holder keeps the fixed one of the style, while
  // rebuildBuffIcons moves the row inside it to centre the icons.
  m_buffRowHolder = gx::GxNode::create();
  m_buffRowHolder->retain();
  m_buffRowHolder->setPosition(frames ? frames->iconRow : gx::GxPoint(0, 0));
  m_hudRoot->addChild(m_buffRowHolder);
  m_buffRow = gx::GxNode::create();
  m_buffRow->retain();
  m_buffRow->setAnchorPoint({0.5f, 0.5f});
  m_buffRow->setPosition({0, 0});
  m_buffRowHolder->addChild(m_buffRow);
  applyAttachTransform();
}

// The guard keeps a second call from registering everything twice. The container goes on the map
// before updateVisibility, because show makes no part visible on a container without a parent.
void HUDComponent::enable() {
  if (isEnabled()) return;
  for (int task : kTasks) m_unit->registerTaskHandler(task, this);
  if (m_map) m_map->addMapObjectAt(0, 0, m_container);
  Component::enable();
  updateVisibility();
  gx::GxDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (const MessageRegistration& registration : kHUDComponentMessages)
    bus->addReceiver(this, registration.type, registration.priority);
  // Kind 0 is health and kind 2 is mana; this replaces the half-full start from makeBar.
  setBars(0);
  setBars(2);
}

// Undoes enable but keeps the nodes: the container is only taken off the map, and the reference
// held here keeps the tree alive until dispose.
void HUDComponent::disable() {
  if (!isEnabled()) return;
  m_unit->unregisterTaskHandler(this);
  takeOffMap();
  Component::disable();
  GameEventDispatcher::getInstance()->removeReceiver(this);
  // Released after its director has ended, it has nothing scheduled; asking for the director
  // would make a new one.
  if (gx::GxDirector::sharedDirectorHasScheduler())
    gx::GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
}

// Can run more than once, since each pointer is cleared as it is released and the container is
// checked before use.
void HUDComponent::dispose() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  if (isEnabled() && gx::GxDirector::sharedDirectorHasScheduler())
    gx::GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
  // Its queued texts call back into this component; stopping them goes with it.
  if (m_container) takeOffMap();
  GX_SAFE_RELEASE_NULL(m_container);
  GX_SAFE_RELEASE_NULL(m_hudRoot);
  GX_SAFE_RELEASE_NULL(m_socketSprite);
  GX_SAFE_RELEASE_NULL(m_healthBar);
  GX_SAFE_RELEASE_NULL(m_healthPreviewBar);
  GX_SAFE_RELEASE_NULL(m_manaBar);
  GX_SAFE_RELEASE_NULL(m_manaPreviewBar);
  GX_SAFE_RELEASE_NULL(m_buffRow);
  GX_SAFE_RELEASE_NULL(m_buffRowHolder);
  GX_SAFE_RELEASE_NULL(m_longPressIndicator);
  GX_SAFE_RELEASE_NULL(m_map);
  GX_SAFE_RELEASE_NULL(m_boneSkeleton);
  m_effectLayer = nullptr;
  m_effectAnchor = nullptr;
  m_actionPointDisplay = nullptr;
}

// Needs a container. Either path stops the actions and scheduled calls in the tree.
void HUDComponent::takeOffMap() {
  if (m_container->getParent()) {
    m_container->removeFromParentAndCleanup(true);
    return;
  }
  // Already off the map (its battle has gone): an action its nodes were given since never runs
  // and would hold them and the action manager for good.
  m_container->cleanup();
}

// Gives the place of the figure's ATTACH_HUD bone as a transform for the HUD root. The bone is
// looked up by name only when the skeleton changes, then read by its index.
gx::GxAffineTransform HUDComponent::getAttachTransform() {
  // Without the bone the display stays at the figure's foot rather than shrinking to a point.
  const gx::GxAffineTransform identity{1, 0, 0, 1, 0, 0};
  auto* visual = dynamic_cast<SpineNodeComponent*>(BaseVisualComponent::ofUnit(m_unit));
  AnimatedSpineNode* node = visual ? visual->getVisual() : nullptr;
  spine::GxSpineSkeletonNode* skeleton = node ? node->getSkeletonNode() : nullptr;
  if (!skeleton) return identity;
  if (skeleton != m_boneSkeleton) {
    // The old skeleton stays retained until this swap. Without that, a new skeleton could be
    // allocated at the old address, pass the comparison above and be read with a stale bone index.
    GX_SAFE_RELEASE(m_boneSkeleton);
    m_boneSkeleton = skeleton;
    m_boneSkeleton->retain();
    m_boneIndex = skeleton->findBoneIndex("ATTACH_HUD");
  }
  // A negative index means the skeleton has no such bone.
  if (m_boneIndex < 0) return identity;
  gx::GxAffineTransform transform = skeleton->getBoneTransformAt(m_boneIndex);
  // The bone's position is in unscaled skeleton units, so a tx of 50 at scale 0.5 becomes 25. Only
  // the offset is scaled; the rotation and scale parts of the transform pass through unchanged.
  transform.tx *= skeleton->getScaleX();
  transform.ty *= skeleton->getScaleY();
  return transform;
}

void HUDComponent::applyAttachTransform() {
  if (m_hudRoot) m_hudRoot->setAdditionalTransform(getAttachTransform());
}

// Runs each frame while enabled. The transform is set again every time because the bone moves with
// the animation; the rest only matters while a long press is being counted.
void HUDComponent::update(float dt) {
  applyAttachTransform();
  if (!m_longPressIndicator) return;
  m_longPressIndicator->advance(dt);
  if (!m_longPressIndicator->isComplete()) return;
  // The indicator's box is taken through the representation's transform, so the message carries
  // world coordinates. Without a representation the box goes out as it is.
  gx::GxRect rect = m_longPressIndicator->boundingBox();
  if (UnitMapRepresentation* representation = m_unit->getMapRepresentation())
    rect = gx::GxRectApplyAffineTransform(rect, representation->nodeToWorldTransform());
  CustomValuesMessage<Unit*, gx::GxRect> longPress(kMsgShowDescription, m_unit, rect);
  GameEventDispatcher::getInstance()->dispatch(&longPress);
  // Ends the press after its one message; a completed indicator left in place would send another
  // on the next frame.
  cancelLongPress();
}

// False during a replay and while a computer-controlled player is active. With no active player on
// the blackboard it is true.
bool HUDComponent::isInputLive() const {
  if (HudServices::get().hasReplay()) return false;
  auto* active = dynamic_cast<Player*>(Utility::getBlackboard()->getObject(kKeyActivePlayer));
  return !(active && isComputerControlled(active));
}

// Works on the tile at the unit's own coordinates and does nothing without a map or tile. Since
// the position is read at call time, a highlight has to be removed before the unit's coordinates
// change.
void HUDComponent::addHighlight(int kind) {
  if (HexTile* tile = m_map ? m_map->getTile(m_unit->getTileX(), m_unit->getTileY()) : nullptr)
    tile->addHighlight(kind);
}

void HUDComponent::removeHighlight(int kind) {
  if (HexTile* tile = m_map ? m_map->getTile(m_unit->getTileX(), m_unit->getTileY()) : nullptr)
    tile->removeHighlight(kind);
}

// The cases here apply at any time. Whatever is left goes to handleTileTask, and only while
// isInputLive holds, so replays and computer turns skip those highlight changes.
void HUDComponent::handleTask(const TaskData& task) {
  const int a = task.getFirstValue();
  switch (task.getType()) {
    case OBJECT_TASK_UNIT_SPAWNED:
      m_cutsceneMode = Utility::getBlackboard()->getInt(kKeyCutsceneMode) == 1;
      applyAttachTransform();
      break;
    case OBJECT_TASK_UNIT_DIED:
    case OBJECT_TASK_UNIT_REVIVED:
      // Death sets the bit and revival clears it. Concealment below has a bit of its own, so a
      // unit revived while concealed stays hidden.
      setHideReason(kHiddenByTask, task.getType() == OBJECT_TASK_UNIT_DIED);
      break;
    case OBJECT_TASK_SHOWN:
    case OBJECT_TASK_HIDDEN:
      setHideReason(kHiddenConcealed, task.getType() == OBJECT_TASK_HIDDEN);
      break;
    case OBJECT_TASK_VALUES_CHANGED:
      refreshBars();
      if (m_unit->isLowOnSupplies()) {
        TaskData low(OBJECT_TASK_SHOW_WARNING);
        m_unit->executeTask(low);
      }
      break;
    case OBJECT_TASK_DRAW_ORDER:
      if (UnitMapRepresentation* representation = m_unit->getMapRepresentation()) {
        // Negated so that units lower on the screen are drawn in front: y 120 gives -120, y 40
        // gives -40, and the larger order wins. The map has to be told afterwards to sort the
        // container again.
        m_container->setLayerOrder(-static_cast<int>(representation->getPositionY()));
        if (m_map) m_map->reorderMapObject(m_container);
      }
      break;
    case OBJECT_TASK_SELECTED:
      addHighlight(5);
      break;
    case OBJECT_TASK_LAND:
    case OBJECT_TASK_TAKE_OFF:
      // Takes one second to reach the same heights, 0 and 16, that setAirplaneHeight sets at once.
      if (m_unit->getAirplaneComponent())
        m_container->runAction(gx::GxMoveTo::create(1, {0, task.getType() == OBJECT_TASK_LAND ? 0.0f : 16.0f}));
      break;
    case OBJECT_TASK_SKIN_CHANGED:
      if (const auto* named = dynamic_cast<const UnitTaskData*>(&task)) {
        if (named->getUnit() == m_unit) rebuildBuffIcons();
      }
      break;
    case OBJECT_TASK_DAMAGE_TAKEN:
      if (const auto* hit = dynamic_cast<const UnitDamageTaskData*>(&task)) {
        if (hit->getTarget() == m_unit && !m_unit->isHidden()) showDamage(hit->getRecord());
      }
      break;
    case OBJECT_TASK_HEALED:
      if (const auto* heal = dynamic_cast<const UnitDamageTaskData*>(&task)) {
        if (heal->getTarget() == m_unit) showHealing(heal->getRecord());
      }
      break;
    case OBJECT_TASK_EXPERIENCE_GAINED:
      showExperience(a);
      break;
    case OBJECT_TASK_EFFECT_CAST_FAILED: {
      unsigned castFail = 0;
      // A zero code counts as a visible outcome; other codes are gathered as bits.
      // kMsgAbilityStarted clears both fields and kMsgAbilityEnded calls resolveOutcome, so they
      // cover one ability at a time.
      if (HudServices::get().readEffectOutcome(task, &castFail)) {
        if (castFail == 0)
          m_outcomeShown = true;
        else
          m_pendingOutcome |= castFail;
      }
      break;
    }
    case OBJECT_TASK_EFFECT_ON_UNIT:
      m_outcomeShown = true;
      break;
    default:
      if (isInputLive()) handleTileTask(task);
      break;
  }
}

// Mostly keeps the highlight on the unit's tile in step with its tasks. Kind 5 marks the selected
// unit; the other kinds come in pairs.
void HUDComponent::handleTileTask(const TaskData& task) {
  const int a = task.getFirstValue();
  switch (task.getType()) {
    case OBJECT_TASK_DESELECTED:
      m_actionPointDisplay->clearPreview();
      removeHighlight(5);
      break;
    case OBJECT_TASK_UNSENT_35:
    case OBJECT_TASK_UNSENT_39:
    case OBJECT_TASK_UNSENT_41:
    case OBJECT_TASK_UNSENT_45: {
      // Each pair of kinds: 7/8, 9/10, 11/12, 15/16.
      const int first = task.getType() == OBJECT_TASK_UNSENT_35   ? 7
                        : task.getType() == OBJECT_TASK_UNSENT_39 ? 9
                        : task.getType() == OBJECT_TASK_UNSENT_41 ? 11
                                                                  : 15;
      // The task's first value picks the kind within the pair: OBJECT_TASK_UNSENT_39 with 1 adds
      // kind 10. Values other than 0 and 1 add nothing.
      if (a == 0) addHighlight(first);
      if (a == 1) addHighlight(first + 1);
      break;
    }
    case OBJECT_TASK_UNSENT_36:
    case OBJECT_TASK_UNSENT_40:
    case OBJECT_TASK_UNSENT_42:
    case OBJECT_TASK_UNSENT_46: {
      const int first = task.getType() == OBJECT_TASK_UNSENT_36   ? 7
                        : task.getType() == OBJECT_TASK_UNSENT_40 ? 9
                        : task.getType() == OBJECT_TASK_UNSENT_42 ? 11
                                                                  : 15;
      // Both kinds of the pair go, whatever the task's value: OBJECT_TASK_UNSENT_40 removes 9 and
      // 10.
      removeHighlight(first);
      removeHighlight(first + 1);
      break;
    }
    case OBJECT_TASK_ATTACK_FINISHED:
      if (const auto* combat = dynamic_cast<const CombatTaskData*>(&task)) {
        // Kind 8 is also what handleEvent adds to the target on kMsgAttackBegins.
        if (combat->getTarget() == m_unit) removeHighlight(8);
      }
      break;
    case OBJECT_TASK_MOVEMENT_STARTED:
      // Clears kind 5 from all the tiles the unit occupies as it sets off. When the movement has
      // finished, the next case puts it back on the unit's tile if the unit is still the active
      // selection.
      for (const Coordinate& position : m_unit->getOccupiedTiles()) {
        if (HexTile* tile = m_map ? m_map->getTile(position) : nullptr) tile->removeHighlight(5);
      }
      break;
    case OBJECT_TASK_MOVEMENT_FINISHED:
      if (Utility::getBlackboard()->getObject(kKeyActiveSelection) == m_unit) addHighlight(5);
      break;
    case OBJECT_TASK_UNSENT_64:
      if (const auto* interaction = dynamic_cast<const UnitInteractionTaskData*>(&task)) {
        Unit* source = interaction->getSource();
        // The highlight stays for as long as the unit still needs a refill. A missing source is
        // passed on as one that uses no supply.
        if (interaction->getTarget() == m_unit && !m_unit->needsRefill(source && source->usesSupply()))
          removeHighlight(10);
      }
      break;
    case OBJECT_TASK_UNSENT_67:
      if (const auto* interaction = dynamic_cast<const UnitInteractionTaskData*>(&task)) {
        if (interaction->getTarget() == m_unit) removeHighlight(12);
      }
      break;
    case OBJECT_TASK_UNSENT_69:
      removeHighlight(16);
      break;
    default:
      break;
  }
}

// Bus messages reach every unit's display, so most cases first compare the message's unit with
// m_unit. Here isInputLive holds back only the highlights of the two kinds of action that begin.
void HUDComponent::handleEvent(const Message& message) {
  const bool live = isInputLive();
  switch (message.getType()) {
    case kMsgReplayTurn:
    case kMsgTurnStarted: {
      // Goes through the unit as a task instead of calling refreshBars, so the low supply check in
      // handleTask runs too.
      TaskData refresh(OBJECT_TASK_VALUES_CHANGED);
      m_unit->executeTask(refresh);
      setAirplaneHeight();
      break;
    }
    case kMsgQueuedUnitsHandling: {
      // While this is set, show does not make the parts visible.
      m_cutsceneMode = true;
      TaskData cutscene(OBJECT_TASK_HIDE_WARNING);
      m_unit->executeTask(cutscene);
      break;
    }
    case kMsgTurnStartHandled:
      m_cutsceneMode = false;
      if (m_unit->isLowOnSupplies()) {
        TaskData low(OBJECT_TASK_SHOW_WARNING);
        m_unit->executeTask(low);
      }
      break;
    case kMsgUnitSelected:
      if (const auto* selected = dynamic_cast<const UnitMessage*>(&message)) {
        if (selected->getUnit() != m_unit) m_actionPointDisplay->clearPreview();
      }
      break;
    case kMsgMapObjectTouched:
      if (const auto* touch = dynamic_cast<const MapObjectMessage*>(&message)) {
        if (touch->getMapObject() == m_unit->getMapRepresentation()) {
          // A touch on this unit starts a press only if its life state is 1 and it is not hidden;
          // a touch on another map object cancels the press.
          if (m_unit->getLifeState() == 1 && !m_unit->isHidden())
            startLongPress({static_cast<float>(message.getFirstValue()), static_cast<float>(message.getSecondValue())});
        } else {
          cancelLongPress();
        }
      }
      break;
    case kMsgAttackBegins:
    case kMsgRecordedKind2Begins:
      if (!live) break;
      if (const auto* interaction = dynamic_cast<const UnitInteractionMessage*>(&message)) {
        if (interaction->getTarget() == m_unit) addHighlight(message.getType() == kMsgAttackBegins ? 8 : 10);
      }
      break;
    case kMsgResourcePreview:
    case kMsgResourcePreviewEnded:
    case kMsgResourceChanged:
      if (const auto* resource = dynamic_cast<const ResourceMessage*>(&message)) {
        if (resource->getUnit() != m_unit) break;
        // On a plain change only kind 1, the action points, is handled here. Health and mana reach
        // the bars through OBJECT_TASK_VALUES_CHANGED.
        if (message.getType() == kMsgResourcePreview)
          previewResource(resource->getKind(), resource->getNewValue());
        else if (message.getType() == kMsgResourcePreviewEnded)
          endPreview(resource->getKind(), resource->getNewValue());
        else if (resource->getKind() == 1)
          m_actionPointDisplay->setCount(static_cast<int>(resource->getNewValue()));
      }
      break;
    case kMsgTurnStartComplete:
      m_actionPointDisplay->setCount(m_unit->getResource(kResourceActionPoints));
      // Also hides a unit whose life state is already 0 at this point, without waiting for a death
      // task.
      if (m_unit->getLifeState() == 0) setHideReason(kHiddenByTask, true);
      break;
    case kMsgUnitOwnerChanged:
      if (const auto* changed = dynamic_cast<const UnitMessage*>(&message)) {
        if (changed->getUnit() != m_unit) break;
        if (isComputerControlled(m_unit->getPlayer()))
          m_actionPointDisplay->fadeOut();
        else
          m_actionPointDisplay->fadeIn();
      }
      break;
    // A unit's offer to talk (and its end) concerns that unit's display only.
    case kMsgUnitWantsToTalk:
    case kMsgConversationTaken:
      if (const auto* talk = dynamic_cast<const UnitMessage*>(&message)) {
        if (talk->getUnit() != m_unit) break;
        // The checks on the icon make repeated messages harmless: a second offer adds no second
        // icon, and an end without an icon does nothing.
        if (message.getType() == kMsgUnitWantsToTalk && !m_conversationIcon) showConversationIcon();
        if (message.getType() == kMsgConversationTaken && m_conversationIcon) removeConversationIcon();
      }
      break;
    case kMsgConversationIconTapped:
      if (const auto* icon = dynamic_cast<const CustomValueMessage<AnimatedSpineNode*>*>(&message)) {
        if (m_conversationIcon && icon->getValue() == m_conversationIcon.get()) {
          // The icon is not removed directly. The message comes back to the case above, which
          // removes it, and other receivers learn of it as well.
          UnitMessage leave(kMsgConversationTaken, m_unit);
          GameEventDispatcher::getInstance()->dispatch(&leave);
        }
      }
      break;
    case kMsgAbilityStarted:
      m_pendingOutcome = 0;
      m_outcomeShown = false;
      break;
    case kMsgAbilityEnded:
      resolveOutcome();
      break;
    case kMsgBuffAdded:
    case kMsgBuffResisted:
    case kMsgBuffNotTaken:
      if (const auto* buff = dynamic_cast<const UnitBuffMessage*>(&message)) {
        if (buff->getTarget() != m_unit) break;
        if (message.getType() == kMsgBuffAdded)
          m_outcomeShown = true;
        else
          m_pendingOutcome |= 4;
      }
      break;
    default:
      break;
  }
}

// Gives the main and the preview bar the same fill, so the preview lies fully behind until
// previewResource parts them. 30 of 40 gives 0.75.
void HUDComponent::setBars(int kind) {
  const float fill =
      fillOf(static_cast<float>(m_unit->getResource(kind)), static_cast<float>(m_unit->getMaxResource(kind)));
  GxProgressSprite* front = kind == 0 ? m_healthBar : m_manaBar;
  GxProgressSprite* back = kind == 0 ? m_healthPreviewBar : m_manaPreviewBar;
  if (front) front->setProgress(fill);
  if (back) back->setProgress(fill);
}

// Skips the animation when the action is hidden or notifications are present: the bars are
// switched to immediate, set, and then given back their own modes.
void HUDComponent::refreshBars() {
  const bool immediate =
      UnitViewServices::get().isActionHidden() || NotificationManager::getInstance()->hasNotifications();
  for (int kind : {0, 2}) {
    GxProgressSprite* front = kind == 0 ? m_healthBar : m_manaBar;
    GxProgressSprite* back = kind == 0 ? m_healthPreviewBar : m_manaPreviewBar;
    const int frontAnimation = front ? front->getAnimation() : 0;
    const int backAnimation = back ? back->getAnimation() : 0;
    if (immediate) {
      if (front) front->setAnimation(GxProgressSprite::kImmediate);
      if (back) back->setAnimation(GxProgressSprite::kImmediate);
    }
    setBars(kind);
    if (front) front->setAnimation(frontAnimation);
    if (back) back->setAnimation(backAnimation);
  }
}

void HUDComponent::previewResource(int kind, float value) {
  if (kind == 1) {
    m_actionPointDisplay->showPreview(static_cast<int>(value));
    return;
  }
  // Only health and mana have bars; other kinds are ignored.
  if (kind != 0 && kind != 2) return;
  GxProgressSprite* front = kind == 0 ? m_healthBar : m_manaBar;
  GxProgressSprite* back = kind == 0 ? m_healthPreviewBar : m_manaPreviewBar;
  if (!front || !back) return;
  const float fill = fillOf(value, static_cast<float>(m_unit->getMaxResource(kind)));
  front->setAnimation(GxProgressSprite::kAnimated);
  // The gap between the bars shows the change. At 40 of 100, a preview of 25 pulls the main bar to
  // 0.25 and leaves the other at 0.4, so the loss shows. A preview of 70 leaves the main bar at
  // 0.4 and moves the other to 0.7, so the gain shows.
  if (front->getCurrentValue() >= fill) {
    front->setProgress(fill);
    // Set explicitly, because an earlier gain may have left the green program on this bar.
    back->setShaderProgram(gx::GxShaderCache::sharedShaderCache()->programForKey(gx::kGxShader_PositionTextureColor));
  } else {
    back->setProgress(fill);
    if (gx::GxGLProgram* green = ResourceManager::getInstance()->getShaderProgram("hp_preview_green"))
      back->setShaderProgram(green);
  }
  back->setColor({255, 255, 255});
  // Stops here for a hidden display, since the pulse fades the bar in and would undo the zero
  // opacity from hide.
  if (!m_shown) return;
  back->setVisible(true);
  // Keeps two pulses from working on the same opacity. The tag is also how endPreview and hide
  // find the pulse, which repeats forever unless stopped.
  back->stopActionByTag(kPreviewPulseTag);
  gx::GxAction* pulse = gx::GxRepeatForever::create(gx::GxSequence::create(
      gx::GxEaseSineInOut::create(gx::GxFadeOut::create(1)), gx::GxEaseSineInOut::create(gx::GxFadeIn::create(1)),
      gx::GxDelayTime::create(0.1f), nullptr));
  pulse->setTag(kPreviewPulseTag);
  back->runAction(pulse);
}

void HUDComponent::endPreview(int kind, float value) {
  if (kind == 1) {
    m_actionPointDisplay->clearPreview();
    return;
  }
  if (kind != 0 && kind != 2) return;
  GxProgressSprite* front = kind == 0 ? m_healthBar : m_manaBar;
  GxProgressSprite* back = kind == 0 ? m_healthPreviewBar : m_manaPreviewBar;
  if (!front || !back) return;
  // Moves to the final value while the preview's plain animation is still set; the flashing mode
  // comes back at the end, for later changes.
  front->setProgress(fillOf(value, static_cast<float>(m_unit->getMaxResource(kind))));
  back->stopActionByTag(kPreviewPulseTag);
  back->setVisible(false);
  back->setColor({255, 0, 0});
  front->setAnimation(GxProgressSprite::kAnimatedWithFlash);
}

// Each reason has its own bit, so setting one twice changes nothing and clearing one leaves the
// others in force.
void HUDComponent::setHideReason(int reason, bool on) {
  if (on)
    m_hideReasons |= 1u << reason;
  else
    m_hideReasons &= ~(1u << reason);
  updateVisibility();
}

void HUDComponent::updateVisibility() {
  if (m_hideReasons & ((1u << kHiddenConcealed) | (1u << kHiddenByTask)))
    hide();
  else
    show();
}

// m_shown is cleared before the parent check, so a display hidden while off the map can be shown
// again later.
void HUDComponent::hide() {
  m_shown = false;
  if (!m_container->getParent()) return;
  m_buffRow->setVisible(false);
  m_socketSprite->stopAllActions();
  m_socketSprite->setOpacity(0);
  for (GxProgressSprite* bar : {m_healthBar, m_healthPreviewBar, m_manaBar, m_manaPreviewBar}) {
    if (!bar) continue;
    // A pulse left running would raise the opacity again after the next line.
    bar->stopActionByTag(kPreviewPulseTag);
    bar->setOpacity(0);
  }
  m_actionPointDisplay->setVisible(false);
  m_hudRoot->setOpacity(0);
  if (m_conversationIcon) m_conversationIcon->setOpacity(0);
}

void HUDComponent::show() {
  // A unit with life state 0 stays hidden even when no hide reason is set.
  if (m_shown || m_unit->getLifeState() == 0) return;
  m_shown = true;
  if (!m_container->getParent() || m_cutsceneMode) return;
  m_buffRow->setVisible(true);
  m_socketSprite->stopAllActions();
  m_socketSprite->setOpacity(255);
  for (GxProgressSprite* bar : {m_healthBar, m_healthPreviewBar, m_manaBar, m_manaPreviewBar}) {
    if (bar) bar->setOpacity(255);
  }
  m_hudRoot->setOpacity(255);
  if (m_conversationIcon) m_conversationIcon->setOpacity(255);
  m_actionPointDisplay->setVisible(true);
}

// Lays the icons out from left to right, then centres the row. x is the right edge so far; it
// starts at 4 so that the step back of 4 puts the first icon at 0. Two icons 20 wide in one
// category cover 0 to 20 and 16 to 36, and the row moves to -18.
void HUDComponent::rebuildBuffIcons() {
  m_buffRow->removeAllChildrenWithCleanup(true);
  std::vector<const BuffEffectData*> records;
  for (const EffectOnUnit& effect : m_unit->getActiveEffects()) {
    if (effect.holder) records.push_back(effect.holder);
  }
  // Groups the icons by category; the stable sort keeps the unit's own order of effects within
  // each.
  std::stable_sort(records.begin(), records.end(),
                   [](const BuffEffectData* a, const BuffEffectData* b) { return a->category < b->category; });
  gx::GxSpriteFrameCache* frames = gx::GxSpriteFrameCache::sharedSpriteFrameCache();
  float x = 4;
  float height = 0;
  int previousOrder = -1;
  bool any = false;
  for (size_t i = 0; i < records.size(); ++i) {
    const BuffEffectData* record = records[i];
    if (record->iconFrame.empty()) continue;
    // Effects that share an icon frame show one icon, placed where the first of them comes.
    const bool seen =
        std::any_of(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(i),
                    [record](const BuffEffectData* earlier) { return earlier->iconFrame == record->iconFrame; });
    if (seen) continue;
    gx::GxSpriteFrame* frame = frames->spriteFrameByName(record->iconFrame.c_str());
    if (!frame) continue;
    gx::GxSprite* icon = gx::GxSprite::createWithSpriteFrame(frame);
    // A change of category cuts the overlap from 4 to 0.5; -1 marks that no icon has been placed
    // yet, so the first gets no gap.
    if (previousOrder != -1 && previousOrder != record->category) x += 3.5f;
    icon->setScale(1);
    icon->setAnchorPoint({0.5f, 0.5f});
    x -= 4;
    const gx::GxSize size = icon->getContentSize();
    icon->setPosition({x + size.width / 2, 0});
    height = std::max(height, size.height);
    previousOrder = record->category;
    m_buffRow->addChild(icon);
    x += size.width;
    any = true;
  }
  m_buffRow->setPosition({-x / 2, height / 2});
  // Lifts the anchor by the tallest icon, so what hangs on it clears the row; without icons it
  // returns to 0.
  m_effectAnchor->setPosition({0, any ? height : 0.0f});
}

// Sets the height at once, without the one-second move of the landing and take-off tasks. Units
// without an airplane component keep their position.
void HUDComponent::setAirplaneHeight() {
  if (AirplaneComponent* airplane = m_unit->getAirplaneComponent())
    m_container->setPositionY(airplane->isLanded() ? 0 : 16);
}

}  // namespace vorrak
