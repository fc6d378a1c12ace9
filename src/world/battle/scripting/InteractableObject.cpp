/*
 * Turns a data record into a map object and drives it through its states. init copies the record,
 * builds the visual and the activation component, then enters the initial state while
 * m_initialising holds back rewards and announcements. Later changes go through setState or
 * trigger into applyState, which picks the idle animation, gives the reward on becoming triggered
 * and posts a condition check. disappear and remove both strip the activation components and
 * announce the removal before the node goes, the first after its animations, the second at once.
 */
#include "battle/scripting/InteractableObject.h"

#include <algorithm>
#include <sstream>

#include "abilities/AbilityMessages.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "battle/scripting/ScriptingServices.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/PointingTooltip.h"
#include "core/RandomGenerator.h"
#include "data/LevelLayer.h"
#include "data/UnitData.h"
#include "framework/core/GxActionSuicide.h"
#include "map/ActivationComponents.h"
#include "map/ClickActivationComponent.h"
#include "units/AnimatedSpineNode.h"
#include "units/SpineNodeComponent.h"

namespace vorrak {

namespace {

constexpr float kUprightRotation = -8.0f;
/// The loot animation is given this long beyond its own duration.
constexpr float kLootAnimationMargin = 0.05f;
const char* const kLootSkeleton = "objects/random_objects_animations/loot.json";
const char* const kActivationComponentNames[] = {"button_activation_component", "click_activation_component",
                                                 "move_activation_component"};
/// A trap keeps this one after its reward; only going takes it.
const char* const kTrapActivationComponentName = "trap_activation_component";

bool isCustomIndex(int index) { return index >= 0 && index < 4; }

/// The loot animation's skin of a kind; null for kinds without one.
const char* lootSkinOf(int kind) {
  // These numbers are not those of LootKind: 3 picks the mana potion here, while kHealthPotionLoot
  // is 3.
  switch (kind) {
    case 1:
      return "gold_small";
    case 2:
      return "health_potion";
    case 3:
      return "mana_potion";
    case 6:
      return "gold_key";
    default:
      return nullptr;
  }
}

}  // namespace

InteractableObject* InteractableObject::create(const InteractableObjectData& data, bool createdAtRunTime) {
  auto* object = new InteractableObject();
  object->m_createdAtRunTime = createdAtRunTime;
  return gx::gxCreated(object, object->init(data));
}

InteractableObject::~InteractableObject() {
  if (InteractableObjectScriptManager* host = InteractableObjectScriptManager::getInstance()) host->forgetObject(this);
  forgetTooltip();
}

bool InteractableObject::init(const InteractableObjectData& data) {
  m_initialising = true;
  if (!MapObject::init(static_cast<Context*>(nullptr))) return false;
  m_scriptFile = data.scriptFile;
  m_activationKind = data.activationKind;
  m_rewardMode = data.rewardMode;
  m_factionId = data.factionId;
  m_activationRadius = data.activationRadius;
  m_name = data.objectName;
  m_lootKind = data.lootKind;
  m_skin = data.skin;
  m_animation = data.animation;
  m_spineFile = data.name;
  m_abilityId = data.abilityId;
  m_abilityLevel = data.abilityLevel;
  m_iconAnimation = data.iconAnimation.empty() ? InteractableObjectData::kDefaultIcon : data.iconAnimation;
  m_uniqueId = data.uniqueId;
  // Without a skeleton file the object has no visual: setVisualState then does nothing, and
  // disappear waits only for a loot animation.
  if (!m_spineFile.empty()) {
    SpineNodeComponent* visual =
        SpineNodeComponent::create(this, 0, "drawable", m_spineFile, m_skin.empty() ? "standard" : m_skin);
    addComponent(visual);
    setVisualComponent(visual);
  }
  setRotation(kUprightRotation);
  addActivationComponent();
  // Needs the visual, so it comes after it. As m_state starts at 0, any state from 1 to 4 counts
  // as a change and is applied. An object that starts triggered gets no reward here and m_rewarded
  // stays false, so becoming triggered again later still gives one.
  setState(data.initialState);
  registerEvents();
  m_customValues = data.customValues;
  m_initialising = false;
  return true;
}

void InteractableObject::addActivationComponent() {
  switch (m_activationKind) {
    case kMoveActivated:
      addComponent(MoveActivationComponent::create(this));
      break;
    case kClickShown:
    case kClickActivated: {
      ClickActivationComponent* click = ClickActivationComponent::create(this);
      addComponent(click);
      if (click && m_activationKind == kClickShown) {
        click->setIndicatorPresent(true);
        click->showIndicator();
      }
      break;
    }
    case kTrap:
      addComponent(TrapActivationComponent::create(this));
      break;
    default:
      break;
  }
}

void InteractableObject::registerEvents() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {int(kMsgInteraction), kMsgShowCustomTooltip, int(kMsgTooltipClosed)})
    bus->addReceiver(this, type, 0);
}

void InteractableObject::unregisterEvents() { GameEventDispatcher::getInstance()->removeReceiver(this); }

void InteractableObject::handleEvent(const Message& message) {
  const auto* closed = messageAs(message, kMsgTooltipClosed);
  // Closings of other objects' tooltips arrive too, hence the comparison before the reference is
  // dropped.
  if (closed && m_tooltip && closed->getValue() == m_tooltip) forgetTooltip();
}

void InteractableObject::activate(Unit* unit, ActivationType type) {
  const Custom3ValuesMessage<InteractableObject*, Unit*, ActivationType> message(kMsgInteraction, this, unit, type);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

void InteractableObject::setState(int state) {
  // Repeating the current state neither restarts its idle animation nor posts a check. States 1
  // and 4 are replaced inside applyState, so setState(1) leaves m_state at 2.
  if (state == m_state) return;
  m_state = state;
  applyState();
}

void InteractableObject::setVisualState(const std::string& state, bool once) {
  BaseVisualComponent* visual = getVisualComponent();
  if (!visual) return;
  if (once) {
    visual->playState(state);
  } else {
    visual->setBaseState(state);
  }
}

void InteractableObject::applyState() {
  // InteractableObjectActivationComponent listens for this check and recomputes whether its object
  // can be used.
  auto announce = [this] {
    if (!m_initialising)
      GameEventDispatcher::getInstance()->post(
          new CustomValueMessage<InteractableObject*>(kMsgInteractableConditionCheck, this));
  };
  switch (m_state) {
    case kEntering:
      // The idle state first, so that the entry animation returns to it when it has played.
      m_state = kNormal;
      // m_state is already 2, so this call ends in the kNormal case; at 1 it would recurse
      // forever.
      applyState();
      setVisualState("animation", true);
      break;
    case kNormal:
      setVisualState("normal_idle", false);
      announce();
      break;
    case kTriggered:
      setVisualState("triggered_idle", false);
      if (!m_initialising) giveReward();
      announce();
      break;
    case kRandomStart:
      // The lowest random bit decides: 7 gives triggered, 12 gives normal. The new state must be
      // stored before the recursive call, or the choice would repeat.
      m_state = (RandomGenerator::getGlobal().nextUInt16() & 1) ? kTriggered : kNormal;
      applyState();
      break;
    default:
      break;
  }
}

// Starting from 2 and not yet rewarded, three calls lead to 3, 2 and 3, with a reward on the first
// only.
void InteractableObject::trigger() {
  if (m_state == kTriggered) {
    m_state = kNormal;
  } else if (m_state == kNormal) {
    m_state = kTriggered;
  } else {
    return;
  }
  applyState();
}

void InteractableObject::giveReward() {
  if (m_rewarded) return;
  const CustomValueMessage<InteractableObject*> reward(kMsgInteractableReward, this);
  GameEventDispatcher::getInstance()->dispatch(&reward);
  m_rewarded = true;
  // In other modes the components stay and the object can be triggered again, but m_rewarded keeps
  // it from paying twice.
  if (m_rewardMode == 1) removeActivationComponents();
}

void InteractableObject::removeActivationComponents() {
  for (const char* name : kActivationComponentNames) removeComponentNamed(name);
}

void InteractableObject::removeComponentNamed(const char* name) {
  Component* component = getComponent(name);
  if (!component) return;
  // Disabling stops an activation component's dispatcher messages at once, even if something still
  // retains it after the removal, as its own handleEvent does.
  component->disable();
  removeComponent(component);
}

void InteractableObject::stopInteracting() {
  removeActivationComponents();
  removeComponentNamed(kTrapActivationComponentName);
}

void InteractableObject::showAnimation(int kind) {
  const char* skin = lootSkinOf(kind);
  if (!skin) return;
  AnimatedSpineNode* node = AnimatedSpineNode::create(this, kLootSkeleton, skin);
  if (!node) return;
  float duration = 0;
  node->playAnimationOnce("disappear", nullptr, &duration);
  addChild(node, 0);
  const float lifetime = duration + kLootAnimationMargin;
  // disappear waits for this moment, because the loot node is a child and would vanish with the
  // object. A 1.2 second animation ends 1.25 seconds from now.
  m_lootAnimationEnd =
      uiNow() + std::chrono::duration_cast<UiTimePoint::duration>(std::chrono::duration<float>(lifetime));
  node->runAction(
      gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(lifetime), zqutil::GxActionSuicide::create()));
}

void InteractableObject::disappear() {
  // Going, it interacts no more: a unit stepping in during its last animation would start a
  // cast whose caster is taken off the map before that cast can end.
  stopInteracting();
  const float remaining = std::max(0.0f, std::chrono::duration<float>(m_lootAnimationEnd - uiNow()).count());
  // A receiver of the removal message may drop its reference; this one keeps the object alive
  // until the method is done.
  retain();
  const CustomValueMessage<InteractableObject*> removed(kMsgInteractableRemoved, this);
  GameEventDispatcher::getInstance()->dispatch(&removed);
  float delay = remaining;
  if (BaseVisualComponent* visual = getVisualComponent()) {
    // The longer wait wins: with 0.4 seconds of loot animation left and a 1 second state, the node
    // goes after 1 second.
    delay = std::max(delay, visual->getStateDuration("disappear"));
    visual->playState("disappear");
  }
  if (getActorId() != -1) ActorObject::unregisterActor(getActorId());
  runAction(gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(delay), zqutil::GxActionSuicide::create()));
  release();
}

void InteractableObject::remove() {
  retain();
  stopInteracting();
  const CustomValueMessage<InteractableObject*> removed(kMsgInteractableRemoved, this);
  GameEventDispatcher::getInstance()->dispatch(&removed);
  if (getActorId() != -1) ActorObject::unregisterActor(getActorId());
  // The parent's reference may be the last one besides that taken at the top, without which
  // release would touch a destroyed object.
  removeFromParentAndCleanup(true);
  release();
}

void InteractableObject::setTileBlocked(bool blockAll) {
  const CustomValuesMessage<Coordinate, bool> message(kMsgTileBlockChanged, getTilePosition(), blockAll);
  GameEventDispatcher::getInstance()->dispatch(&message);
}

void InteractableObject::unblockTile() {
  const CoordinateMessage message(kMsgTileUnblocked, getTilePosition());
  GameEventDispatcher::getInstance()->dispatch(&message);
}

void InteractableObject::showTooltip(const CustomTooltipInfo& info) {
  if (m_tooltip) {
    // forgetTooltip only drops the reference, so the old tooltip has to be taken off the screen
    // first, while the pointer is still held.
    m_tooltip->removeFromParentAndCleanup(true);
    forgetTooltip();
  }
  m_tooltip = ScriptingServices::get().showTooltip(info, this);
  // Held so that handleEvent can compare against it later; a null result passes through the macro.
  GX_SAFE_RETAIN(m_tooltip);
}

void InteractableObject::forgetTooltip() {
  if (!m_tooltip) return;
  // The tooltip may stay on screen a moment longer; it must not point at a node that is gone.
  if (m_tooltip->getTarget() == this) m_tooltip->setTarget(nullptr);
  GX_SAFE_RELEASE_NULL(m_tooltip);
}

std::string InteractableObject::getScriptPrefix() const {
  // Cuts four characters whatever they are: "GoldDrop.lua" gives "GoldDrop". Names of four or
  // fewer give an empty prefix, which also keeps the unsigned subtraction from wrapping.
  return m_scriptFile.size() > 4 ? m_scriptFile.substr(0, m_scriptFile.size() - 4) : std::string();
}

std::string InteractableObject::getCustomValue(int index) const {
  return isCustomIndex(index) ? m_customValues[static_cast<size_t>(index)] : std::string();
}

void InteractableObject::setCustomValue(int index, const std::string& value) {
  if (isCustomIndex(index)) m_customValues[static_cast<size_t>(index)] = value;
}

const FactionData* InteractableObject::getFactionData() { return findFactionData(m_factionId); }

int InteractableObject::lootKindForDropType(int type) {
  switch (type) {
    case kGoldLoot:
    case kHealthPotionLoot:
    case kManaPotionLoot:
      return type;
    default:
      return kNoLoot;
  }
}

int InteractableObject::dropTypeForLootKind(int kind) {
  switch (kind) {
    case kGoldLoot:
    case kHealthPotionLoot:
    case kManaPotionLoot:
      return kind;
    default:
      return 5;
  }
}

InteractableObject* createGoldDropData(float amount) {
  InteractableObjectData data;
  data.activationKind = InteractableObject::kClickActivated;
  data.objectName = "gold";
  data.scriptFile = "GoldDrop.lua";
  data.name = kLootSkeleton;
  data.animation = "stand_idle";
  data.initialState = InteractableObject::kEntering;
  data.rewardMode = 1;
  data.lootKind = InteractableObject::kGoldLoot;
  std::ostringstream text;
  text << amount;
  data.customValues[0] = text.str();
  // Each bound belongs to the larger skin: 249.5 is small, 250 medium, 500 big.
  data.skin = amount < 250 ? "gold_small" : amount < 500 ? "gold_medium" : "gold_big";
  return InteractableObject::create(data, true);
}

}  // namespace vorrak
