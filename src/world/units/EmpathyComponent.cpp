/*
 * Keeps one unit's affinity and hostility towards others in a table by actor id, with totals that
 * turn them into shares. Damage and healing reach the owner as tasks and go out again as empathy
 * messages on the dispatcher; every enabled component receiving one judges in apply whether and
 * how it changes its own table. Turn starts fade and re-seed the table, and units leaving play are
 * erased from it. Changes to the table must be followed by recomputeTotals, because the shares
 * divide by the stored totals. Save and load tasks carry table, state and aggressors through a
 * data chunk.
 */
#include "units/EmpathyComponent.h"

#include <algorithm>
#include <vector>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/EmpathyMessage.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitDefinitions.h"
#include "units/UnitSaveState.h"

namespace vorrak {

namespace {

constexpr char kComponentName[] = "empathy";
constexpr uint16_t kEmpathyVersion = 2;
constexpr float kSeedValue = 25.0f;
constexpr float kEngageHostility = 10.0f;
constexpr float kActionPointWeight = 10.0f;
// An entry: actor id, affinity, hostility.
constexpr size_t kEntryBytes = 12;

// By default the unit's save state carries the component-state chunk, as it does for the
// unit's other components.
EmpathyComponent::StateChunkLookup& stateChunkLookup() {
  // Built on first use and shared by all components; setStateChunkLookup assigns to this same
  // object through the returned reference.
  static EmpathyComponent::StateChunkLookup lookup = [](const UnitStorageTaskData& task) -> DataChunk* {
    return task.getState() ? task.getState()->componentChunk.get() : nullptr;
  };
  return lookup;
}

DataChunk* stateChunkOf(const TaskData& task) {
  auto* storage = dynamic_cast<const UnitStorageTaskData*>(&task);
  // An empty lookup is tested first, since calling an empty std::function throws. Without a chunk
  // a save writes nothing and a load empties the table.
  return storage && stateChunkLookup() ? stateChunkLookup()(*storage) : nullptr;
}

// Action points weigh ten times a point of health, mana or the other resources.
float weightOf(const DamageRecord& record) {
  switch (record.kind) {
    case 1:
      return record.amount * kActionPointWeight;
    case 0:
    case 2:
    case 3:
    case 4:
      return record.amount;
    default:
      return 0.0f;
  }
}

// Gives what is added to the memory of the source, as affinity and hostility. For x = 20, damage
// to a friendly unit brings hostility 10, or 20 when the owner itself was hit; damage to a hostile
// unit brings affinity 10. Healing a friendly unit brings affinity 10, or 20 for the owner, and
// healing a hostile one brings hostility 20. A taunt counts only against the owner and from a
// source of relation 1.
EmpathyComponent::Values changeFor(int kind, int sourceRelation, int targetRelation, bool toOwner, float x) {
  if (kind == EmpathyMessage::kDamage) {
    if (targetRelation == kTargetFriendly) return {0.0f, toOwner ? x : 0.5f * x};
    if (targetRelation == kTargetHostile) return {0.5f * x, 0.0f};
  } else if (kind == EmpathyMessage::kHealing) {
    if (targetRelation == kTargetFriendly) return {toOwner ? x : 0.5f * x, 0.0f};
    if (targetRelation == kTargetHostile) return {0.0f, x};
  } else if (kind == EmpathyMessage::kTaunt && toOwner && sourceRelation == 1) {
    return {0.0f, x};
  }
  return {};
}

}  // namespace

void EmpathyComponent::setStateChunkLookup(StateChunkLookup lookup) { stateChunkLookup() = std::move(lookup); }

EmpathyComponent* EmpathyComponent::create(Unit* owner) {
  auto* component = new EmpathyComponent();
  if (!component->init(owner, 0, kComponentName)) {
    // Deleted directly, because the component is handed to the autorelease pool only after init
    // has succeeded.
    delete component;
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

// The dispatcher would otherwise still list a destroyed receiver.
EmpathyComponent::~EmpathyComponent() { GameEventDispatcher::getInstance()->removeReceiver(this); }

bool EmpathyComponent::init(GameObject* owner, int id, const char* name) {
  // Set before enable, which registers the task handlers only when there is an owner. On failure
  // it is reset before disable, which then leaves the object alone.
  m_owner = dynamic_cast<Unit*>(owner);
  if (!m_owner || !Component::init(owner, id, name)) {
    m_owner = nullptr;
    disable();
    return false;
  }
  enable();
  return true;
}

void EmpathyComponent::enable() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {int(kMsgTurnStarted), int(kMsgTurnEnded), int(kMsgEmpathy), int(kMsgUnitLeavesPlay),
                   int(kMsgUnitWithdrawn), int(kMsgEnemySpotted), int(kMsgMovedOneTile)}) {
    bus->addReceiver(this, type, 0);
  }
  if (m_owner) {
    for (int type : {int(OBJECT_TASK_DAMAGE_TAKEN), int(OBJECT_TASK_HEALED), int(OBJECT_TASK_UNIT_SPOTTED),
                     int(OBJECT_TASK_SAVE), int(OBJECT_TASK_LOAD)}) {
      m_owner->registerTaskHandler(type, this);
    }
  }
  Component::enable();
}

// Table, aggressors and state are kept, so a component enabled again goes on with its old memory
// but has missed the events in between.
void EmpathyComponent::disable() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  if (m_owner) m_owner->unregisterTaskHandler(this);
  Component::disable();
}

void EmpathyComponent::handleTask(const TaskData& task) {
  switch (task.getType()) {
    case OBJECT_TASK_SAVE:
      if (DataChunk* states = stateChunkOf(task)) states->addChild(toDataChunk());
      break;
    case OBJECT_TASK_LOAD:
      readComponentStates(stateChunkOf(task));
      break;
    case OBJECT_TASK_UNIT_SPOTTED:
      if (auto* spotted = taskAs(task, OBJECT_TASK_UNIT_SPOTTED)) {
        // The owner may be on either side of the sighting; the other side is the one to engage.
        Unit* other = spotted->getSource() == m_owner ? spotted->getTarget() : spotted->getSource();
        if (other && Player::hasFactionRelation1(m_owner->getPlayer(), other->getPlayer())) engage(other);
      }
      break;
    case OBJECT_TASK_DAMAGE_TAKEN:
      if (auto* damage = taskAs(task, OBJECT_TASK_DAMAGE_TAKEN)) {
        // The owner's table is not changed here directly. The message goes to all listening
        // components, so that allies and opponents of the two units can react to the same hit.
        const EmpathyMessage message(kMsgEmpathy, damage->getSource(), m_owner, EmpathyMessage::kDamage, false,
                                     weightOf(damage->getRecord()));
        GameEventDispatcher::getInstance()->dispatch(&message);
        // apply leaves the engagement state alone, so this call is what rouses the owner. Healing
        // has no such step.
        engage(damage->getSource());
      }
      break;
    case OBJECT_TASK_HEALED:
      if (auto* heal = taskAs(task, OBJECT_TASK_HEALED)) {
        const EmpathyMessage message(kMsgEmpathy, heal->getSource(), m_owner, EmpathyMessage::kHealing, false,
                                     weightOf(heal->getRecord()));
        GameEventDispatcher::getInstance()->dispatch(&message);
      }
      break;
    default:
      break;
  }
}

void EmpathyComponent::handleEvent(const Message& message) {
  if (!m_owner) return;
  Player* ownPlayer = m_owner->getPlayer();
  switch (message.getType()) {
    case kMsgTurnStarted:
      if (auto* turn = messageAs(message, kMsgTurnStarted); turn && ownPlayer && turn->getPlayer() == ownPlayer) {
        startTurn();
      }
      break;
    case kMsgTurnEnded:
      if (auto* turn = messageAs(message, kMsgTurnEnded); turn && ownPlayer && turn->getPlayer() == ownPlayer) {
        // Only the focus ends: the hostility the taunt added stays in the table and fades at later
        // turn starts.
        m_aggressors.clear();
      }
      break;
    case kMsgUnitWithdrawn:
    case kMsgUnitLeavesPlay:
      // Both message types are read through their common base class. The totals must drop with the
      // entry, or the remaining shares would no longer add up to 1.
      if (auto* gone = dynamic_cast<const UnitMessage*>(&message); gone && gone->getUnit()) {
        m_table.erase(gone->getUnit()->getActorId());
        recomputeTotals();
      }
      break;
    case kMsgMovedOneTile:
      if (auto* moved = messageAs(message, kMsgMovedOneTile)) {
        Unit* unit = moved->getUnit();
        if (!unit || !Player::hasFactionRelation1(ownPlayer, unit->getPlayer())) break;
        HexMap* map = HexMap::getCurrent();
        HexTile* tile = map ? map->getTile(unit->getTilePosition()) : nullptr;
        // The owner itself must spot the tile; sight by another unit of its player does not engage
        // it.
        if (tile && tile->isSpottedBy(m_owner)) engage(unit);
      }
      break;
    case kMsgEmpathy:
      if (auto* empathy = messageAs(message, kMsgEmpathy)) apply(*empathy);
      break;
    default:
      break;
  }
}

void EmpathyComponent::engage(Unit* unit) {
  Player* player = m_owner ? m_owner->getPlayer() : nullptr;
  // Hostility 10 is added only on the way out of idle, so repeated sightings do not pile it up.
  // Units of a human player change state without an entry.
  if (m_state == kIdle && player && player->isAi() && unit) add(unit->getActorId(), 0.0f, kEngageHostility);
  m_state = kEngaged;
}

void EmpathyComponent::add(int actorId, float affinity, float hostility) {
  // Indexing creates a missing entry at (0, 0), so even a change of nothing makes the unit known
  // to isKnown.
  Values& values = m_table[actorId];
  values.affinity += affinity;
  values.hostility += hostility;
  recomputeTotals();
}

// The totals are summed afresh in ascending id order after every change, never kept as running
// sums: a restored unit sums its table, and running sums drift from that in their last bits.
void EmpathyComponent::recomputeTotals() {
  m_totalAffinity = 0.0f;
  m_totalHostility = 0.0f;
  for (const auto& entry : m_table) {
    m_totalAffinity += entry.second.affinity;
    m_totalHostility += entry.second.hostility;
  }
}

// Fading comes before seeding, so the new 25 counts in full. A hostile unit seen at every turn
// start, with nothing else happening, goes 25, then 8.75 + 25 = 33.75, then about 36.8, and levels
// off near 38.5.
void EmpathyComponent::startTurn() {
  for (auto& entry : m_table) {
    entry.second.affinity *= kDecayFactor;
    entry.second.hostility *= kDecayFactor;
  }
  recomputeTotals();

  Player* ownPlayer = m_owner->getPlayer();
  const bool alerted = m_state == kAlerted;
  gx::GxArray* players = Player::getPlayerList(m_owner->getContext());
  for (unsigned int i = 0; players && i < players->count(); ++i) {
    auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
    if (!player) continue;
    for (Unit* unit : player->getUnitsCopy()) {
      // A unit hidden in fog is still seeded when the owner is alerted or already has an entry for
      // it.
      const bool considered = player == ownPlayer || !unit->isHiddenInFog() || alerted || isKnown(unit);
      if (!considered) continue;
      // Relation 0 seeds affinity and 1 hostility; other relations leave the table as it is.
      const int relation = getFactionRelation(m_owner, unit);
      if (relation == 0) add(unit->getActorId(), kSeedValue, 0.0f);
      if (relation == 1) add(unit->getActorId(), 0.0f, kSeedValue);
    }
  }
}

// Changes the memory of the source, while the target only decides how the deed is judged.
void EmpathyComponent::apply(const EmpathyMessage& message) {
  Unit* source = message.getSource();
  Unit* target = message.getTarget();
  if (!source || !target) return;
  Player* ownPlayer = m_owner->getPlayer();
  auto concerns = [ownPlayer](Unit* unit) {
    return ownPlayer && (unit->getPlayer() == ownPlayer || ownPlayer->isKnownUnit(unit));
  };
  // One side belonging to the owner's player or known to that player is enough. Without a player
  // nothing concerns the owner.
  if (!concerns(source) && !concerns(target)) return;
  const bool toOwner = target == m_owner;
  const Values change = changeFor(message.getKind(), getFactionRelation(m_owner, source),
                                  getFactionRelation(m_owner, target), toOwner, message.getAmount());
  const int sourceId = source->getActorId();
  if (message.isReplace()) {
    // Overwrites both values: a replacing taunt of 40 from a unit of relation 1 leaves (0, 40),
    // whatever affinity was there before.
    m_table[sourceId] = change;
    recomputeTotals();
  } else {
    add(sourceId, change.affinity, change.hostility);
  }
  if (message.getKind() == EmpathyMessage::kTaunt && toOwner && source->getLifeState() == 1) {
    m_aggressors.insert(sourceId);
  }
}

bool EmpathyComponent::isKnown(Unit* unit) const { return unit && m_table.count(unit->getActorId()) > 0; }

EmpathyComponent::Values EmpathyComponent::getValues(Unit* unit) const {
  Values values;
  if (!unit) return values;
  const auto found = m_table.find(unit->getActorId());
  if (found != m_table.end()) values = found->second;
  // With hostility 30 for A and 10 for B, a living taunter A reads 40 and B reads 0. The table
  // itself is not changed, so the old values return when the focus ends. Affinity is unaffected.
  if (hasLivingAggressor()) values.hostility = isLivingAggressor(unit) ? m_totalHostility : 0.0f;
  return values;
}

EmpathyComponent::Values EmpathyComponent::getShares(Unit* unit) const {
  const Values values = getValues(unit);
  return {m_totalAffinity != 0.0f ? values.affinity / m_totalAffinity : 0.0f,
          m_totalHostility != 0.0f ? values.hostility / m_totalHostility : 0.0f};
}

// Reads the table itself, so the focus on a taunter does not show here as it does in getValues.
EmpathyComponent::Values EmpathyComponent::getMaxValues() const {
  Values largest;
  for (const auto& entry : m_table) {
    largest.affinity = std::max(largest.affinity, entry.second.affinity);
    largest.hostility = std::max(largest.hostility, entry.second.hostility);
  }
  return largest;
}

bool EmpathyComponent::hasLivingAggressor() const {
  // Ids are kept instead of pointers, so an aggressor that no longer exists is simply not found.
  // Life is checked at each call because a taunter may die after the taunt.
  return std::any_of(m_aggressors.begin(), m_aggressors.end(), [](int id) {
    Unit* unit = Unit::findById(id);
    return unit && unit->getLifeState() == 1;
  });
}

bool EmpathyComponent::isLivingAggressor(Unit* unit) const {
  return unit && unit->getLifeState() == 1 && m_aggressors.count(unit->getActorId()) > 0;
}

// Order and widths must match readComponentStates. Two entries and one aggressor take 4 + 24 + 2 +
// 4 + 4 = 38 bytes. The totals are not written, as loading sums them again.
DataChunk* EmpathyComponent::toDataChunk() const {
  DataChunk* chunk = DataChunk::create(kEmpathyChunk, kEmpathyVersion);
  DataChunkOutputStream& out = *chunk->getOutputStream();
  out.writeInt(static_cast<int32_t>(m_table.size()));
  for (const auto& entry : m_table) {
    out.writeInt(entry.first);
    out.writeFloat(entry.second.affinity);
    out.writeFloat(entry.second.hostility);
  }
  out.writeShort(static_cast<int16_t>(m_state));
  // A taunt's focus lasts to the end of the owner's turn, over a save at its start.
  out.writeInt(static_cast<int32_t>(m_aggressors.size()));
  for (int id : m_aggressors) out.writeInt(id);
  return chunk;
}

// Reads into local containers and swaps them in at the end, so a refused record leaves the
// component as it was.
bool EmpathyComponent::readComponentStates(DataChunk* componentStates) {
  DataChunk* chunk = componentStates ? componentStates->getChild(kEmpathyChunk) : nullptr;
  std::map<int, Values> table;
  std::set<int> aggressors;
  // Stays the current state when there is no chunk or its version is 0, which holds no state.
  int state = m_state;
  if (chunk) {
    const size_t payload = chunk->getPayload().size();
    DataChunkInputStream& in = *chunk->getInputStream();
    const int32_t count = in.readInt();
    const uint16_t version = chunk->getVersion();
    const size_t stateBytes = version != 0 ? 2 : 0;
    const size_t aggressorBytes = version >= 2 ? 4 : 0;
    // Checked before the loop so that a damaged count cannot drive it past the payload. The
    // product is taken in 64 bits, since 400,000,000 entries of 12 bytes would overflow 32. Two
    // entries in version 2 need 24 + 4 + 2 + 4 = 34 bytes; surplus bytes are accepted.
    if (in.hasFailed() || count < 0 ||
        static_cast<uint64_t>(count) * kEntryBytes + 4 + stateBytes + aggressorBytes > payload) {
      gx::engineLog("EmpathyComponent: refused a damaged empathy record of %zu bytes; the table is kept", payload);
      return false;
    }
    for (int32_t i = 0; i < count; ++i) {
      const int id = in.readInt();
      const float affinity = in.readFloat();
      const float hostility = in.readFloat();
      // emplace keeps the first entry when an id occurs twice.
      table.emplace(id, Values{affinity, hostility});
    }
    if (version != 0) state = in.readShort();
    if (version >= 2) {
      const int32_t aggressorCount = in.readInt();
      // Includes the aggressor count just read, so what remains must hold 4 bytes per id: 34 + 4 =
      // 38 for two entries and one aggressor.
      const uint64_t used = static_cast<uint64_t>(count) * kEntryBytes + 4 + stateBytes + aggressorBytes;
      if (in.hasFailed() || aggressorCount < 0 || used + static_cast<uint64_t>(aggressorCount) * 4 > payload) {
        gx::engineLog("EmpathyComponent: refused a damaged empathy record of %zu bytes; the table is kept", payload);
        return false;
      }
      for (int32_t i = 0; i < aggressorCount; ++i) aggressors.insert(in.readInt());
    }
  }
  m_table.swap(table);
  m_aggressors.swap(aggressors);
  m_state = state;
  recomputeTotals();
  return true;
}

EmpathyComponent* getEmpathyComponent(GameObject* object) {
  // A component of another type under this name gives null as well.
  return object ? dynamic_cast<EmpathyComponent*>(object->getComponent(kComponentName)) : nullptr;
}

}  // namespace vorrak
