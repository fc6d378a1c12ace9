/*
 * Gathers a battle into one chunk tree for a slot file, and rebuilds the battle from such a tree.
 * Saving runs through buildRoot, which mixes the record's items with parts, players and units
 * supplied by the host and the unit registry. Loading has two stages: check validates a root and
 * fills a BattleSaveFile without changing the battle, and restore then hands the pieces to the
 * host in dependency order. The actor-id counter, the unit registry and the battle's random state
 * are shared globals, so the moment at which each is read or set matters.
 */
#include "battle/BattleSave.h"

#include <algorithm>
#include <utility>

#include "base/GxLog.h"
#include "battle/BookmarkSavegame.h"
#include "battle/Player.h"
#include "battle/TriggerManager.h"
#include "battle/Utility.h"
#include "core/ActorObject.h"
#include "core/ChunkTypes.h"
#include "data/LevelData.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "data/UnitData.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"
#include "units/UnitMapRepresentation.h"

namespace vorrak {

namespace {

/// Parts saved after the units, in file order.
constexpr uint16_t kPartsAfterUnits[] = {kGameRulesChunk,  kArenaChunk,   kMissionsChunk,         kTriggersChunk,
                                         kActionRecorderChunk, kMarkersChunk, kRuleFlagsChunk, kGlobalKeysChunk,
                                         kInteractableScriptsChunk};
/// Parts restored after the units, in restore order; the quests only when saved.
constexpr uint16_t kPartsRestoredLast[] = {kMissionsChunk, kTriggersChunk,  kActionRecorderChunk,
                                           kMarkersChunk,  kRuleFlagsChunk, kGlobalKeysChunk};

// Neutral, AI and human players have separate chunk types but are restored through the same host
// call.
bool isPlayerChunk(uint16_t type) {
  return type == kNeutralPlayerChunk || type == kAiPlayerChunk || type == kHumanPlayerChunk;
}

/// A record that only keeps a registry entry without a unit: it has no component chunk.
bool isPresent(const UnitSaveState& state) { return state.componentChunk != nullptr; }

}  // namespace

Unit* IBattleSaveHost::spawnSavedUnit(const UnitSaveState& state) {
  return UnitFactory::getInstance()->spawnUnit(state.actorId, state.dataIndex, state.name, state.ownerFactionId,
                                               state.tileX, state.tileY, -1, state.skin, state.state);
}

void BattleSave::setSlot(int slot, int variant) {
  m_slot = slot;
  m_variant = variant;
}

// The record's items go into the root's own payload in three pieces, head, id counter and tail,
// while the parts become child chunks. BattleSaveRecord::read expects the pieces in exactly this
// order.
DataChunk* BattleSave::buildRoot() {
  BattleSaveRecord record;
  m_host.describe(record);
  if (record.levelId.empty()) return nullptr;
  DataChunk* root = DataChunk::create(kBattleChunk, BattleSaveRecord::kVersion);
  record.writeHead(*root);
  root->addChild(m_host.savePart(kQuestHandlerChunk));
  for (DataChunk* player : m_host.savePlayers()) root->addChild(player);
  root->addChild(m_host.savePart(kTurnHandlerChunk));
  root->addChild(m_host.savePart(kHexMapChunk));
  record.actorIdCounter = ActorObject::getIdCounter();
  record.writeIdCounter(*root);
  // A copy: gathering a unit's state runs its components, which must not disturb the walk.
  const std::map<int, Unit*> units = Unit::getRegistry();
  for (const auto& entry : units) {
    if (entry.second) {
      root->addChild(entry.second->getSaveState().toDataChunk());
    } else {
      // Carries only the id. Having no component chunk, it fails isPresent on loading and so is
      // restored as an empty entry.
      UnitSaveState absent;
      absent.actorId = entry.first;
      root->addChild(absent.toDataChunk());
    }
  }
  for (uint16_t type : kPartsAfterUnits) root->addChild(m_host.savePart(type));
  // Read after all parts and units have been gathered, so any numbers drawn on the way are already
  // accounted for.
  record.randomState = Utility::getBattleRandomState();
  record.writeTail(*root);
  return root;
}

bool BattleSave::save(int slot, int variant, const LevelData* level) {
  DataChunk* root = buildRoot();
  const std::string path = SaveGames::getSlotFileName(slot, level, variant);
  if (!root || path.empty()) return false;
  const bool written = DataChunk::saveToFile(root, path, m_writer);
  // Runs whether or not the battle file was written; the result speaks only for the battle file.
  PlayerProfile::getInstance()->save();
  return written;
}

bool BattleSave::saveAfterSetUp(bool resumed, const LevelData* level) {
  // Leaves the remembered slot alone, since save does not call setSlot: a new battle set to slot 0
  // writes its restart point to slot 1 and later saves still go to slot 0.
  if (!resumed) return save(kCampaignRestartSlot, m_variant, level);
  // A battle resumed from another slot needs no new file, which counts as success.
  if (m_slot != kCampaignRestartSlot) return true;
  setSlot(kCampaignSlot, m_variant);
  return saveToCurrentSlot(level);
}

BattleSaveFile BattleSave::load(int slot, const LevelData* level, int variant) {
  // Set before reading, so the slot is remembered even if no usable file is found.
  setSlot(slot, variant);
  return loadFile(SaveGames::getSlotFileName(slot, level, variant));
}

BattleSaveFile BattleSave::loadFile(const std::string& path) {
  if (!path.empty()) {
    for (const std::string& candidate : {path, path + ".bak"}) {
      DataChunk* root = DataChunk::readFile(candidate);
      // An unreadable candidate is passed over without a log line of its own; only one that was
      // read and then refused is logged with its problem.
      if (!root) continue;
      BattleSaveFile file;
      std::string problem;
      if (check(root, file, &problem)) return file;
      gx::engineLog("BattleSave: refused %s: %s", candidate.c_str(), problem.c_str());
    }
  }
  gx::engineLog("BattleSave: no usable battle save in %s", path.c_str());
  return BattleSaveFile();
}

BattleSaveFile BattleSave::readFile(const std::string& path, std::string* problem) {
  BattleSaveFile file;
  DataChunk* root = DataChunk::readFile(path);
  if (!root) {
    *problem = "missing, cut short or damaged";
  } else if (!check(root, file, problem)) {
    // check may have filled the record and some units before refusing, so the half-read result is
    // thrown away.
    file = BattleSaveFile();
  }
  return file;
}

bool BattleSave::check(DataChunk* root, BattleSaveFile& file, std::string* problem) {
  file = BattleSaveFile();
  if (!root) {
    *problem = "no root";
    return false;
  }
  if (root->getType() == kGameStartParametersChunk) {
    file.bookmarkParameters = BookmarkSavegame::fromDataChunk(root).getParameters();
    if (!file.bookmarkParameters) {
      *problem = "an empty bookmark";
      return false;
    }
    file.isBookmark = true;
  } else if (root->getType() == kBattleChunk) {
    if (!file.record.read(*root, problem)) return false;
    if (!LevelData::findLevel(file.record.levelId)) {
      *problem = "the level \"" + file.record.levelId + "\" is not in the database";
      return false;
    }
    // The records read here are discarded. They serve only to refuse a file with unreadable
    // triggers before a restore has begun to replace the battle.
    std::vector<TriggerRecord> triggers;
    if (!TriggerManager::readRecords(root->getChild(kTriggersChunk), triggers, problem)) return false;
    std::set<int32_t> ids;
    for (DataChunk* chunk : root->getChildren(kUnitChunk)) {
      UnitSaveState state;
      if (!state.fromDataChunk(chunk)) {
        *problem = "a damaged unit record";
        return false;
      }
      // Ids must be at least 1 and unique, because restoreUnits finds units again by id. With ids
      // 4, 7, 4 the third insert fails and the file is refused.
      if (state.actorId < 1 || !ids.insert(state.actorId).second) {
        *problem = "a unit record with actor id " + std::to_string(state.actorId);
        return false;
      }
      // The definition index must lie inside the unit table: with 50 definitions, 0 to 49 pass.
      // Absent entries are exempt because they are never spawned.
      if (isPresent(state) && (state.dataIndex < 0 || static_cast<size_t>(state.dataIndex) >= UnitData::getTable().size())) {
        *problem = "unit " + std::to_string(state.actorId) + " of unknown definition " + std::to_string(state.dataIndex);
        return false;
      }
      file.units.push_back(std::move(state));
    }
  } else {
    *problem = "a root of type " + std::to_string(root->getType());
    return false;
  }
  // Set last, so a non-null root means that every check above has passed.
  file.root = gx::gxShared(root);
  return true;
}

// Once the host has begun, the result is true even if single units could not be made again; those
// are only logged.
bool BattleSave::restore(const BattleSaveFile& file) {
  DataChunk* root = file.root.get();
  if (!root || file.isBookmark || !m_host.beginRestore(file.record)) return false;
  for (auto child = root->childrenBegin(); child != root->childrenEnd(); ++child) {
    if (isPlayerChunk((*child)->getType())) m_host.restorePlayer(*child);
  }
  m_host.restorePart(kGameRulesChunk, root->getChild(kGameRulesChunk));
  m_host.restorePart(kTurnHandlerChunk, root->getChild(kTurnHandlerChunk));
  if (DataChunk* arena = root->getChild(kArenaChunk)) m_host.restorePart(kArenaChunk, arena);
  m_host.restorePart(kHexMapChunk, root->getChild(kHexMapChunk));
  restoreUnits(file);
  for (uint16_t type : kPartsRestoredLast) m_host.restorePart(type, root->getChild(type));
  if (DataChunk* quests = root->getChild(kQuestHandlerChunk)) m_host.restorePart(kQuestHandlerChunk, quests);
  // Set after the parts and units are back, so numbers drawn while rebuilding them do not shift
  // the battle's sequence.
  Utility::setBattleRandomState(file.record.randomState);
  const int32_t selectedId = file.record.selectedUnit;
  // Looked up only now, when the restored units are registered. A negative id means no selection,
  // and an id without a unit also gives null.
  m_host.finishRestore(file.record, selectedId >= 0 ? Unit::findById(selectedId) : nullptr);
  return true;
}

// Works in passes: spawn the units, restore the interactable scripts, apply the saved states, then
// refresh the map nodes. When the first state is applied, every unit that could be made already
// exists.
void BattleSave::restoreUnits(const BattleSaveFile& file) {
  // The old entries must go before spawning, since the saved units come back under their own ids.
  ActorObject::resetRegistry();
  Unit::clearRegistry();
  // New actors must never take a restored id, even from a save whose counter fell behind.
  int32_t counter = file.record.actorIdCounter;
  // Absent entries count too. A saved counter of 12 with a highest id of 15 gives 15.
  for (const UnitSaveState& state : file.units) counter = std::max(counter, state.actorId);
  ActorObject::setIdCounter(counter);

  for (const UnitSaveState& state : file.units) {
    if (!isPresent(state)) {
      // Keeps the empty entry, so that the next save writes it again.
      Unit::unregisterUnit(state.actorId);
    } else if (!m_host.spawnSavedUnit(state)) {
      gx::engineLog("BattleSave: could not make unit %d (definition %d) again", state.actorId, state.dataIndex);
    }
  }
  m_host.restorePart(kInteractableScriptsChunk, file.root->getChild(kInteractableScriptsChunk));

  // Asked once, before the loop, because the host clears the flag; asking for each unit would
  // refill only the first.
  const bool refill = m_host.takeHealthRefill();
  for (const UnitSaveState& state : file.units) {
    Unit* unit = isPresent(state) ? Unit::findById(state.actorId) : nullptr;
    if (!unit) continue;
    unit->applySaveState(state);
    Player* owner = unit->getPlayer();
    // A unit without an owner counts as non-AI and is refilled. This must follow applySaveState,
    // which brings back the saved state.
    if (refill && !(owner && owner->isAi()) && unit->getLifeState() == 1) {
      unit->setResource(kResourceHealth, unit->getMaxHealth(), nullptr);
    }
  }
  // Runs after the states are applied, because isAlive must reflect the restored life state. It
  // walks the registry, whose empty entries are skipped.
  for (const auto& entry : Unit::getRegistry()) {
    UnitMapRepresentation* representation = entry.second ? entry.second->getMapRepresentation() : nullptr;
    if (!representation) continue;
    if (entry.second->isAlive()) {
      representation->showLivingNode();
    } else {
      representation->showDeadNode();
    }
  }
}

}  // namespace vorrak
