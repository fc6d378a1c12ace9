/*
 * Converts two kinds of location record to and from save chunks. The fields carry no tags, so each
 * reading constructor must take them in the order and width its toDataChunk writes.
 */
#include "worldmap/LocationRecords.h"

#include "core/ChunkTypes.h"
#include "core/DataChunk.h"
#include "core/DataChunkStreams.h"

namespace vorrak {

LocationOverride::LocationOverride(DataChunk* record) {
  if (!record) return;
  // Once the payload runs out every read fails: what is missing keeps its default.
  DataChunkInputStream& in = *record->getInputStream();
  // Read into a local first, so that a failed read cannot overwrite the member's default.
  std::string text = in.readString();
  if (!in.hasFailed()) m_overrideId = text;
  text = in.readString();
  if (!in.hasFailed()) m_map = text;
  int value = in.readShort();
  if (!in.hasFailed()) m_mode = value;
  value = in.readShort();
  if (!in.hasFailed()) m_difficulty = value;
}

DataChunk* LocationOverride::toDataChunk() const {
  DataChunk* record = DataChunk::create(kLocationOverrideChunk, 0);
  DataChunkOutputStream& out = *record->getOutputStream();
  out.writeString(m_overrideId);
  out.writeString(m_map);
  // Only 16 bits are saved; a mode or difficulty outside -32768 to 32767 would not come back
  // unchanged.
  out.writeShort(static_cast<int16_t>(m_mode));
  out.writeShort(static_cast<int16_t>(m_difficulty));
  return record;
}

LocationMapQuestStamp::LocationMapQuestStamp(DataChunk* record) {
  if (!record) return;
  DataChunkInputStream& in = *record->getInputStream();
  // No failure check is needed here, as a missing field and the default are both empty.
  m_locationId = in.readString();
  m_map = in.readString();
}

DataChunk* LocationMapQuestStamp::toDataChunk() const {
  DataChunk* record = DataChunk::create(kLocationQuestStampChunk, 0);
  DataChunkOutputStream& out = *record->getOutputStream();
  out.writeString(m_locationId);
  out.writeString(m_map);
  return record;
}

}  // namespace vorrak
