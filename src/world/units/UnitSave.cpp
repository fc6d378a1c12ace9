// A unit's state gathered for a battle save and restored on a unit the factory made afresh.

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/Player.h"
#include "core/Blackboard.h"
#include "core/ChunkTypes.h"
#include "core/Context.h"
#include "data/AbilityData.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
#include "map/HexTile.h"
#include "units/SupplyComponent.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitCooldowns.h"
#include "units/UnitMapRepresentation.h"
#include "units/UnitSaveState.h"
#include "units/UnitServices.h"

namespace vorrak {

namespace {

/// The first player of "player.list" with that faction; null for an empty id or when none has it.
Player* findPlayerOfFaction(const std::string& factionId) {
  if (factionId.empty()) return nullptr;
  auto* players = dynamic_cast<gx::GxArray*>(Utility::getBlackboard()->getObject(kKeyPlayerList));
  if (!players) return nullptr;
  for (gx::GxObject* object : *players) {
    auto* player = dynamic_cast<Player*>(object);
    if (player && UnitServices::get().getFactionId(player) == factionId) return player;
  }
  return nullptr;
}

}  // namespace

UnitSaveState Unit::getSaveState() {
  UnitSaveState state;
  state.componentChunk = gx::gxShared(DataChunk::create(kComponentStatesChunk, 0));
  state.skin = m_skin;
  state.actorId = getActorId();
  state.summonerId = m_summonerId;
  state.dataIndex = m_dataIndex;
  state.characterLevel = m_characterLevel;
  state.levelFlag = m_levelFlag != 0;
  state.invincible = m_invincible;
  state.summonFlags = m_summonFlags;
  state.invincibleFraction = m_invincibleFraction;
  state.ownerFactionId = m_player ? UnitServices::get().getFactionId(m_player) : std::string();
  state.name = m_name;
  state.supply = m_supply ? m_supply->getSupply() : 0;
  if (m_carrier) {
    const auto* carrier = dynamic_cast<ActorObject*>(m_carrier);
    state.carrierId = carrier ? carrier->getActorId() : -1;
    state.onTiles = 0;
  } else {
    state.tileX = getTileX();
    state.tileY = getTileY();
    HexTile* tile = m_hexMap ? m_hexMap->getTile(getTileX(), getTileY()) : nullptr;
    state.onTiles = tile && tile->hasUnit(this) ? 1 : 0;
  }
  state.savedFlagA = m_savedFlagA ? 1 : 0;
  state.savedFlagB = m_savedFlagB ? 1 : 0;
  state.killCount = m_killCount;
  state.wantsToTalk = m_wantsToTalk;
  state.changedFaction = m_changedFaction;
  state.turnCounter = m_turnCounter;
  state.reserved = m_reserved;
  state.secondIntList = m_savedInts;
  state.state = m_lifeState;
  state.resources = m_resources;
  state.deathCount = m_deathCount;
  state.lifetime = m_lifetime;
  state.abilities = m_abilities;
  // Only the definition's abilities can be restored, so only theirs are kept.
  if (m_cooldowns && m_unitData) {
    for (const AbilityData* ability : m_unitData->abilities) {
      const int turns = ability ? m_cooldowns->getCooldown(ability) : 0;
      if (turns >= 1) state.cooldowns[ability->id] = turns;
    }
  }
  for (const BuffEntry& entry : m_buffs) {
    state.savedBuffs.push_back({entry.buff->id, entry.progress, entry.source ? entry.source->getActorId() : -1,
                                entry.remainingTurns});
  }
  state.aurasSaved = true;
  for (const EffectOnUnit& aura : m_auras) {
    state.auras.push_back(
        {aura.holder ? aura.holder->id : std::string(), aura.source ? aura.source->getActorId() : -1, aura.progress});
  }
  executeTask(UnitStorageTaskData(OBJECT_TASK_SAVE, &state));
  return state;
}

void Unit::applySaveState(const UnitSaveState& state) {
  Player* owner = findPlayerOfFaction(state.ownerFactionId);
  if (owner != m_player) setPlayer(owner, 0);
  m_summonerId = state.summonerId;
  m_summonFlags = state.summonFlags;
  const uint32_t oldFlags = m_stateFlags;
  m_stateFlags = 0;
  m_characterLevel = state.characterLevel;
  m_levelFlag = state.levelFlag ? 1 : 0;
  m_invincible = state.invincible;
  m_invincibleFraction = state.invincibleFraction;
  m_name = state.name;
  setWantsToTalk(state.wantsToTalk);
  // Taken as saved, above the maxima too.
  m_resources = state.resources;
  m_skin = state.skin;
  m_turnCounter = state.turnCounter;
  m_savedFlagA = state.savedFlagA != 0;
  m_savedFlagB = state.savedFlagB != 0;
  m_killCount = state.killCount;
  m_reserved = state.reserved;
  changeState(state.state);
  if (isAlive()) {
    if (m_representation) m_representation->showLivingNode();
    executeTask(TaskData(OBJECT_TASK_UNIT_REVIVED));
  } else {
    if (m_representation) m_representation->showDeadNode();
    executeTask(TaskData(OBJECT_TASK_UNIT_DIED));
  }
  if (m_supply) m_supply->setSupply(state.supply);
  if (m_transport) m_transport->getCarried().clear();
  // A carried unit keeps its position and stands on no tile.
  if (state.carrierId == -1) {
    setTilePosition(state.tileX, state.tileY);
    if (m_hexMap && m_representation) {
      m_hexMap->addMapObjectAt(state.tileX, state.tileY, m_representation);
      // A unit killed on a computer's turn keeps its tiles without a body (only a death on a
      // person's turn frees them), so a record that tells is followed.
      const bool keepsBody = m_unitData && m_unitData->keepsBody && !m_invincible;
      if (state.onTiles >= 0 ? state.onTiles != 0 : isAlive() || keepsBody) m_hexMap->occupyTiles(this);
    }
    showVisual(0.0f);
    executeTask(TaskData(OBJECT_TASK_DRAW_ORDER));
    m_carrier = nullptr;
  }
  m_savedInts = state.secondIntList;
  setAbilityProgressList(state.abilities);
  if (m_cooldowns) {
    m_cooldowns->clear();
    for (const auto& entry : state.cooldowns) {
      const AbilityData* ability = UnitData::findAbility(m_unitData, entry.first);
      if (!ability) {
        gx::engineLog("ability not found in current unit_data");
        continue;
      }
      m_cooldowns->setCooldown(ability, entry.second);
    }
  }
  m_buffs.clear();
  for (const SavedBuff& saved : state.savedBuffs) {
    const BuffData* buff = BuffData::getById(saved.buffId);
    if (buff) m_buffs.push_back({buff, ActorObject::findActor(saved.sourceActorId), saved.progress, saved.remainingTurns});
  }
  m_deathCount = state.deathCount;
  m_changedFaction = state.changedFaction;
  m_lifetime = state.lifetime;
  // The components only read the record.
  executeTask(UnitStorageTaskData(OBJECT_TASK_LOAD, const_cast<UnitSaveState*>(&state)));
  executeTask(TaskData(OBJECT_TASK_VALUES_CHANGED));
  if (state.aurasSaved) {
    // The auras as the unit had gathered them: gathering now would miss the holders restored
    // after this unit, and a unit gathers only at steps and buff changes, not whenever a
    // holder loses its buff.
    m_auras.clear();
    for (const SavedAura& saved : state.auras) {
      const AuraData* aura = AuraData::getById(saved.auraId);
      if (aura) m_auras.push_back({aura, ActorObject::findActor(saved.sourceActorId), saved.progress});
    }
    rebuildEffects();
  } else {
    refreshEffects();
  }
  // Again, so that the recalculated maxima cannot cut the saved values.
  m_resources = state.resources;
  if (m_stateFlags != oldFlags) {
    executeTask(UnitTaskData(OBJECT_TASK_STATE_FLAGS_CHANGED, this, static_cast<int>(oldFlags),
                             static_cast<int>(m_stateFlags)));
  }
}

}  // namespace vorrak
