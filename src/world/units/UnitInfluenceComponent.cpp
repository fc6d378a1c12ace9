/*
 * Keeps two influence grids for a unit, one weighted by affinity and one by hostility, and updates
 * them as turns and replays go by. Turn and replay messages lead to refresh(), which walks the
 * units of all players, drops those the unit can't know about and spreads each one's shares from
 * the tiles it stands on. The getters that return refreshed grids run the same step on copies, so
 * asking for them leaves the stored grids unchanged. Save and load tasks carry both grids to and
 * from the unit's component chunk.
 */
#include "units/UnitInfluenceComponent.h"

#include "base/GxArray.h"
#include "battle/GameMessages.h"
#include "battle/Player.h"
#include "battle/PlayerServices.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "units/EmpathyComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitSaveState.h"

namespace vorrak {

UnitInfluenceComponent* UnitInfluenceComponent::create(Unit* unit, int id, const char* name) {
  // A null unit gives grids without a map, but init then fails and the component is deleted before
  // anyone sees it.
  auto* component = new UnitInfluenceComponent(unit ? unit->getHexMap() : nullptr);
  if (!component->init(unit, id, name)) {
    delete component;
    return nullptr;
  }
  return gx::gxAutorelease(component);
}

UnitInfluenceComponent* UnitInfluenceComponent::getFrom(GameObject* object) {
  return object ? dynamic_cast<UnitInfluenceComponent*>(object->getComponent(kName)) : nullptr;
}

UnitInfluenceComponent::~UnitInfluenceComponent() { GameEventDispatcher::getInstance()->removeReceiver(this); }

bool UnitInfluenceComponent::init(GameObject* owner, int id, const char* name) {
  m_unit = dynamic_cast<Unit*>(owner);
  if (!m_unit || !Component::init(owner, id, name)) {
    // Cleared before disable(), which therefore skips the task handlers; they are registered only
    // in enable().
    m_unit = nullptr;
    disable();
    return false;
  }
  // Looked up once and never again, so an empathy component added to the unit later isn't noticed.
  m_empathy = getEmpathyComponent(m_unit);
  enable();
  return true;
}

void UnitInfluenceComponent::enable() {
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {int(kMsgTurnStarted), int(kMsgTurnEnded), int(kMsgReplayFinished)}) bus->addReceiver(this, type, 0);
  if (m_unit) {
    m_unit->registerTaskHandler(OBJECT_TASK_SAVE, this);
    m_unit->registerTaskHandler(OBJECT_TASK_LOAD, this);
  }
  Component::enable();
}

void UnitInfluenceComponent::disable() {
  GameEventDispatcher::getInstance()->removeReceiver(this);
  if (m_unit) m_unit->unregisterTaskHandler(this);
  Component::disable();
}

void UnitInfluenceComponent::handleTask(const TaskData& task) {
  if (auto* save = taskAs(task, OBJECT_TASK_SAVE); save && save->getState()) {
    writeChunks(save->getState()->componentChunk.get());
  } else if (auto* load = taskAs(task, OBJECT_TASK_LOAD); load && load->getState()) {
    readChunks(load->getState()->componentChunk.get());
  }
}

void UnitInfluenceComponent::handleEvent(const Message& message) {
  auto* turn = dynamic_cast<const PlayerMessage*>(&message);
  if (!turn || !m_unit) return;
  const bool ownPlayer = turn->getPlayer() == m_unit->getPlayer();
  switch (message.getType()) {
    case kMsgTurnStarted:
      // With a replay present, the grids are left alone at the start and end of the own turn. They
      // are then brought up to date by kMsgReplayFinished for another player.
      if (!ownPlayer || PlayerServices::get().hasReplay()) break;
      // Fading comes before the refresh, so older influence loses weight while the present
      // positions go in at full strength.
      m_allyMap.decay();
      m_enemyMap.decay();
      refresh(&m_allyMap, &m_enemyMap);
      break;
    case kMsgTurnEnded:
      if (ownPlayer && !PlayerServices::get().hasReplay()) refresh(&m_allyMap, &m_enemyMap);
      break;
    case kMsgReplayFinished:
      if (!ownPlayer) refresh(&m_allyMap, &m_enemyMap);
      break;
    default:
      break;
  }
}

void UnitInfluenceComponent::refresh(InfluenceMap* allies, InfluenceMap* enemies) const {
  // An alerted unit counts hidden enemies as well, as if it knew where they were.
  const bool allCount = m_empathy && m_empathy->getState() == EmpathyComponent::kAlerted;
  // Without a unit there is no player list, so the loop is skipped and only the update counters go
  // up.
  gx::GxArray* players = m_unit ? Player::getPlayerList(m_unit->getContext()) : nullptr;
  for (unsigned int i = 0; players && i < players->count(); ++i) {
    auto* player = dynamic_cast<Player*>(players->objectAtIndex(i));
    if (!player) continue;
    for (Unit* other : player->getUnitsCopy()) {
      const bool known = m_empathy && m_empathy->isKnown(other);
      // Only units of other players can be dropped for being hidden. A hidden enemy still counts
      // if the empathy component knows it or is alerted; the own side always passes this test.
      if (other->getPlayer() != m_unit->getPlayer() && other->isHidden() && !allCount && !known) continue;
      if (other->getLifeState() != 1) continue;
      const EmpathyComponent::Values shares = m_empathy ? m_empathy->getShares(other) : EmpathyComponent::Values();
      // A unit spreads its full share from each tile it occupies: with an affinity of 0.5 and
      // three tiles, 0.5 is spread three times, so large units weigh more.
      for (const Coordinate& tile : other->getOccupiedTiles()) {
        if (allies) allies->spread(tile, shares.affinity);
        if (enemies) enemies->spread(tile, shares.hostility);
      }
    }
  }
  // Counted once per refresh, not per unit, and also when no unit passed the checks.
  if (allies) allies->incrementCounter();
  if (enemies) enemies->incrementCounter();
}

InfluenceMap UnitInfluenceComponent::getRefreshedAllyMap() const {
  InfluenceMap copy(m_allyMap);
  refresh(&copy, nullptr);
  return copy;
}

InfluenceMap UnitInfluenceComponent::getRefreshedEnemyMap() const {
  InfluenceMap copy(m_enemyMap);
  refresh(nullptr, &copy);
  return copy;
}

InfluenceMap UnitInfluenceComponent::getCurrentEnemyMap() const {
  // Built from the map alone and not copied from m_enemyMap, so no faded influence from earlier
  // turns is mixed in.
  InfluenceMap fresh(m_enemyMap.getMap());
  refresh(nullptr, &fresh);
  return fresh;
}

InfluenceMap UnitInfluenceComponent::getFrontMap() const {
  // Being a product, it is high only where both sides are felt; a tile with no influence from one
  // of them comes out as 0.
  return getRefreshedAllyMap().product(getRefreshedEnemyMap()).normalized();
}

void UnitInfluenceComponent::writeChunks(DataChunk* componentChunk) const {
  if (!componentChunk) return;
  componentChunk->addChild(m_allyMap.toDataChunk(kUnitInfluenceMapChunk));
  componentChunk->addChild(m_enemyMap.toDataChunk(kUnitSecondInfluenceMapChunk));
}

void UnitInfluenceComponent::readChunks(DataChunk* componentChunk) {
  if (!componentChunk) return;
  // Children are matched by type and not by position, so the two grids may stand in any order
  // among the unit's other chunks.
  for (auto child = componentChunk->childrenBegin(); child != componentChunk->childrenEnd(); ++child) {
    if ((*child)->getType() == kUnitInfluenceMapChunk) m_allyMap.fromDataChunk(*child);
    if ((*child)->getType() == kUnitSecondInfluenceMapChunk) m_enemyMap.fromDataChunk(*child);
  }
}

}  // namespace vorrak
