/*
 * Keeps one side's unit lists, stored view and saved state, and answers queries about them. The
 * owned list carries the retain on a unit, while the active, inactive, known and queued lists hold
 * plain pointers. A new and a loaded player are set up alike: init, components, then state, and
 * registration for messages last. Saving writes the base fields in the order readBase reads them
 * and adds inventory and influence as children. Queued casts are noted by queuePendingAbilities
 * and carried out one per call of performNextAction.
 */
#include "battle/Player.h"

#include <algorithm>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/PlayerInfluenceComponent.h"
#include "battle/PlayerServices.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/DataChunk.h"
#include "data/InventoryManager.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

constexpr char kInfluenceComponentName[] = "player_influence";
// An inventory entry: item (int32) and count (int64).
constexpr size_t kInventoryEntryBytes = 12;

template <typename T>
bool contains(const std::vector<T*>& list, T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// True only when the item was really added, which addUnit and addInactiveUnit rely on to retain a
// unit just once. Null is refused.
template <typename T>
bool appendOnce(std::vector<T*>& list, T* item) {
  if (!item || contains(list, item)) return false;
  list.push_back(item);
  return true;
}

template <typename T>
bool erase(std::vector<T*>& list, T* item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

// A list is its count and then its strings; every string takes at least its 4-byte length, so
// a count the payload cannot hold is refused before anything is read.
bool readStrings(DataChunkInputStream& in, size_t payloadBytes, std::vector<std::string>& strings) {
  const int32_t count = in.readInt();
  // A payload of 40 bytes can hold at most 40 / 4 = 10 strings, so a count of 11 is refused here
  // and cannot drive a long loop.
  if (in.hasFailed() || count < 0 || static_cast<size_t>(count) > payloadBytes / 4) return false;
  strings.clear();
  for (int32_t i = 0; i < count && !in.hasFailed(); ++i) strings.push_back(in.readString());
  return !in.hasFailed();
}

bool isValidInventoryChunk(DataChunk* chunk) {
  const std::string payload = chunk->getPayload();
  DataChunkInputStream& in = *chunk->getInputStream();
  const int32_t entries = in.readInt();
  // The failure test must come first: a successful read took 4 bytes, so the subtraction cannot
  // wrap below zero. Three entries need 3 * 12 = 36 bytes after the count, a payload of at least
  // 40. The product is taken in 64 bits so that a large count cannot overflow it.
  return !in.hasFailed() && entries >= 0 && static_cast<uint64_t>(entries) * kInventoryEntryBytes <= payload.size() - 4;
}

}  // namespace

Player::Player(std::shared_ptr<InventoryManager> inventory) : m_inventory(std::move(inventory)) {
  if (!m_inventory) m_inventory = std::make_shared<InventoryManager>(this, nullptr);
}

Player::~Player() {
  // Copies: tearing a unit down may reach back into these lists.
  const std::vector<Unit*> active = m_units;
  const std::vector<Unit*> inactive = m_inactiveUnits;
  for (Unit* unit : active) unit->teardown();
  for (Unit* unit : inactive) unit->teardown();
  std::vector<Unit*> owned;
  // The member is emptied before the releases, so code reached from a unit's release finds no
  // owned units rather than pointers to freed ones.
  owned.swap(m_ownedUnits);
  for (Unit* unit : owned) unit->release();
  GX_SAFE_RELEASE_NULL(m_map);
}

bool Player::init(Context* parentContext) {
  if (!GameObject::init(parentContext)) return false;
  HexMap* map = HexMap::getCurrent();
  // Retaining the new map before releasing the old one keeps it alive when both are the same map.
  GX_SAFE_RETAIN(map);
  GX_SAFE_RELEASE(m_map);
  m_map = map;
  return true;
}

bool Player::initWithNames(const std::string& factionId, const std::string& name, const std::string& unusedA,
                           const std::string& unusedB, int cameraX, int cameraY) {
  if (!init(nullptr)) return false;
  createComponents();
  m_name = name;
  m_factionId = factionId;
  m_cameraX = static_cast<float>(cameraX);
  m_cameraY = static_cast<float>(cameraY);
  m_cameraStored = true;
  // Registration comes last so that a message finds the names, view and components in place.
  registerForMessages();
  return true;
}

bool Player::initFromChunk(DataChunk* chunk) {
  if (!init(nullptr)) return false;
  // The components must exist before the chunk is read, because readBase drops the influence
  // record when there is no component to take it.
  createComponents();
  const bool read = readBase(chunk);
  // The profile's name is the person's: a computer or neutral side keeps the name it was saved with.
  if (isHuman()) m_name = PlayerProfile::getInstance()->getPlayerName();
  m_cameraStored = true;
  registerForMessages();
  return read;
}

void Player::createComponents() {
  PlayerInfluenceComponent* influence = PlayerInfluenceComponent::create(this, m_map);
  if (influence) addComponent(influence);
}

PlayerInfluenceComponent* Player::getInfluenceComponent() const {
  return dynamic_cast<PlayerInfluenceComponent*>(getComponent(kInfluenceComponentName));
}

std::vector<DataChunk*> Player::createChildChunks() {
  std::vector<DataChunk*> children;
  if (m_inventory) children.push_back(m_inventory->toDataChunk());
  if (PlayerInfluenceComponent* influence = getInfluenceComponent()) children.push_back(influence->toDataChunk());
  return children;
}

DataChunk* Player::saveAs(uint16_t type) {
  DataChunk* chunk = DataChunk::create(type, 0);
  writeBase(chunk->getOutputStream());
  const std::vector<DataChunk*> children = createChildChunks();
  chunk->addChildren(children.begin(), children.end());
  return chunk;
}

void Player::writeBase(DataChunkOutputStream* out) {
  out->writeString(m_name);
  out->writeString(m_factionId);
  out->writeFloat(m_cameraX);
  out->writeFloat(m_cameraY);
  out->writeFloat(m_cameraZoom);
  out->writeInt(m_autoBeginTurn ? 1 : 0);
  out->writeInt(m_foreignUnitsRemoved);
  for (const std::vector<std::string>* strings : {&m_savedStringsA, &m_savedStringsB}) {
    out->writeInt(static_cast<int32_t>(strings->size()));
    for (const std::string& text : *strings) out->writeString(text);
  }
}

bool Player::readBase(DataChunk* chunk) {
  if (!chunk) return false;
  const size_t payloadBytes = chunk->getPayload().size();
  DataChunkInputStream& in = *chunk->getInputStream();
  // Everything goes into locals first and reaches the members only after the last read has
  // succeeded, so a record cut off halfway cannot leave a mix of old and new state.
  const std::string name = in.readString();
  const std::string factionId = in.readString();
  const float cameraX = in.readFloat();
  const float cameraY = in.readFloat();
  const float cameraZoom = in.readFloat();
  const int32_t autoBeginTurn = in.readInt();
  const int32_t foreignUnitsRemoved = in.readInt();
  std::vector<std::string> stringsA;
  std::vector<std::string> stringsB;
  if (in.hasFailed() || !readStrings(in, payloadBytes, stringsA) || !readStrings(in, payloadBytes, stringsB)) {
    gx::engineLog("Player: refused a damaged player record of %zu bytes; the player keeps its state", payloadBytes);
    return false;
  }
  m_name = name;
  m_factionId = factionId;
  m_cameraX = cameraX;
  m_cameraY = cameraY;
  m_cameraZoom = cameraZoom;
  m_autoBeginTurn = autoBeginTurn == 1;
  m_foreignUnitsRemoved = foreignUnitsRemoved;
  m_savedStringsA.swap(stringsA);
  m_savedStringsB.swap(stringsB);
  // Children are recognised by type, so their order does not matter, and a type not named here is
  // passed over.
  for (auto child = chunk->childrenBegin(); child != chunk->childrenEnd(); ++child) {
    DataChunk* record = *child;
    if (record->getType() == kComponentStatesChunk || record->getType() == kPlayerInfluenceMapChunk) {
      if (PlayerInfluenceComponent* influence = getInfluenceComponent()) influence->fromDataChunk(record);
    } else if (record->getType() == kInventoryChunk && m_inventory) {
      if (isValidInventoryChunk(record)) {
        m_inventory->fromDataChunk(record);
      } else {
        gx::engineLog("Player: refused a damaged inventory record; the inventory keeps its items");
      }
    }
  }
  return true;
}

void Player::queuePendingAbilities() {
  for (Unit* unit : m_units) {
    // The cast serves only as a test here; performNextAction fetches it again when the unit's turn
    // comes. A unit already noted is not added twice, so repeated calls do no harm.
    if (PlayerServices::get().copyQueuedCast(unit)) appendOnce(m_pendingAbilityUnits, unit);
  }
}

bool Player::performNextAction() {
  if (m_pendingAbilityUnits.empty()) return false;
  Unit* unit = m_pendingAbilityUnits.front();
  // The unit leaves the list before its task starts, so whatever the cast sets off sees only the
  // units still waiting.
  m_pendingAbilityUnits.erase(m_pendingAbilityUnits.begin());
  unit->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, PlayerServices::get().copyQueuedCast(unit)));
  return true;
}

bool Player::isActivePlayer() const { return Utility::getBlackboard()->getObject(kKeyActivePlayer) == this; }

const FactionData* Player::getFactionData() const { return findFactionData(m_factionId); }

gx::GxArray* Player::getPlayerList(Context* context) {
  gx::GxObject* list = context ? context->getObject(kKeyPlayerList) : nullptr;
  if (!list) list = Utility::getBlackboard()->getObject(kKeyPlayerList);
  return dynamic_cast<gx::GxArray*>(list);
}

Player* Player::getSecondPlayer() {
  gx::GxArray* players = getPlayerList();
  return players && players->count() > 1 ? dynamic_cast<Player*>(players->objectAtIndex(1)) : nullptr;
}

Player* Player::getOpponent(Player* player) {
  gx::GxArray* players = player ? getPlayerList(player->getContext()) : nullptr;
  for (unsigned int i = 0; players && i < players->count(); ++i) {
    auto* other = dynamic_cast<Player*>(players->objectAtIndex(i));
    // With a list of A, a neutral side and B, asking for A's opponent passes over A itself and the
    // neutral side and gives B.
    if (other && other != player && !other->isNeutral()) return other;
  }
  return nullptr;
}

// The caller gets its own vector and may add or remove units of the player while walking it. The
// base includesUnit accepts every unit, so filtering starts with a subclass that overrides it.
std::vector<Unit*> Player::getUnitsCopy() {
  std::vector<Unit*> units;
  for (Unit* unit : m_units) {
    if (includesUnit(unit)) units.push_back(unit);
  }
  return units;
}

std::vector<Unit*> Player::getOwnedUnitsCopy() {
  std::vector<Unit*> units;
  for (Unit* unit : m_ownedUnits) {
    if (includesUnit(unit)) units.push_back(unit);
  }
  return units;
}

bool Player::isTileVisible(const Coordinate& position) const {
  // Tiles are compared by position, not by pointer, in a linear search over the visible tiles.
  return std::any_of(m_visibleTiles.begin(), m_visibleTiles.end(),
                     [&position](HexTile* tile) { return tile->getTilePosition() == position; });
}

bool Player::isKnownUnit(Unit* unit) const { return contains(m_knownEnemyUnits, unit); }

bool Player::hasActiveUnits() const {
  return std::any_of(m_units.begin(), m_units.end(), [](Unit* unit) { return unit->getLifeState() == 1; });
}

bool Player::hasUnitThatCanAct() const {
  // The owned list is searched, so an inactive unit can count here, unlike in hasActiveUnits.
  return std::any_of(m_ownedUnits.begin(), m_ownedUnits.end(), [](Unit* unit) {
    return unit->getLifeState() == 1 && unit->getAP() > 0 && !unit->isCastingBlocked() && !unit->isMovementBlocked();
  });
}

bool Player::hasFactionRelation1(const Player* a, const Player* b) {
  if (!a || !b) return false;
  const FactionData* faction = a->getFactionData();
  // Without faction data, equal ids give 0 and different ids give 1, so only different factions
  // are hostile. With data, the relation is read from a's side alone, and swapping the arguments
  // may change the answer.
  const int relation = faction ? faction->getRelation(b->m_factionId) : (a->m_factionId == b->m_factionId ? 0 : 1);
  return relation == 1;
}

void Player::addUnit(Unit* unit) {
  if (!unit) return;
  appendOnce(m_units, unit);
  erase(m_inactiveUnits, unit);
  // A unit moved over from the inactive list is already owned and gets no second retain.
  if (appendOnce(m_ownedUnits, unit)) unit->retain();
}

void Player::addInactiveUnit(Unit* unit) {
  if (!unit) return;
  appendOnce(m_inactiveUnits, unit);
  erase(m_units, unit);
  if (appendOnce(m_ownedUnits, unit)) unit->retain();
}

void Player::removeUnit(Unit* unit, bool release) {
  if (!erase(m_units, unit)) erase(m_inactiveUnits, unit);
  // Without `release` the unit stays owned and retained, ready to be added again. The release
  // comes last because it may free the unit. A unit added, made inactive and then removed with
  // `release` has had one retain and one release.
  if (release && erase(m_ownedUnits, unit)) unit->release();
}

void Player::addKnownUnit(Unit* unit) { appendOnce(m_knownEnemyUnits, unit); }

void Player::queueUnit(Unit* unit) { appendOnce(m_queuedUnits, unit); }

}  // namespace vorrak
