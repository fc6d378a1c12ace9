/*
 * Steps an arena battle through the rows of its encounter table, driven entirely by messages from
 * the game's event bus. A wave starts when the human side's turn start completes while the phase
 * is waiting; a finished encounter then posts a second message, and that one clears the wave.
 * After the last row an endless arena returns to the first, while any other is won and reports its
 * result to the battle. The run's progress can be saved, but waves, rules and rewards are loaded
 * anew through create on a restore.
 */
#include "battle/ArenaHandler.h"

#include <utility>

#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "battle/GameRules.h"
#include "battle/Player.h"
#include "battle/TextTableRows.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/CustomValueMessage.h"
#include "core/DataChunk.h"
#include "core/FileHelpers.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/PlayerProfile.h"
#include "units/Unit.h"

namespace vorrak {

namespace {

// Must agree with the cases in handleEvent: create registers the handler for these types and no
// others, so a case without an entry here would never be reached.
constexpr int kHandledMessages[] = {kMsgBattleStarted.value, kMsgArenaEncounterFinished.value, kMsgArenaNextWave.value,
                                    kMsgTurnStartComplete.value, kMsgEndTurnPressed.value, kMsgTurnBegins.value,
                                    kMsgUnitKilled.value};

// A key that the rules lack reads as 0 and so counts as false.
bool ruleFlag(const GameRules& rules, const char* key) { return rules.getProperties().getInt(key, 0) != 0; }

}  // namespace

std::unique_ptr<ArenaHandler> ArenaHandler::create(IArenaBattle& battle, const std::string& tablePath,
                                                   IArenaRewardLoader* rewards) {
  const ByteArray bytes = readFileData(tablePath);
  std::unique_ptr<ArenaHandler> handler(new ArenaHandler(battle));
  for (const TextTableRow& row :
       parseTextTableRows(std::string(reinterpret_cast<const char*>(bytes.getData()), bytes.getLength()))) {
    Wave wave;
    // A row with a single field still makes a wave, one that has a name but starts no quests.
    wave.name = row.fields.empty() ? std::string() : row.fields[0];
    wave.questFile = row.fields.size() > 1 ? row.fields[1] : std::string();
    handler->m_waves.push_back(std::move(wave));
  }
  if (handler->m_waves.empty()) {
    gx::engineLog("ArenaHandler: no waves in %s; the battle runs without them", tablePath.c_str());
    return nullptr;
  }
  handler->m_tablePath = tablePath;
  // Quest files are looked up beside the table: "data/arena/waves.csv" gives the directory
  // "data/arena".
  const size_t slash = tablePath.rfind('/');
  handler->m_directory = slash == std::string::npos ? std::string() : tablePath.substr(0, slash);
  const GameRules& rules = battle.getRules();
  const std::string rewardTable = rules.getProperties().getString("RewardTable", "");
  ArenaRewardLoaderTableFile fileLoader;
  // The loader is used only during this call and is not kept, so the local one may live on the
  // stack.
  handler->m_rewards = (rewards ? rewards : &fileLoader)->load(rewardTable);
  handler->m_endless = ruleFlag(rules, "IsEndlessArena");
  handler->m_tutorial = ruleFlag(rules, "IsTutorialArena");
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  // Registration comes after the empty-table return, so a table without waves never puts a handler
  // on the bus.
  for (int type : kHandledMessages) bus->addReceiver(handler.get(), type, 0);
  return handler;
}

std::unique_ptr<ArenaHandler> ArenaHandler::fromDataChunk(IArenaBattle& battle, DataChunk* chunk,
                                                          IArenaRewardLoader* rewards) {
  if (!chunk || chunk->getType() != kArenaChunk) return nullptr;
  ChunkPayloadReader in(chunk->getPayload());
  // The reads follow the write order of toDataChunk, and none of the values is used before the
  // check below.
  const std::string tablePath = in.readString();
  const int32_t phase = in.readInt();
  const int32_t waveIndex = in.readInt();
  const int32_t wavesDone = in.readInt();
  const int32_t turnsInWave = in.readInt();
  const bool partyLost = in.readShort() != 0;
  const int16_t killsInTurn = in.readShort();
  // A save may come from another device: its table must stay below the data folder.
  if (in.failed() || !isPlainRelativePath(tablePath) || phase < kWaiting || phase > kWon || waveIndex < 0 ||
      wavesDone < 0) {
    gx::engineLog("ArenaHandler: refused a damaged arena record (table \"%s\")", tablePath.c_str());
    return nullptr;
  }
  std::unique_ptr<ArenaHandler> handler = create(battle, tablePath, rewards);
  if (!handler) return nullptr;
  handler->m_phase = static_cast<Phase>(phase);
  // An index equal to the wave count is valid, because startNextWave raises it as the wave begins:
  // with five rows it stands at 5 while the fifth wave runs. The count is known only once create
  // has read the table.
  if (waveIndex > handler->getWaveCount()) {
    gx::engineLog("ArenaHandler: refused an arena record at wave %d of %d", waveIndex, handler->getWaveCount());
    return nullptr;
  }
  handler->m_waveIndex = waveIndex;
  handler->m_wavesDone = wavesDone;
  handler->m_turnsInWave = turnsInWave;
  handler->m_partyLost = partyLost;
  handler->m_killsInTurn = killsInTurn;
  return handler;
}

// The bus was given a plain pointer to this object, so the registration has to end with it.
ArenaHandler::~ArenaHandler() { GameEventDispatcher::getInstance()->removeReceiver(this); }

DataChunk* ArenaHandler::toDataChunk() const {
  DataChunk* chunk = DataChunk::create(kArenaChunk, 0);
  DataChunkOutputStream& out = *chunk->getOutputStream();
  out.writeString(m_tablePath);
  out.writeInt(m_phase);
  out.writeInt(m_waveIndex);
  out.writeInt(m_wavesDone);
  out.writeInt(m_turnsInWave);
  out.writeShort(m_partyLost ? 1 : 0);
  out.writeShort(m_killsInTurn);
  return chunk;
}

void ArenaHandler::handleEvent(const Message& message) {
  switch (message.getType()) {
    case kMsgBattleStarted.value:
      if (message.getFirstValue() == 1) showObjective("T_GAME_ARENA_QUEST_DEFEAT_WAVE");
      break;
    case kMsgTurnBegins.value:
      // The count is reset while the phase is still waiting. Once startNextWave has run, isWaveDue
      // is false and later turns of the same wave keep adding to the count.
      if (isWaveDue(message)) m_turnsInWave = 0;
      break;
    case kMsgTurnStartComplete.value:
      if (isWaveDue(message)) startNextWave();
      break;
    case kMsgEndTurnPressed.value:
      ++m_turnsInWave;
      // Kills are counted from one end of turn to the next, so a streak never spans two turns.
      m_killsInTurn = 0;
      break;
    case kMsgUnitKilled.value:
      onUnitKilled(message);
      break;
    case kMsgArenaEncounterFinished.value:
      onEncounterFinished();
      break;
    case kMsgArenaNextWave.value:
      // The phase test makes a repeated message harmless: the first one sets the phase to waiting,
      // and a second would otherwise count the wave twice.
      if (m_phase == kRunning) onWaveCleared();
      break;
    default:
      break;
  }
}

bool ArenaHandler::isWaveDue(const Message& message) const {
  return message.getFirstValue() == 0 && m_phase == kWaiting && m_battle.getCurrentPlayerIndex() == 0;
}

// Integer division raises the level in steps: with a start value of 3 and an interval of 2, five
// cleared waves give 3 + 2 = 5. An interval of 0 keeps the start value.
int ArenaHandler::levelAfter(int waves) const {
  const solvane::Properties& rules = m_battle.getRules().getProperties();
  const int start = rules.getInt("ArenaDifficultyStartvalue", 0);
  const int interval = rules.getInt("ArenaDifficultyIncrementInterval", 1);
  return start + (interval != 0 ? waves / interval : 0);
}

void ArenaHandler::startNextWave() {
  // A restored run may stand past its last row; only the end of a wave moves it on.
  if (m_waveIndex >= getWaveCount()) return;
  const Wave& wave = m_waves[static_cast<size_t>(m_waveIndex)];
  // The level is set before the quests start, so they already run under the new one.
  if (m_endless) m_battle.setFixedDifficultyLevel(levelAfter(m_wavesDone));
  if (!wave.questFile.empty()) m_battle.startWaveQuests(m_directory + "/" + wave.questFile);
  showObjective("T_GAME_ARENA_QUEST_DEFEAT_WAVE");
  // From here the index names the following row, not the running one. The phase changes only after
  // the dispatch call below.
  ++m_waveIndex;
  CustomValueMessage<std::string> begins(kMsgArenaWaveBegins.value, wave.name);
  GameEventDispatcher::getInstance()->dispatch(&begins);
  m_phase = kRunning;
}

void ArenaHandler::onEncounterFinished() {
  // The same guard as the wave start: an interval of 0 never raises the level.
  if (m_endless) m_nextWaveHarder = m_battle.getFixedDifficultyLevel() < levelAfter(m_wavesDone + 1);
  GameEventDispatcher::getInstance()->post(new Message(kMsgArenaNextWave.value));
}

void ArenaHandler::onWaveCleared() {
  m_phase = kWaiting;
  // Raised before the objective is shown below, so that text already carries the number of the
  // coming wave.
  ++m_wavesDone;
  ++m_wavesCleared;
  m_battle.progressWaveCount();
  if (m_endless) {
    PlayerProfile* profile = PlayerProfile::getInstance();
    if (profile->getArenaBestWaves() < m_wavesDone) profile->setArenaBestWaves(m_wavesDone);
  }
  m_battle.clearQuests();
  m_battle.removeMarkers();
  for (Player* player : m_battle.getPlayers()) {
    if (!player->isAi()) continue;
    // The loop runs over a copy, so it does not depend on the player's own list staying unchanged
    // while units lose their last health.
    for (Unit* unit : player->getUnitsCopy()) unit->setResource(kResourceHealth, 0, nullptr);
  }
  showObjective("T_GAME_ARENA_QUEST_NEXT_WAVE");
  if (m_waveIndex < getWaveCount()) return;
  if (m_endless) {
    // Only the row index starts over; m_wavesDone goes on counting, so with five rows the sixth
    // wave uses the first row at levelAfter(5).
    m_waveIndex = 0;
    return;
  }
  m_phase = kWon;
  Player* firstHuman = nullptr;
  for (Player* player : m_battle.getPlayers()) {
    if (player->isHuman()) {
      firstHuman = player;
      break;
    }
  }
  // Exactly one unit must remain with the first human player; an empty list does not count.
  const bool lastSurvivor = firstHuman && firstHuman->getUnitList().size() == 1;
  m_battle.evaluateArenaEnd(!(m_endless || m_tutorial || m_partyLost), lastSurvivor);
  m_battle.finishArena();
}

// Sorts a death by the victim's owner, whoever caused it. A unit without an owner is ignored. The
// loss of a unit whose owner is not an AI sticks for the rest of the run and is saved with it.
void ArenaHandler::onUnitKilled(const Message& message) {
  const UnitInteractionMessage* killed = messageAs(message, kMsgUnitKilled);
  Unit* unit = killed ? killed->getTarget() : nullptr;
  Player* owner = unit ? unit->getPlayer() : nullptr;
  if (!owner) return;
  if (owner->isAi()) {
    ++m_killsInTurn;
    m_battle.offerKillStreak(m_killsInTurn);
  } else {
    m_partyLost = true;
  }
}

// Counts from 1 for the player: with no wave cleared the panel shows wave 1.
void ArenaHandler::showObjective(const char* textKey) const { m_battle.showObjective(textKey, m_wavesDone + 1); }

}  // namespace vorrak
