#include "battle/BattleSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <set>
#include <utility>

#include "base/GxLog.h"
#include "battle/BookmarkSavegame.h"
#include "battle/Player.h"
#include "battle/TriggerManager.h"
#include "battle/TurnHandler.h"
#include "battle/Utility.h"
#include "core/ActorObject.h"
#include "core/ChunkTypes.h"
#include "data/LevelData.h"
#include "data/PlayerProfile.h"
#include "data/SaveGames.h"
#include "data/UnitData.h"
#include "map/HexMap.h"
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

bool isPlayerChunk(uint16_t type) {
  return type == kNeutralPlayerChunk || type == kAiPlayerChunk || type == kHumanPlayerChunk;
}

/// A record that only keeps a registry entry without a unit: it has no component chunk.
bool isPresent(const UnitSaveState& state) { return state.componentChunk != nullptr; }

/// The players' chunks read as the restore reads them: at least one side that plays its turns.
/// Their factions go to `factions`, their number to `count`.
bool checkPlayers(DataChunk& root, std::set<std::string>& factions, size_t& count, std::string* problem) {
  bool anySidePlays = false;
  count = 0;
  for (auto child = root.childrenBegin(); child != root.childrenEnd(); ++child) {
    if (!isPlayerChunk((*child)->getType())) continue;
    SavedPlayerBase player;
    if (!Player::readSavedBase(*child, player)) {
      *problem = "a damaged record of player " + std::to_string(count);
      return false;
    }
    factions.insert(player.factionId);
    anySidePlays = anySidePlays || (*child)->getType() != kNeutralPlayerChunk;
    ++count;
  }
  if (!anySidePlays) *problem = count == 0 ? "no players" : "no player that takes turns";
  return anySidePlays;
}

/// The turn record, whose indices point into the players.
bool checkTurn(DataChunk& root, size_t players, std::string* problem) {
  DataChunk* chunk = root.getChild(kTurnHandlerChunk);
  TurnRecord turn;
  if (!chunk || !TurnHandler::readRecord(chunk, turn)) {
    *problem = chunk ? "a damaged turn record" : "no turn record";
    return false;
  }
  const auto isPlayerIndex = [players](int32_t index) { return index >= 0 && static_cast<size_t>(index) < players; };
  // The next turn start counts on from the saved values.
  const auto isCount = [](int32_t value) { return value >= 0 && value < INT32_MAX; };
  if (!isPlayerIndex(turn.startIndex) || !isPlayerIndex(turn.turnIndex) || !isCount(turn.round) ||
      !isCount(turn.turnCounter)) {
    *problem = "a turn record of start index " + std::to_string(turn.startIndex) + ", turn index " +
               std::to_string(turn.turnIndex) + ", round " + std::to_string(turn.round) + " and turn " +
               std::to_string(turn.turnCounter) + " with " + std::to_string(players) + " players";
    return false;
  }
  return true;
}

bool checkMap(DataChunk& root, std::string* problem) {
  const DataChunk* chunk = root.getChild(kHexMapChunk);
  if (!chunk) {
    *problem = "no map record";
    return false;
  }
  int width = 0;
  int height = 0;
  return HexMap::readRecordSize(*chunk, width, height, problem);
}

/// One unit record against the level and the players: a present unit of a known definition and
/// owner, alive or dead, without negative resources, standing on the level's map unless carried;
/// an absent one is nothing but its id.
bool checkUnit(const UnitSaveState& state, const DataChunk& chunk, const LevelData& level,
               const std::set<std::string>& factions, std::string* problem) {
  const std::string unit = "unit " + std::to_string(state.actorId);
  if (!isPresent(state)) {
    UnitSaveState absent;
    absent.actorId = state.actorId;
    DataChunk* expected = absent.toDataChunk();
    if (chunk.getChildCount() == 0 && state.toDataChunk()->getPayload() == expected->getPayload()) return true;
    *problem = unit + " without its component record";
    return false;
  }
  if (state.dataIndex < 0 || static_cast<size_t>(state.dataIndex) >= UnitData::getTable().size()) {
    *problem = unit + " of unknown definition " + std::to_string(state.dataIndex);
    return false;
  }
  if (!state.ownerFactionId.empty() && factions.count(state.ownerFactionId) == 0) {
    *problem = unit + " of the faction \"" + state.ownerFactionId + "\", which no player has";
    return false;
  }
  if (state.state != 0 && state.state != 1) {
    *problem = unit + " in life state " + std::to_string(state.state);
    return false;
  }
  for (const auto& resource : state.resources) {
    if (resource.second < 0) {
      *problem = unit + " with " + std::to_string(resource.second) + " of resource " + std::to_string(resource.first);
      return false;
    }
  }
  const bool onMap =
      state.tileX >= 0 && state.tileX < level.getWidth() && state.tileY >= 0 && state.tileY < level.getHeight();
  if (state.carrierId == -1 && !onMap) {
    *problem = unit + " at " + std::to_string(state.tileX) + ", " + std::to_string(state.tileY) + ", off the " +
               std::to_string(level.getWidth()) + " x " + std::to_string(level.getHeight()) + " map";
    return false;
  }
  return true;
}

/// At least one unit, and a carried unit's carrier is another unit of the save.
bool checkUnitLinks(const std::vector<UnitSaveState>& units, std::string* problem) {
  std::set<int32_t> present;
  for (const UnitSaveState& state : units) {
    if (isPresent(state)) present.insert(state.actorId);
  }
  if (present.empty()) {
    *problem = "no units";
    return false;
  }
  for (const UnitSaveState& state : units) {
    if (!isPresent(state) || state.carrierId == -1) continue;
    if (state.carrierId == state.actorId || present.count(state.carrierId) == 0) {
      *problem = "unit " + std::to_string(state.actorId) + " carried by unit " + std::to_string(state.carrierId) +
                 ", not another unit of the save";
      return false;
    }
  }
  return true;
}

}  // namespace

Unit* IBattleSaveHost::spawnSavedUnit(const UnitSaveState& state) {
  return UnitFactory::getInstance()->spawnUnit(state.actorId, state.dataIndex, state.name, state.ownerFactionId,
                                               state.tileX, state.tileY, -1, state.skin, state.state);
}

void BattleSave::setSlot(int slot, int variant) {
  m_slot = slot;
  m_variant = variant;
}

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
      UnitSaveState absent;
      absent.actorId = entry.first;
      root->addChild(absent.toDataChunk());
    }
  }
  for (uint16_t type : kPartsAfterUnits) root->addChild(m_host.savePart(type));
  record.randomState = Utility::getBattleRandomState();
  record.writeTail(*root);
  return root;
}

bool BattleSave::save(int slot, int variant, const LevelData* level) {
  DataChunk* root = buildRoot();
  const std::string path = SaveGames::getSlotFileName(slot, level, variant);
  if (!root || path.empty()) return false;
  const bool written = DataChunk::saveToFile(root, path, m_writer);
  PlayerProfile::getInstance()->save();
  return written;
}

bool BattleSave::saveAfterSetUp(bool resumed, const LevelData* level) {
  if (!resumed) return save(kCampaignRestartSlot, m_variant, level);
  if (m_slot != kCampaignRestartSlot) return true;
  setSlot(kCampaignSlot, m_variant);
  return saveToCurrentSlot(level);
}

BattleSaveFile BattleSave::load(int slot, const LevelData* level, int variant) {
  setSlot(slot, variant);
  return loadFile(SaveGames::getSlotFileName(slot, level, variant));
}

DataChunk* BattleSave::readRoot(const std::string& path, std::string* problem) {
  // Not even opened unless it is a regular file: opening a pipe would wait for a writer.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    *problem = "cannot be read";
    return nullptr;
  }
  if (!S_ISREG(status.st_mode)) {
    *problem = "is not a regular file";
    return nullptr;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    *problem = "cannot be read";
    return nullptr;
  }
  // The file may grow or be swapped after the look above: the read stops one byte past the bound.
  std::string bytes;
  char buffer[64 * 1024];
  bool failed = ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode);
  while (!failed && bytes.size() <= kLargestFileBytes) {
    const ssize_t count = ::read(fd, buffer, sizeof(buffer));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      failed = count < 0;
      break;
    }
    bytes.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  if (failed) {
    *problem = "cannot be read";
    return nullptr;
  }
  if (bytes.size() > kLargestFileBytes) {
    *problem = "is larger than any battle save (" + std::to_string(kLargestFileBytes) + " bytes)";
    return nullptr;
  }
  std::string reason;
  DataChunk* root = DataChunk::parseFile(bytes.data(), bytes.size(), &reason);
  if (!root) *problem = "is damaged: " + reason;
  return root;
}

BattleSaveFile BattleSave::loadFile(const std::string& path) {
  if (!path.empty()) {
    for (const std::string& candidate : {path, path + ".bak"}) {
      std::string problem;
      DataChunk* root = readRoot(candidate, &problem);
      BattleSaveFile file;
      if (root && check(root, file, &problem)) return file;
      // A missing file, such as a backup never written, needs no line.
      if (root || problem != "cannot be read") gx::engineLog("BattleSave: refused %s: %s", candidate.c_str(), problem.c_str());
    }
  }
  gx::engineLog("BattleSave: no usable battle save in %s", path.c_str());
  return BattleSaveFile();
}

BattleSaveFile BattleSave::readFile(const std::string& path, std::string* problem) {
  BattleSaveFile file;
  DataChunk* root = readRoot(path, problem);
  if (!root) {
    *problem = "the file " + *problem;
  } else if (!check(root, file, problem)) {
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
    const LevelData::Handle level = LevelData::findLevel(file.record.levelId);
    if (!level) {
      *problem = "the level \"" + file.record.levelId + "\" is not in the database";
      return false;
    }
    std::vector<TriggerRecord> triggers;
    if (!TriggerManager::readRecords(root->getChild(kTriggersChunk), triggers, problem)) return false;
    std::set<std::string> factions;
    size_t players = 0;
    if (!checkPlayers(*root, factions, players, problem) || !checkTurn(*root, players, problem) ||
        !checkMap(*root, problem)) {
      return false;
    }
    std::set<int32_t> ids;
    for (DataChunk* chunk : root->getChildren(kUnitChunk)) {
      UnitSaveState state;
      if (!state.fromDataChunk(chunk)) {
        *problem = "a damaged unit record";
        return false;
      }
      if (state.actorId < 1 || !ids.insert(state.actorId).second) {
        *problem = "a unit record with actor id " + std::to_string(state.actorId);
        return false;
      }
      if (!checkUnit(state, *chunk, *level, factions, problem)) return false;
      file.units.push_back(std::move(state));
    }
    if (!checkUnitLinks(file.units, problem)) return false;
  } else {
    *problem = "a root of type " + std::to_string(root->getType());
    return false;
  }
  file.root = gx::gxShared(root);
  return true;
}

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
  Utility::setBattleRandomState(file.record.randomState);
  const int32_t selectedId = file.record.selectedUnit;
  m_host.finishRestore(file.record, selectedId >= 0 ? Unit::findById(selectedId) : nullptr);
  return true;
}

void BattleSave::restoreUnits(const BattleSaveFile& file) {
  ActorObject::resetRegistry();
  Unit::clearRegistry();
  // New actors must never take a restored id, even from a save whose counter fell behind.
  int32_t counter = file.record.actorIdCounter;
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

  const bool refill = m_host.takeHealthRefill();
  for (const UnitSaveState& state : file.units) {
    Unit* unit = isPresent(state) ? Unit::findById(state.actorId) : nullptr;
    if (!unit) continue;
    unit->applySaveState(state);
    Player* owner = unit->getPlayer();
    if (refill && !(owner && owner->isAi()) && unit->getLifeState() == 1) {
      unit->setResource(kResourceHealth, unit->getMaxHealth(), nullptr);
    }
  }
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
