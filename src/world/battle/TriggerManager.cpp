/*
 * Holds the trigger list and moves it into and out of a save chunk. toDataChunk and readRecords
 * must agree on field order and width, and fromDataChunk logs the problem that readRecords
 * reports. The instance is made by getInstance and released by purge, after which the next
 * getInstance starts with an empty list.
 */
#include "battle/TriggerManager.h"

#include <utility>

#include "base/GxLog.h"
#include "core/ChunkPayloadReader.h"
#include "core/ChunkTypes.h"
#include "core/DataChunk.h"

namespace vorrak {

namespace {

TriggerManager* s_instance = nullptr;

/// Seven ints, two empty strings and two flags.
constexpr size_t kSmallestRecord = 7 * 4 + 2 * 4 + 2 * 4;

}  // namespace

TriggerManager* TriggerManager::getInstance() {
  if (!s_instance) s_instance = new TriggerManager();
  return s_instance;
}

void TriggerManager::purge() { GX_SAFE_RELEASE_NULL(s_instance); }

DataChunk* TriggerManager::toDataChunk() const {
  DataChunk* chunk = DataChunk::create(kTriggersChunk, 0);
  DataChunkOutputStream& out = *chunk->getOutputStream();
  out.writeInt(static_cast<int32_t>(m_records.size()));
  for (const TriggerRecord& record : m_records) {
    out.writeInt(record.firstValue);
    out.writeInt(record.secondValue);
    for (int32_t parameter : record.parameters) out.writeInt(parameter);
    out.writeString(record.firstName);
    out.writeString(record.secondName);
    out.writeInt(record.firstFlag ? 1 : 0);
    out.writeInt(record.secondFlag ? 1 : 0);
  }
  return chunk;
}

bool TriggerManager::fromDataChunk(DataChunk* chunk) {
  std::string problem;
  if (readRecords(chunk, m_records, &problem)) return true;
  gx::engineLog("TriggerManager: refused a damaged trigger list: %s", problem.c_str());
  return false;
}

bool TriggerManager::readRecords(DataChunk* chunk, std::vector<TriggerRecord>& records, std::string* problem) {
  // Cleared before the null check, so a null chunk succeeds with an empty list and a refused one
  // leaves no old records.
  records.clear();
  if (!chunk) return true;
  ChunkPayloadReader in(chunk->getPayload());
  int32_t count = in.readInt();
  // Checked before the vector is sized, so a damaged count cannot ask for a huge allocation. A
  // record takes at least 44 bytes: with 100 left, 100 / 44 gives 2, and a count of 3 is refused.
  if (!in.failed() && count > static_cast<int32_t>(in.remaining() / kSmallestRecord)) {
    *problem = "a count of " + std::to_string(count) + " triggers in " + std::to_string(in.remaining()) + " bytes";
    return false;
  }
  std::vector<TriggerRecord> read(static_cast<size_t>(count > 0 ? count : 0));
  for (TriggerRecord& record : read) {
    record.firstValue = in.readInt();
    record.secondValue = in.readInt();
    for (int32_t& parameter : record.parameters) parameter = in.readInt();
    record.firstName = in.readString();
    record.secondName = in.readString();
    record.firstFlag = in.readInt() == 1;
    record.secondFlag = in.readInt() == 1;
  }
  if (in.failed()) {
    *problem = in.describeProblem();
    return false;
  }
  records = std::move(read);
  return true;
}

}  // namespace vorrak
