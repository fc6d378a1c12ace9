/*
 * Keeps the battle's missions in a map by id, announces their state changes and moves them to and
 * from a data chunk. Missions are reference counted: create hands out an autoreleased one,
 * addMission takes the manager's own reference, and the manager's destructor gives it back. Saving
 * and loading go through each mission's write and read, which must stay in step.
 */
#include "quests/ScriptMission.h"

#include <utility>
#include <vector>

#include "base/GxLog.h"
#include "battle/GameMessages.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"

namespace vorrak {

namespace {

MissionManager* s_missionManager = nullptr;

/// Five ints and an empty name.
constexpr size_t kSmallestMissionRecord = 5 * 4 + 4;

}  // namespace

ScriptMission* ScriptMission::create() { return gx::gxAutorelease(new ScriptMission()); }

void ScriptMission::setState(int32_t state) {
  // Stored before the dispatch, so receivers that ask the mission already see the new state.
  m_state = state;
  if (state == kMissionInactive) return;
  const MissionMessage changed(kMsgMissionChanged, this);
  GameEventDispatcher::getInstance()->dispatch(&changed);
}

void ScriptMission::setValues(int32_t valueA, int32_t valueB) {
  m_valueA = valueA;
  m_valueB = valueB;
}

// The field order is the record format. A change here needs the same change in read and, if the
// smallest size changes, in kSmallestMissionRecord.
void ScriptMission::write(DataChunkOutputStream& out) const {
  out.writeInt(m_id);
  out.writeInt(m_state);
  out.writeInt(m_valueA);
  out.writeInt(m_valueB);
  out.writeInt(m_mandatory ? 1 : 0);
  out.writeString(m_name);
}

void ScriptMission::read(DataChunkInputStream& in) {
  m_id = in.readInt();
  // Assigned directly instead of through setState, so loading announces nothing.
  m_state = in.readInt();
  m_valueA = in.readInt();
  m_valueB = in.readInt();
  m_mandatory = in.readInt() != 0;
  m_name = in.readString();
}

MissionManager* MissionManager::getInstance() {
  if (!s_missionManager) s_missionManager = new MissionManager();
  return s_missionManager;
}

MissionManager* MissionManager::existingInstance() { return s_missionManager; }

void MissionManager::purge() { GX_SAFE_RELEASE_NULL(s_missionManager); }

MissionManager::~MissionManager() {
  for (auto& entry : m_missions) entry.second->release();
}

bool MissionManager::addMission(ScriptMission* mission) {
  if (!mission || m_missions.count(mission->getId()) != 0) return false;
  mission->retain();
  // The id is read once as the key; a later setId does not move the entry.
  m_missions[mission->getId()] = mission;
  return true;
}

void MissionManager::failRunningMissions() {
  // A copy: a receiver of 31 may add missions.
  for (const auto& entry : getMissions()) {
    if (entry.second->getState() == kMissionRunning) entry.second->setState(kMissionFailed);
  }
}

DataChunk* MissionManager::save() const {
  DataChunk* chunk = DataChunk::create(kMissionsChunk, 0);
  DataChunkOutputStream& out = *chunk->getOutputStream();
  out.writeInt(m_reserved);
  out.writeInt(static_cast<int32_t>(m_missions.size()));
  for (const auto& entry : m_missions) entry.second->write(out);
  return chunk;
}

bool MissionManager::load(DataChunk* chunk) {
  // No chunk means nothing to restore and counts as success.
  if (!chunk) return true;
  ChunkPayloadReader in(chunk->getPayload());
  const int32_t reserved = in.readInt();
  // The count is bounded by what the payload can hold, so a damaged one allocates nothing.
  const int32_t count = in.readCount(kSmallestMissionRecord, "missions");
  std::vector<ScriptMission*> read;
  for (int32_t i = 0; i < count && !in.failed(); ++i) {
    ScriptMission* mission = ScriptMission::create();
    mission->read(in.stream());
    read.push_back(mission);
  }
  if (in.failed()) {
    gx::engineLog("MissionManager: refused a damaged mission list: %s", in.describeProblem().c_str());
    return false;
  }
  // Nothing is changed until the whole list has been read. Ids already present win: with mission 3
  // present, a chunk holding 3 and 4 adds only 4.
  m_reserved = reserved;
  for (ScriptMission* mission : read) addMission(mission);
  return true;
}

}  // namespace vorrak
