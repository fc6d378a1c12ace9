// Ability execution: a cast request becomes a resolved, paid, shown and applied cast with the
// messages the rest of the battle waits for; the channelled cast is kept between turns.

#include "abilities/AbilityComponent.h"

#include "GxDirector.h"
#include "abilities/AbilityCastingComponent.h"
#include "abilities/AbilityMessages.h"
#include "abilities/AbilityServices.h"
#include "abilities/CastArea.h"
#include "actions/GxActionComposition.h"
#include "actions/GxActionInterval.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/ChunkTypes.h"
#include "core/Context.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "solvane/gx/LambdaAction.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitSaveState.h"

namespace vorrak {

namespace {

/// Forced visibility fades in and out over this part of the animation speed.
constexpr float kRevealFadeFactor = 0.3f;

/// A copy of the request's casting fields, resolved later.
std::shared_ptr<AbilityTargetInfo> targetRecordOf(const AbilityCastingInfo& request, int32_t isHit) {
  // The constructor empties the record it takes over, so it is given a temporary copy and the
  // caller's request keeps its tiles.
  return std::make_shared<AbilityTargetInfo>(AbilityCastingInfo(request), isHit);
}

/// A draw in [0, 1) of the process-wide generator; the engine's float can round up to 1.
float drawBelowOne() {
  // A draw of exactly 1 is thrown away, because it would make a hit chance of 1 miss in the strict
  // comparison of resolveKind.
  float u = RandomGenerator::getGlobal().nextFloat();
  while (u >= 1.0f) u = RandomGenerator::getGlobal().nextFloat();
  return u;
}

}  // namespace

float getForcedVisibilityFade(GameObject* object) {
  // Without an object or a context the fade is 0; an animation speed value of 0.5 gives 0.15.
  Context* context = object ? object->getContext() : nullptr;
  return context ? context->getFloat(kKeyAnimationSpeed) * kRevealFadeFactor : 0.0f;
}

AbilityComponent* AbilityComponent::create(ActorObject* owner, int id, const char* name) {
  auto* component = new AbilityComponent();
  return gx::gxCreated(component, component->init(owner, id, name));
}

AbilityComponent::~AbilityComponent() { GX_SAFE_RELEASE(m_pendingFinish); }

bool AbilityComponent::init(ActorObject* owner, int id, const char* name) {
  GameObject* object = owner ? owner->getGameObject() : nullptr;
  if (!Component::init(object, id, name)) return false;
  m_owner = owner;
  // Null when the owner is an actor but not a unit. Costs, the impact preview and the channel
  // start and cancel tasks are then skipped.
  m_ownerUnit = dynamic_cast<Unit*>(owner);
  m_hexMap = HexMap::getCurrent();
  const int tasks[] = {OBJECT_TASK_FINISH_NOW,          OBJECT_TASK_SAVE,           OBJECT_TASK_LOAD,
                       OBJECT_TASK_CAST_ABILITY,        OBJECT_TASK_ABILITY_CHOSEN, OBJECT_TASK_ABILITY_DROPPED,
                       OBJECT_TASK_STATE_FLAGS_CHANGED, OBJECT_TASK_UNIT_DIED};
  for (int type : tasks) object->registerTaskHandler(type, this);
  return true;
}

void AbilityComponent::dispose() {
  // The delayed action calls back into this component through a plain pointer, so it has to be
  // stopped before the component goes away. The cast being shown is dropped here without applying
  // its effects.
  if (m_pendingFinish) {
    if (gx::GxNode* node = getTimingNode()) node->stopAction(m_pendingFinish);
    GX_SAFE_RELEASE_NULL(m_pendingFinish);
  }
  m_currentCast.reset();
}

void AbilityComponent::handleTask(const TaskData& task) {
  switch (task.getType()) {
    case OBJECT_TASK_SAVE:
      if (const auto* save = taskAs(task, OBJECT_TASK_SAVE)) saveChannel(save->getState());
      break;
    case OBJECT_TASK_LOAD:
      if (const auto* load = taskAs(task, OBJECT_TASK_LOAD)) loadChannel(load->getState());
      break;
    case OBJECT_TASK_FINISH_NOW:
      // Brings the shown cast to its end at once, effects and messages included, instead of
      // discarding it.
      finishShownCast();
      if (m_ownerUnit && m_ownerUnit->getMapObject()) m_ownerUnit->getMapObject()->stopActionByTag(kHitNoticeTag);
      break;
    case OBJECT_TASK_CAST_ABILITY:
      if (const auto* cast = taskAs(task, OBJECT_TASK_CAST_ABILITY)) executeCast(cast->getCast());
      break;
    case OBJECT_TASK_ABILITY_CHOSEN: {
      const auto* chosen = taskAs(task, OBJECT_TASK_ABILITY_CHOSEN);
      // The area computation behind the preview works from a unit, so other owners show none.
      if (chosen && chosen->getCast() && m_ownerUnit) showImpactPreview(*chosen->getCast());
      break;
    }
    case OBJECT_TASK_ABILITY_DROPPED:
      if (AbilityCastingComponent* input = castingInput()) input->hideImpactPreview(false);
      break;
    case OBJECT_TASK_STATE_FLAGS_CHANGED:
      // Flag changes that still let the unit act leave the channel running.
      if (m_ownerUnit && !m_ownerUnit->canAct()) breakChanneling();
      break;
    case OBJECT_TASK_UNIT_DIED:
      breakChanneling();
      break;
    default:
      break;
  }
}

// Takes a request through resolving, area and targets, announcement, payment and visuals, then
// leaves the effects to finishCast, which runs when the visuals have had their time. A request
// that resolves to nothing still ends the cast shown before it.
void AbilityComponent::executeCast(const std::shared_ptr<AbilityCastingInfo>& request) {
  if (!request || !request->ability) {
    // A script or a save may name an ability the table lacks.
    gx::engineLog("Ability cast of '%s' has no definition; ignored",
                  request ? request->progress.getAbilityId().c_str() : "");
    return;
  }
  GameObject* object = m_owner->getGameObject();
  // The tasks, messages and effects below can lead to the owner or this component being released;
  // these references keep both alive until the method returns.
  const gx::gx_shared_ptr<GameObject> holdOwner = gx::gxShared(object);
  const gx::gx_shared_ptr<AbilityComponent> holdSelf = gx::gxShared(this);
  // One cast shows at a time: the one showing ends before the next starts.
  finishShownCast();

  bool preview = false;
  std::shared_ptr<AbilityTargetInfo> cast = resolveKind(*request, preview);
  if (!cast) return;
  // Stored before the first message goes out, so a finish-now task sent by a listener finds this
  // cast and can end it.
  m_currentCast = cast;
  const AbilityData& ability = *cast->ability;

  CastTileSet tiles;
  CastUnitSet units;
  // Both branches fill the same two sets; the tiles serve again below for the range display.
  if (m_ownerUnit) {
    computeCastAreaForUnit(ability, cast->progress, m_ownerUnit, cast->targetTiles, tiles, units);
  } else {
    computeCastArea(ability, cast->progress, m_owner, m_hexMap, cast->targetTiles, tiles, units);
  }
  cast->tileTargets = buildTileTargetList(tiles);
  // Critical hits draw from the battle's generator, unlike the hit roll in resolveKind. An extra
  // or missing draw here would shift the results that follow from that generator.
  cast->targets = buildTargetListWithCritRolls(m_owner, *cast, Utility::getRandomGenerator(), units);

  // Sent after the tile and target lists are filled, so listeners receive the complete record.
  const AbilityTargetMessage resolved(kMsgAbilityStarted, m_owner, cast);
  GameEventDispatcher::getInstance()->dispatch(&resolved);
  if (cast->castKind == kCastChannelTurn) object->executeTask(TaskData(OBJECT_TASK_CAST_PREPARED));
  // finishCast marks the channel record as free, so turns cast from that record cost nothing and
  // the price is paid with the opening cast.
  if (m_ownerUnit && !(cast->flags & kCastFree)) {
    // What the unit cannot afford is not taken; the cast goes on.
    m_ownerUnit->payCost(ability.getResourceCosts(m_ownerUnit, cast->progress), m_ownerUnit);
  }
  // A caster hidden in fog does not force its targets into view. finishCast takes the reveal back.
  if (!m_owner->isHiddenInFog()) {
    for (const AbilityTarget& target : cast->targets)
      target.unit->setRevealed(true, getForcedVisibilityFade(target.unit));
  }

  const float duration = performAbilityVisuals(cast, preview);
  if (preview) {
    gx::GxArray* covered = gx::GxArray::create();
    for (HexTile* tile : tiles) covered->addObject(tile);
    Context* context = object->getContext();
    // The tiles are handed over through the context just for the length of the task and removed
    // right after it, so a handler has to read them while the task runs.
    if (context) context->setObject(kKeyAbilityImpactPreview, covered);
    object->executeTask(TaskData(OBJECT_TASK_ABILITY_RANGE, 1));
    if (context) context->setObject(kKeyAbilityImpactPreview, nullptr);
  }
  // The effects or a message above may have finished this cast already.
  if (m_currentCast == cast) runFinishAfter(duration);
}

// Turns a request into a record with its hit decided, or returns null when there is nothing to
// execute. It sets preview in the channelling cases alone, so the caller must start it as false.
std::shared_ptr<AbilityTargetInfo> AbilityComponent::resolveKind(const AbilityCastingInfo& request, bool& preview) {
  const AbilityData& ability = *request.ability;
  switch (request.castKind) {
    case kCastChosen: {
      // The hit of a chosen cast is presentation-seeded, not the battle's generator; a replay
      // repeats the hit of the run it shows, which that generator cannot reproduce.
      const bool hit = request.knownHit >= 0
                           ? request.knownHit == 1
                           : drawBelowOne() < ability.hitChance.getFloat(m_ownerUnit, nullptr, request.progress);
      // The comparison is strict: with a chance of 0.75 a draw of 0.74 hits and a draw of 0.75
      // misses. A chance of 0 cannot hit and a chance of 1 cannot miss.
      auto cast = targetRecordOf(request, hit ? 1 : 0);
      if (ability.channelTurns.getInt(m_owner, nullptr, request.progress) >= 1) {
        cast->flags |= kCastChannelStart;
        // With no effects for the turns in between there is no impact to animate, so the covered
        // tiles are shown instead.
        if (ability.channelEffects.empty()) {
          cast->flags |= kCastImpactPreview;
          preview = true;
        }
      }
      return cast;
    }
    case kCastTriggered:
      return targetRecordOf(request, 1);
    case kCastChannelTurn: {
      if (!m_channel) {
        gx::engineLog("Channelled turn of '%s' without a channel record; ignored", ability.id.c_str());
        return nullptr;
      }
      // Counted down when the turn starts, not when it finishes, so finishChannelTurn already sees
      // the new value. With 2 turns left the first turn leaves 1, and the second leaves 0 and is
      // the last.
      --m_channel->turnsLeft;
      auto cast = targetRecordOf(request, 1);
      if (m_channel->turnsLeft <= 0) {
        // The last turn applies the main effects, so the preview flag is cleared to let the impact
        // animations play.
        cast->flags = (cast->flags & ~(kCastImpactPreview | kCastLastChannelTurn)) | kCastLastChannelTurn;
      }
      preview = (cast->flags & kCastImpactPreview) != 0;
      return cast;
    }
    case kCastPeriodic:
      // The unit resolves its periodic casts itself.
      return nullptr;
    default:
      gx::engineLog("Abiltiy cast has illegal or no type: 0x%02x", request.castKind);
      return nullptr;
  }
}

// The owner's map object comes first and the map is the fallback; null when there is neither.
gx::GxNode* AbilityComponent::getTimingNode() const {
  MapObject* object = m_owner ? m_owner->getMapObject() : nullptr;
  if (object) return object;
  return m_hexMap;
}

void AbilityComponent::runFinishAfter(float seconds) {
  gx::GxNode* node = getTimingNode();
  // With no node to run a timer on, the cast finishes inside this call, before executeCast
  // returns.
  if (!node) {
    finishCast();
    return;
  }
  GX_SAFE_RELEASE(m_pendingFinish);
  m_pendingFinish = gx::GxSequence::createWithTwoActions(gx::GxDelayTime::create(seconds),
                                                         solvane::LambdaAction::create([this] { finishCast(); }));
  // Our own reference keeps the pointer valid, so the action can still be stopped by it later.
  m_pendingFinish->retain();
  node->runAction(m_pendingFinish);
}

// Ends the shown cast ahead of its time. The timer is stopped before finishCast runs, so it cannot
// fire a second time into a later cast.
void AbilityComponent::finishShownCast() {
  if (!m_currentCast) return;
  onFinishCastEarly();
  if (m_pendingFinish) {
    if (gx::GxNode* node = getTimingNode()) node->stopAction(m_pendingFinish);
  }
  finishCast();
}

void AbilityComponent::finishCast() {
  // Moved out of the member before anything else runs. Effects and tasks below may ask for a
  // finish or start a new cast, and they must not find this one again.
  const std::shared_ptr<AbilityTargetInfo> cast = std::move(m_currentCast);
  m_currentCast.reset();
  GX_SAFE_RELEASE_NULL(m_pendingFinish);
  if (!cast) return;
  GameObject* object = m_owner->getGameObject();
  const gx::gx_shared_ptr<GameObject> holdOwner = gx::gxShared(object);
  const gx::gx_shared_ptr<AbilityComponent> holdSelf = gx::gxShared(this);

  switch (cast->castKind) {
    case kCastChannelTurn:
      finishChannelTurn(*cast);
      break;
    case kCastTriggered:
      applyMainEffects(*cast);
      break;
    case kCastChosen: {
      // Without turns the main effects apply now. Otherwise the opening cast applies the channel
      // effects and the main effects wait for the last turn: 2 turns give the channel effects
      // twice, then the main effects once.
      const int turns = cast->ability->channelTurns.getInt(m_owner, nullptr, cast->progress);
      if (turns <= 0) {
        applyMainEffects(*cast);
        break;
      }
      m_channel = std::make_shared<AbilityChannelingInfo>(*cast, turns);
      // The copied fields still say the cast was chosen. The changed kind sends later turns
      // through the channel branch of resolveKind, without a new hit roll.
      m_channel->castKind = kCastChannelTurn;
      m_channel->flags |= kCastFree;
      if (m_ownerUnit) m_ownerUnit->executeTask(AbilityTaskData(OBJECT_TASK_CHANNELING_STARTED, m_channel));
      applyChannelEffects(*cast);
      break;
    }
    default:
      break;
  }

  AbilityServices::get().onTrapCast(m_owner, *cast);
  if (cast->flags & kCastImpactPreview) object->executeTask(TaskData(OBJECT_TASK_ABILITY_RANGE, 0));
  // Runs after the effects, so targets are told of the cast once its results are in place. The
  // caster follows, and the ended message goes out last.
  for (const AbilityTarget& target : cast->targets) {
    target.unit->executeTask(AbilityTaskData(OBJECT_TASK_ABILITY_APPLIED, m_owner, cast));
    target.unit->setRevealed(false, getForcedVisibilityFade(target.unit));
  }
  object->executeTask(AbilityTaskData(OBJECT_TASK_ABILITY_APPLIED, m_owner, cast));
  const AbilityTargetMessage ended(kMsgAbilityEnded, m_owner, cast);
  GameEventDispatcher::getInstance()->dispatch(&ended);
}

void AbilityComponent::finishChannelTurn(const AbilityTargetInfo& cast) {
  GameObject* object = m_owner->getGameObject();
  // Sent before the channel is looked at, so a handler that breaks the channel here still
  // influences which effects follow.
  object->executeTask(TaskData(OBJECT_TASK_CAST_EXECUTED));
  // A channel broken while its turn showed ends as its record says.
  const bool last = m_channel ? m_channel->turnsLeft <= 0 : (cast.flags & kCastLastChannelTurn) != 0;
  if (!last) {
    applyChannelEffects(cast);
    return;
  }
  if (m_channel) {
    // The member is emptied before the task goes out, so a handler that leads to breakChanneling
    // finds no channel and sends no cancellation.
    const std::shared_ptr<AbilityChannelingInfo> channel = std::move(m_channel);
    m_channel.reset();
    object->executeTask(AbilityTaskData(OBJECT_TASK_CHANNELING_ENDED, channel));
  }
  applyMainEffects(cast);
  // Comes after the main effects, so action points they grant are cleared too.
  if (m_ownerUnit) m_ownerUnit->setResource(kResourceActionPoints, 0, m_ownerUnit);
}

void AbilityComponent::applyMainEffects(const AbilityTargetInfo& cast) {
  // Also called for a cast that missed; the record carries isHit along to the effects.
  cast.ability->invokeEffects(m_owner, cast);
  AbilityServices::get().onCastFinished(m_ownerUnit, cast.targets);
}

void AbilityComponent::applyChannelEffects(const AbilityTargetInfo& cast) {
  cast.ability->invokeChannelEffects(m_owner, cast);
  AbilityServices::get().onCastFinished(m_ownerUnit, cast.targets);
}

// Ends the channel without applying effects. The record is taken out first, so a second trigger,
// such as the unit's death right after it lost the ability to act, does nothing.
void AbilityComponent::breakChanneling() {
  if (!m_channel) return;
  const std::shared_ptr<AbilityChannelingInfo> channel = std::move(m_channel);
  m_channel.reset();
  if (m_ownerUnit) m_ownerUnit->executeTask(TaskData(OBJECT_TASK_CHANNELING_CANCELLED));
  const AbilityCastingMessage broken(kMsgAbilityCast, m_owner, channel);
  GameEventDispatcher::getInstance()->dispatch(&broken);
}

AbilityCastingComponent* AbilityComponent::castingInput() const {
  return m_hexMap ? m_hexMap->getAbilityCastingComponent() : nullptr;
}

// Uses the same area computation as executeCast for a unit, so the preview matches the tiles a
// cast would cover in the same state. The units found are not needed here.
void AbilityComponent::showImpactPreview(const AbilityCastingInfo& request) {
  if (!request.ability) return;
  CastTileSet tiles;
  CastUnitSet units;
  computeCastAreaForUnit(*request.ability, request.progress, m_ownerUnit, request.targetTiles, tiles, units);
  if (AbilityCastingComponent* input = castingInput()) input->showImpactPreview(tiles);
}

void AbilityComponent::saveChannel(UnitSaveState* state) {
  // Without a channel no chunk is written, and loadChannel reads a missing chunk as no channel.
  if (!m_channel || !state || !state->componentChunk) return;
  DataChunk* chunk = DataChunk::create(kAbilityCastChunk, 0);
  m_channel->write(*chunk->getOutputStream());
  state->componentChunk->addChild(chunk);
}

void AbilityComponent::loadChannel(UnitSaveState* state) {
  // Cleared first, so a state without a channel chunk also removes a channel held from before.
  m_channel.reset();
  DataChunk* chunk = state && state->componentChunk ? state->componentChunk->getChild(kAbilityCastChunk) : nullptr;
  if (!chunk) return;
  // A damaged record has logged its own line.
  std::shared_ptr<AbilityChannelingInfo> channel = AbilityChannelingInfo::read(*chunk->getInputStream());
  // An unknown id does not make the read fail, it just leaves the definition null, so this case
  // needs its own test.
  if (channel && !channel->ability) {
    gx::engineLog("Channel record of '%s' names no ability; dropped", channel->progress.getAbilityId().c_str());
    channel.reset();
  }
  m_channel = std::move(channel);
}

}  // namespace vorrak
