/*
 * Gives a unit its voice: tasks of the unit and ability messages of the battle become trigger
 * numbers, and a trigger picks a line from the unit's data. The line leaves as kMsgUnitSound,
 * which AmbientSoundComponent queues and plays. m_interaction is gathered during a move, m_hit and
 * m_kill during an ability, and the end of the move or ability reads and clears them, so the order
 * of those messages decides the line. Requests from the handlers pass
 * tryToPlaySoundByTriggerDelayed, which checks and delays before tryToPlaySoundByTrigger looks the
 * line up.
 */
#include "sound/UnitSoundComponent.h"

#include "GxDirector.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "battle/GameMessages.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/NotificationManager.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "scheduling/GxScheduler.h"
#include "solvane/gx/LambdaAction.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitServices.h"
#include "units/UnitViewServices.h"

namespace vorrak {

namespace {

constexpr char kVocalsPool[] = "vocals";
constexpr float kRevivedDelay = 2.3f;
constexpr float kAfterAbilityDelay = 1.0f;
constexpr float kLowRate = 0.35f;
constexpr int kManaKind = 2;
// Message 115's first value: the ability was refused for want of mana (8) or for other reasons.
constexpr int kRefusedForMana = 8;
constexpr int kRefusedBlocked = 6;
constexpr int kRefusedOther = 7;

bool isSoundOn() { return PlayerProfile::getInstance()->isSoundOptionOn(); }

/// The voices react to casts of abilities whose kind value is 1.
bool isVoicedAbility(const AbilityData& ability) { return ability.unlockKind == 1; }

/// The first cost of a resource kind from 2 on is a mana cost above 0 for this caster.
bool costsMana(const AbilityData& ability, Unit& caster) {
  for (const auto& cost : ability.resourceCosts) {
    // Kinds below 2 are passed over and the next one decides: kinds 1 and 2 lead to the real cost
    // for this caster, which may be 0, while 1 and 3 give false.
    if (cost.first < kManaKind) continue;
    if (cost.first != kManaKind) return false;
    return UnitServices::get().getResourceCost(ability, caster, caster.getAbilityProgress(&ability), kManaKind) > 0;
  }
  return false;
}

}  // namespace

UnitSoundComponent* UnitSoundComponent::create(GameObject* owner, int id, const char* name) {
  auto* component = new UnitSoundComponent();
  return gx::gxCreated(component, component->init(owner, id, name));
}

UnitSoundComponent::~UnitSoundComponent() {
  // Released after its director has ended, it has nothing scheduled; asking for the director
  // would make a new one.
  if (gx::GxDirector::sharedDirectorHasScheduler()) {
    gx::GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
  }
  disable();
}

bool UnitSoundComponent::init(GameObject* owner, int id, const char* name) {
  if (!Component::init(owner, id, name)) return false;
  // An owner that is no Unit leaves m_unit null, yet init succeeds; both handlers then return
  // before they use it.
  m_unit = dynamic_cast<Unit*>(owner);
  registerTaskHandlers();
  enable();
  return true;
}

void UnitSoundComponent::registerTaskHandlers() {
  if (!m_unit) return;
  for (int type : {OBJECT_TASK_SELECTED.value, OBJECT_TASK_MOVE_ALONG_PATH.value, OBJECT_TASK_MOVEMENT_FINISHED.value,
                   OBJECT_TASK_UNIT_SPOTTED.value, OBJECT_TASK_CAST_ABILITY.value, OBJECT_TASK_DAMAGE_TAKEN.value}) {
    m_unit->registerTaskHandler(type, this);
  }
}

void UnitSoundComponent::enable() {
  Component::enable();
  GameEventDispatcher* dispatcher = GameEventDispatcher::getInstance();
  for (int type : {kMsgAbilityRefused.value, kMsgAbilityStarted.value, kMsgAbilityEnded.value, kMsgUnitKilled.value,
                   kMsgUnitRevived.value}) {
    dispatcher->addReceiver(this, type, 0);
  }
}

void UnitSoundComponent::disable() {
  Component::disable();
  GameEventDispatcher::getInstance()->removeReceiver(this);
}

void UnitSoundComponent::handleTask(const TaskData& task) {
  if (!m_unit) return;
  int trigger = -1;
  std::string key;
  switch (task.getType()) {
    case OBJECT_TASK_SELECTED:
      if (task.getSecondValue() == 0 && m_unit->isAlive()) trigger = 0;
      break;
    case OBJECT_TASK_MOVE_ALONG_PATH:
      m_interaction = false;
      trigger = 1;
      break;
    case OBJECT_TASK_MOVEMENT_FINISHED:
      // 3 stands for a move during which a hostile unit was spotted, 2 for one without. The flag
      // is cleared here and at the start of a move, so a sighting doesn't carry over to the next
      // one.
      trigger = m_interaction ? 3 : 2;
      m_interaction = false;
      break;
    case OBJECT_TASK_UNIT_SPOTTED:
      if (const UnitInteractionTaskData* spotted = taskAs(task, OBJECT_TASK_UNIT_SPOTTED)) {
        if (spotted->getTarget() && getFactionRelation(spotted->getTarget(), m_unit) == kFactionHostile)
          m_interaction = true;
      }
      break;
    case OBJECT_TASK_CAST_ABILITY:
      if (const AbilityTaskData* cast = taskAs(task, OBJECT_TASK_CAST_ABILITY)) {
        const AbilityData* ability = UnitViewServices::get().getCastAbility(*cast);
        if (ability && isVoicedAbility(*ability)) {
          trigger = 4;
          key = ability->id;
        }
      }
      break;
    case OBJECT_TASK_DAMAGE_TAKEN:
      // A hit the unit survives is remembered for onAbilityEnded; one that leaves no health gets
      // its own trigger and leaves m_hit alone.
      if (m_unit->getResourceRate(kResourceHealth) > 0.0f) {
        trigger = 5;
        m_hit = true;
      } else {
        trigger = 6;
      }
      break;
    default:
      return;
  }
  if (trigger != -1) tryToPlaySoundByTriggerDelayed(trigger, key, 0.0f);
}

void UnitSoundComponent::handleEvent(const Message& message) {
  if (!m_unit) return;
  switch (message.getType()) {
    case kMsgUnitKilled:
      if (const UnitInteractionMessage* killed = messageAs(message, kMsgUnitKilled)) {
        // Only a hostile unit killed by this one counts, so kills by others or of its own side
        // bring no line at the ability's end.
        if (killed->getSource() == m_unit && getFactionRelation(m_unit, killed->getTarget()) == kFactionHostile)
          m_kill = true;
      }
      break;
    case kMsgAbilityStarted:
      // Cleared at the start of anyone's ability, so that the flags cover just what happens
      // between this message and kMsgAbilityEnded.
      m_hit = false;
      m_kill = false;
      break;
    case kMsgAbilityEnded:
      onAbilityEnded(message);
      break;
    case kMsgAbilityRefused:
      onAbilityRefused(message);
      break;
    case kMsgUnitRevived:
      if (const UnitMessage* revived = messageAs(message, kMsgUnitRevived)) {
        if (revived->getUnit() == m_unit) tryToPlaySoundByTriggerDelayed(7, std::string(), kRevivedDelay);
      }
      break;
    default:
      break;
  }
}

// At most one line follows. After the unit's own ability a kill (8) goes before low mana (9),
// which also needs an ability that costs mana; after another's, the unit speaks (10) if it was hit
// and its health is low. With kLowRate at 0.35, a rate of 0.3 counts as low and 0.4 doesn't.
void UnitSoundComponent::onAbilityEnded(const Message& message) {
  // The ability messages travel in subclasses of AbilityMessage; only caster and ability matter.
  const auto* ended = dynamic_cast<const AbilityMessage*>(&message);
  Unit* caster = ended ? ended->getCasterUnit() : nullptr;
  int trigger = -1;
  if (caster == m_unit) {
    if (m_kill) {
      trigger = 8;
    } else if (m_unit->getResourceRate(kManaKind) < kLowRate && ended->getAbility() &&
               costsMana(*ended->getAbility(), *m_unit)) {
      trigger = 9;
    }
  } else if (caster && m_unit->getResourceRate(kResourceHealth) < kLowRate && m_hit) {
    trigger = 10;
  }
  if (trigger != -1) tryToPlaySoundByTriggerDelayed(trigger, std::string(), kAfterAbilityDelay);
  m_hit = false;
  m_kill = false;
}

void UnitSoundComponent::onAbilityRefused(const Message& message) {
  const AbilityMessage* refused = messageAs(message, kMsgAbilityRefused);
  if (!refused || refused->getCasterUnit() != m_unit) return;
  const int reason = message.getFirstValue();
  // Want of mana shares trigger 9 with the low mana after an ability, and reasons other than these
  // three stay silent.
  if (reason == kRefusedForMana) {
    tryToPlaySoundByTriggerDelayed(9, std::string(), 0.0f);
  } else if (reason == kRefusedBlocked || reason == kRefusedOther) {
    tryToPlaySoundByTriggerDelayed(11, std::string(), 0.0f);
  }
}

// The checks are made when the line is asked for; after a delay only the sound option and the unit
// are tested again. True tells that the request passed them, not that a line was found or played.
bool UnitSoundComponent::tryToPlaySoundByTriggerDelayed(int trigger, const std::string& key, float delay) {
  if (!isSoundOn() || UnitViewServices::get().isActionHidden() ||
      NotificationManager::getInstance()->hasNotifications()) {
    return false;
  }
  if (delay <= 0.0f) {
    tryToPlaySoundByTrigger(trigger, key);
    return true;
  }
  UnitMapRepresentation* representation = m_unit ? m_unit->getMapRepresentation() : nullptr;
  if (representation) {
    // Kept alive until the line is asked for, even when the unit goes first.
    gx::gx_shared_ptr<UnitSoundComponent> self = gx::gxShared(this);
    representation->runAction(gx::GxSequence::createWithTwoActions(
        gx::GxDelayTime::create(delay),
        solvane::LambdaAction::create([self, trigger, key] { self->tryToPlaySoundByTrigger(trigger, key); })));
  }
  return true;
}

bool UnitSoundComponent::tryToPlaySoundByTrigger(int trigger, const std::string& key) {
  if (!isSoundOn() || !m_unit) return false;
  const UnitData* definition = m_unit->getUnitData();
  const UnitSoundEntry* entry = UnitData::pickSound(definition, trigger, key, false);
  // A cast looks for a line under the ability's id first and then under the empty key, so an
  // ability without its own line can still get the general one for the trigger.
  if (!entry && !key.empty()) entry = UnitData::pickSound(definition, trigger, std::string(), false);
  if (!entry || entry->soundName.empty()) return false;
  if (entry->cooldown > 0.0f) startCooldown(entry->cooldown);
  // The map representation goes along so that AmbientSoundComponent can place the voice at the
  // unit.
  const MapObjectSoundMessage sound(kMsgUnitSound, m_unit->getMapRepresentation(), kVocalsPool, entry->soundName);
  GameEventDispatcher::getInstance()->dispatch(&sound);
  return true;
}

void UnitSoundComponent::startCooldown(float seconds) {
  // A cooldown that is running isn't lengthened by a later line, and update is put on the
  // scheduler once per cooldown.
  if (m_cooldown > 0.0f) return;
  m_cooldown = seconds;
  gx::GxDirector::sharedDirector()->getScheduler()->scheduleUpdateForTarget(this, 0, false);
}

void UnitSoundComponent::update(float dt) {
  m_cooldown -= dt;
  if (m_cooldown > 0.0f) return;
  m_cooldown = 0.0f;
  gx::GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
}

}  // namespace vorrak
