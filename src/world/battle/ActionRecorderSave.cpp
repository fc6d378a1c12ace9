// The recorder's part of a battle save (chunk 6).
#include <utility>

#include "base/GxArray.h"
#include "base/GxLog.h"
#include "battle/ActionRecorder.h"
#include "battle/Player.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"

namespace vorrak {

namespace {

constexpr uint16_t kRecorderChunkVersion = 0;
/// Five ints and the length of an empty name.
constexpr size_t kSmallestRecordBytes = 6 * 4;

// Walks the list in its own order, so when several players share a faction the first one wins. A
// missing list and an unknown faction both give null.
Player* firstPlayerOfFaction(const std::string& factionId) {
  auto* players = dynamic_cast<gx::GxArray*>(Utility::getBlackboard()->getObject(kKeyPlayerList));
  if (!players) return nullptr;
  for (gx::GxObject* object : *players) {
    auto* player = dynamic_cast<Player*>(object);
    if (player && player->getFactionId() == factionId) return player;
  }
  return nullptr;
}

}  // namespace

// The payload is a bare sequence without field names, so the order of these writes must match the
// reads in fromDataChunk exactly. The unit snapshots travel as child chunks instead.
DataChunk* ActionRecorder::toDataChunk() const {
  DataChunk* chunk = DataChunk::create(kActionRecorderChunk, kRecorderChunkVersion);
  DataChunkOutputStream* out = chunk->getOutputStream();
  // Without a recorded player an empty faction id is written, which keeps the following fields in
  // their places.
  out->writeString(m_recordedPlayer ? m_recordedPlayer->getFactionId() : std::string());
  out->writeInt(static_cast<int32_t>(m_records.size()));
  for (const RecordedAction& record : m_records) {
    out->writeInt(record.kind);
    out->writeInt(record.actorId);
    out->writeInt(record.targetId);
    out->writeString(record.name);
    out->writeInt(record.tileX);
    out->writeInt(record.tileY);
  }
  // The unsigned state passes through a signed long; the reader casts it back, so values above the
  // signed range survive.
  out->writeLong(static_cast<int64_t>(m_rngAtSnapshot));
  out->writeInt(m_reserved);
  // An empty id needs no entry: the restore treats an id without a unit the same way.
  for (size_t i = 0; i < m_unitSnapshots.size(); ++i) {
    if (m_snapshotPresent[i]) chunk->addChild(m_unitSnapshots[i].toDataChunk());
  }
  return chunk;
}

bool ActionRecorder::fromDataChunk(DataChunk* chunk) {
  if (!chunk) return false;
  ChunkPayloadReader in(chunk->getPayload());
  const std::string factionId = in.readString();
  // A record takes at least 24 bytes: five ints make 20, the length of an empty name 4.
  const int32_t count = in.readCount(kSmallestRecordBytes, "recorded actions");
  std::vector<RecordedAction> records;
  records.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count && !in.failed(); ++i) {
    RecordedAction record;
    record.kind = in.readInt();
    record.actorId = in.readInt();
    record.targetId = in.readInt();
    record.name = in.readString();
    record.tileX = in.readInt();
    record.tileY = in.readInt();
    records.push_back(std::move(record));
  }
  const uint64_t randomState = static_cast<uint64_t>(in.readLong());
  const int32_t reserved = in.readInt();

  // Everything is read into locals first, because the payload and the units can still turn out
  // damaged. One unreadable unit ends the loop and refuses the whole chunk.
  std::vector<UnitSaveState> snapshots;
  bool unitsReadable = true;
  for (DataChunk* child : chunk->getChildren(kUnitChunk)) {
    UnitSaveState state;
    if (!state.fromDataChunk(child)) {
      unitsReadable = false;
      break;
    }
    snapshots.push_back(std::move(state));
  }

  // Cleared before the verdict, so a refused chunk cannot leave older records or snapshots behind.
  m_records.clear();
  m_unitSnapshots.clear();
  m_snapshotPresent.clear();
  if (in.failed() || !unitsReadable) {
    gx::engineLog("ActionRecorder: refused a damaged recorder chunk of %zu bytes (%s); no replay",
                  chunk->getPayload().size(),
                  unitsReadable ? in.describeProblem().c_str() : "a unit snapshot is damaged");
    m_restoredRecords = false;
    return false;
  }
  // When no player has the saved faction, the recorder keeps the recorded player it already had.
  if (Player* player = firstPlayerOfFaction(factionId)) m_recordedPlayer = player;
  m_records = std::move(records);
  m_rngAtSnapshot = randomState;
  m_reserved = reserved;
  m_unitSnapshots = std::move(snapshots);
  // Only snapshots with a unit were saved, so each one read back counts as present. The two
  // vectors must keep the same length, as toDataChunk indexes both with one counter.
  m_snapshotPresent.assign(m_unitSnapshots.size(), true);
  m_restoredRecords = !m_records.empty();
  return true;
}

}  // namespace vorrak
