/*
 * Stores generated map rows and the progress of their groups, and answers path and level questions
 * about a row. Group progress passes through the cache as a list of entries, while a row writes
 * and reads its own record in one fixed field order that write and read must share. Counts take 16
 * bits and are checked against the bytes left before entries are built from them. A record holds
 * neither rules nor group, so both have to be set again after read.
 */
#include "worldmap/GeneratedMapData.h"

#include <algorithm>

#include "base/GxLog.h"
#include "core/ChunkPayloadReader.h"
#include "core/DataChunkStreams.h"
#include "data/PlayerProfile.h"
#include "worldmap/GeneratedMapDataCache.h"

namespace vorrak {

namespace {

constexpr const char* kQuestFolder = "data/quests/ingame/";
constexpr const char* kEncounterIconFolder = "gfx/worldmap/worldmap_other_icons_graphics/";
// A u16 count holds no more.
constexpr size_t kMaxStoredCount = 0xFFFF;
// The smallest stored key (its length) and group (kind, name length, index).
constexpr size_t kKeyBytes = 4;
// With an empty name this is two bytes of kind, four of name length and two of index.
constexpr size_t kGroupBytes = 8;

// readShort is signed, so a stored count of 40,000 arrives as -25,536; the cast restores it before
// it is widened to size_t, where a negative value would become enormous.
uint16_t readCount(ChunkPayloadReader& reader) { return static_cast<uint16_t>(reader.readShort()); }

}  // namespace

int GeneratedMapDataGroup::getCurrentId() const {
  if (m_ids.empty()) return 0;
  const int last = static_cast<int>(m_ids.size()) - 1;
  // With three ids, index 5 picks position 2 and index -1 picks position 0. The empty check above
  // matters because clamp needs an upper bound that is not below 0.
  return m_ids[static_cast<size_t>(std::clamp(m_currentIndex, 0, last))];
}

bool GeneratedMapData::loadTables() { return GeneratedMapDataCache::loadTables(); }

void GeneratedMapData::saveState(DataChunkOutputStream& stream) {
  std::vector<GeneratedMapEntry> entries = GeneratedMapDataCache::storeGroups();
  // Cutting the list before the count is written keeps the count equal to the number of entries
  // that follow.
  if (entries.size() > kMaxStoredCount) entries.resize(kMaxStoredCount);
  stream.writeShort(static_cast<int16_t>(entries.size()));
  for (const GeneratedMapEntry& entry : entries) {
    stream.writeShort(entry.number);
    stream.writeString(entry.name);
    stream.writeShort(entry.value);
  }
}

bool GeneratedMapData::loadState(ChunkPayloadReader& reader) {
  const size_t count = readCount(reader);
  // Checked before the vector is sized, so a damaged count cannot demand a large allocation. With
  // 100 bytes left, at most 12 groups are accepted.
  if (reader.failed() || count > reader.remaining() / kGroupBytes) {
    gx::engineLog("Generated maps: a group block of %zu groups in %zu bytes is refused", count, reader.remaining());
    return false;
  }
  std::vector<GeneratedMapEntry> entries(count);
  for (GeneratedMapEntry& entry : entries) {
    entry.number = reader.readShort();
    entry.name = reader.readString();
    entry.value = reader.readShort();
  }
  if (reader.failed()) {
    gx::engineLog("Generated maps: the group block ends early; its groups are not taken over");
    return false;
  }
  // The cache is touched only after the whole block has been read, so a short block leaves the
  // current progress as it was.
  GeneratedMapDataCache::restoreGroups(entries);
  return true;
}

void GeneratedMapData::write(DataChunkOutputStream& stream) const {
  stream.writeInt(m_id);
  stream.writeShort(static_cast<int16_t>(m_terrain));
  stream.writeString(m_mapId);
  stream.writeString(m_questFileName);
  stream.writeString(m_picture);
  stream.writeString(m_overlayPicture);
  stream.writeString(m_nameKey);
  stream.writeString(m_descriptionKey);
  stream.writeString(m_icon);
  stream.writeShort(static_cast<int16_t>(m_minimumLevel));
  stream.writeShort(static_cast<int16_t>(m_maximumLevel));
  stream.writeShort(static_cast<int16_t>(m_kind));
  // Keys beyond 65,535 are dropped from the end of the set's sorted order.
  const size_t keys = std::min(m_keys.size(), kMaxStoredCount);
  stream.writeShort(static_cast<int16_t>(keys));
  auto key = m_keys.begin();
  for (size_t i = 0; i < keys; ++i, ++key) stream.writeString(*key);
  stream.writeShort(static_cast<int16_t>(m_startingPlayer));
}

// Fields are assigned as they are read, so after a false return this object may hold a mix of new
// and old values; use it only when the result is true.
bool GeneratedMapData::read(ChunkPayloadReader& reader) {
  m_rules = GameRules();
  m_group.reset();
  m_id = reader.readInt();
  m_terrain = reader.readShort();
  m_mapId = reader.readString();
  m_questFileName = reader.readString();
  m_picture = reader.readString();
  m_overlayPicture = reader.readString();
  m_nameKey = reader.readString();
  m_descriptionKey = reader.readString();
  m_icon = reader.readString();
  m_minimumLevel = reader.readShort();
  m_maximumLevel = reader.readShort();
  m_kind = reader.readShort();
  const size_t keys = readCount(reader);
  // A reader that has already failed skips this test and the key loop and ends at the final check,
  // so just one line is logged.
  if (!reader.failed() && keys > reader.remaining() / kKeyBytes) {
    gx::engineLog("Generated maps: a record of %zu keys in %zu bytes is refused", keys, reader.remaining());
    return false;
  }
  // Without the clear, keys from an earlier use of this object would mix with those of the record.
  m_keys.clear();
  for (size_t i = 0; i < keys && !reader.failed(); ++i) m_keys.insert(reader.readString());
  m_startingPlayer = reader.readShort();
  if (reader.failed()) {
    gx::engineLog("Generated maps: a record ends early");
    return false;
  }
  return true;
}

// Both ends are inclusive and 0 leaves an end open: a range of 5 to 8 accepts levels 5 and 8 and
// refuses 4 and 9, while 5 to 0 accepts anything from 5 up.
bool GeneratedMapData::fitsLevel(const DifficultyData& difficulty) const {
  const int level = difficulty.getLevel();
  if (m_minimumLevel != 0 && level < m_minimumLevel) return false;
  if (m_maximumLevel != 0 && level > m_maximumLevel) return false;
  return true;
}

std::string GeneratedMapData::getQuestFilePath() const {
  return m_questFileName.empty() ? std::string() : kQuestFolder + m_questFileName;
}

std::string GeneratedMapData::getIconPath2() const {
  return m_picture.empty() ? std::string() : kEncounterIconFolder + m_picture;
}

std::string GeneratedMapData::getIconPath3() const {
  return m_overlayPicture.empty() ? std::string() : kEncounterIconFolder + m_overlayPicture;
}

void GeneratedMapData::loadRules(const std::string& name) {
  m_rules = GameRules::load(name.empty() ? GameRules::kDefaultRulesFile : name);
}

void GeneratedMapData::setLevelRange(int minimum, int maximum) {
  m_minimumLevel = minimum;
  m_maximumLevel = maximum;
}

}  // namespace vorrak
