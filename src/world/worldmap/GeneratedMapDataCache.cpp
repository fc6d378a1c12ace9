/*
 * Parses semicolon-separated tables into rows and groups, keeps both in process-wide lists and
 * answers lookups over the rows currently on offer. Loading puts the profile's saved group
 * progress in first, then reads the tables, whose rows join groups by kind and name, and finally
 * copies the progress back to the profile. Advancing a group changes which of its rows the lookups
 * can see and updates the profile at once. A later save bundle message replaces the progress
 * without rereading the tables.
 */
#include "worldmap/GeneratedMapDataCache.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "base/GxLog.h"
#include "core/FileHelpers.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/StringHelpers.h"
#include "data/PlayerProfile.h"
#include "worldmap/WorldMapRandom.h"
#include "worldmap/WorldTerrain.h"

namespace vorrak {

namespace {

// Lines with fewer fields than this are skipped. With 8 to 11 fields a line is accepted and padded
// with empty ones, so the columns after the overlay picture are optional.
constexpr size_t kLeastFields = 8;
constexpr size_t kGroupColumn = 12;
constexpr size_t kFirstKeyColumn = 13;

std::vector<GeneratedMapData::Handle>& rows() {
  static std::vector<GeneratedMapData::Handle> list;
  return list;
}

std::vector<GeneratedMapDataGroup::Handle>& groups() {
  static std::vector<GeneratedMapDataGroup::Handle> list;
  return list;
}

// The leading whole number of the text, as atoi reads it, held to the range of an int.
int readTableInt(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  // Clamping before the cast keeps a too large number at the limit: 3000000000 becomes 2147483647
  // instead of wrapping to a negative value.
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The comparison is exact, so "None" or "--" would name a real group.
bool namesNoGroup(const std::string& name) {
  return name.empty() || name == "." || name == "_" || name == "-" || name == "|" || name == "none";
}

bool hasNonAscii(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
}

// A profile read anew from a save bundle brings its own group progress.
class BundleListener : public IGameEventReceiver {
 public:
  void handleEvent(const Message&) override {
    GeneratedMapDataCache::restoreGroups(PlayerProfile::getInstance()->getGeneratedMaps());
  }
};

void listenForBundles() {
  // The static initialiser runs once per process, so loading again after clear() does not register
  // a second receiver.
  static BundleListener* listener = [] {
    auto* made = new BundleListener();
    GameEventDispatcher::getInstance()->addReceiver(made, kMsgSaveBundleApplied, 0);
    return made;
  }();
  (void)listener;
}

bool readTableFile(const char* name, int kind) {
  const ByteArray bytes = readFileData(name);
  if (bytes.empty()) {
    gx::engineLog("Generated maps: the table %s cannot be read", name);
    return false;
  }
  // The length is passed explicitly because file bytes carry no terminating zero.
  GeneratedMapDataCache::readTable(std::string(reinterpret_cast<const char*>(bytes.begin()), bytes.getLength()), kind,
                                   name);
  return true;
}

}  // namespace

// A grouped row is offered only while the group's index points at it, so a group of three rows
// shows one at a time. Ungrouped rows are always offered.
bool GeneratedMapDataCache::isOffered(const GeneratedMapData& data) {
  const GeneratedMapDataGroup::Handle& group = data.getGroup();
  return !group || group->getCurrentId() == data.getId();
}

std::vector<GeneratedMapData::Handle> GeneratedMapDataCache::findAll(const Condition& condition) {
  std::vector<GeneratedMapData::Handle> found;
  for (const GeneratedMapData::Handle& row : rows()) {
    if (isOffered(*row) && (!condition || condition(row))) found.push_back(row);
  }
  return found;
}

GeneratedMapData::Handle GeneratedMapDataCache::getEncounterForID(int id) {
  if (id == 0) return nullptr;
  // Ids are numbered separately in each table, so encounter 3 and event 3 can both exist and the
  // kind must match too.
  const auto found = findAll([id](const GeneratedMapData::Handle& row) {
    return row->getKind() == GeneratedMapData::kKindEncounter && row->getId() == id;
  });
  return found.empty() ? nullptr : found.front();
}

GeneratedMapData::Handle GeneratedMapDataCache::getEventForID(int id) {
  if (id == 0) return nullptr;
  const auto events =
      findAll([](const GeneratedMapData::Handle& row) { return row->getKind() == GeneratedMapData::kKindEvent; });
  for (const GeneratedMapData::Handle& event : events) {
    if (event->getId() == id) return event;
  }
  // Also reached when the row exists but is not its group's current one, since findAll has already
  // left it out.
  gx::engineLog("missing worldevent for given id!");
  return events.empty() ? nullptr : events.front();
}

GeneratedMapData::Handle GeneratedMapDataCache::getRandomEvent() {
  const auto events =
      findAll([](const GeneratedMapData::Handle& row) { return row->getKind() == GeneratedMapData::kKindEvent; });
  if (events.empty()) {
    gx::engineLog("missing all worldevents!");
    return nullptr;
  }
  return events[drawWorldMapIndex(events.size())];
}

GeneratedMapDataGroup::Handle GeneratedMapDataCache::findGroup(int kind, const std::string& name) {
  // The first match is the only one: readTable and restoreGroups both search here before they add
  // a group.
  for (const GeneratedMapDataGroup::Handle& group : groups()) {
    if (group->getKind() == kind && group->getName() == name) return group;
  }
  return nullptr;
}

void GeneratedMapDataCache::advanceGroup(const std::string& name, int kind) {
  const GeneratedMapDataGroup::Handle group = findGroup(kind, name);
  if (!group || group->getIds().empty()) return;
  // A damaged save may have left the index below the first row: the next one is then the second.
  const long long next = std::max(group->getCurrentIndex(), 0) + 1LL;
  // The last row is final. With three rows, index 1 moves to 2, and another call computes 3 and
  // stays at 2. A stored index beyond the rows is pulled back the same way.
  group->setCurrentIndex(
      static_cast<int>(std::min<long long>(next, static_cast<long long>(group->getIds().size()) - 1)));
  PlayerProfile::getInstance()->getGeneratedMaps() = storeGroups();
}

// Rows are appended and ids restart at 1 on each call, so a kind's table may be read only once
// between calls to clear(), or two rows would share an id.
void GeneratedMapDataCache::readTable(const std::string& text, int kind, const std::string& tableName) {
  std::vector<std::string> lines;
  // A table of one line without a line feed still has that line.
  if (splitString(text, "\n", lines, false) == 0 && !text.empty()) lines.push_back(text);
  // Only accepted lines use up an id. Adding or removing a row in the middle of a table therefore
  // shifts the ids of the rows after it, while comment lines shift nothing.
  int nextId = 1;
  int lineNumber = 0;
  for (const std::string& line : lines) {
    ++lineNumber;
    if (line.front() == '#') continue;
    std::vector<std::string> fields;
    splitString(line, ";", fields, true);
    if (fields.size() < kLeastFields || trimString(fields[0]).empty()) continue;
    for (size_t column = 0; column < std::min(fields.size(), kGroupColumn); ++column) {
      fields[column] = trimString(fields[column]);
    }
    // Makes columns 8 to 11 safe to index on short lines; the level bounds then read as 0. The max
    // keeps longer lines from losing their group and keys.
    fields.resize(std::max(fields.size(), kGroupColumn));

    auto row = std::make_shared<GeneratedMapData>();
    row->setKind(kind);
    row->setId(nextId++);
    row->setTerrain(terrainFromName(fields[0]));
    row->setLevelId(fields[1]);
    row->setStartingPlayer(readTableInt(fields[2]));
    row->setQuestFileName(fields[3]);
    row->loadRules(fields[4]);
    row->setIcon(fields[5]);
    row->setPicture(fields[6]);
    row->setOverlayPicture(fields[7]);
    row->setNameKey(fields[8]);
    row->setDescriptionKey(fields[9]);
    row->setLevelRange(readTableInt(fields[10]), readTableInt(fields[11]));

    if (fields.size() > kGroupColumn) {
      const std::string name = trimString(fields[kGroupColumn]);
      if (!namesNoGroup(name)) {
        // The group may already stand here without rows, put there by restoreGroups. It then keeps
        // its saved index and only gains the id; a new group starts at index 0.
        GeneratedMapDataGroup::Handle group = findGroup(kind, name);
        if (!group) {
          group = std::make_shared<GeneratedMapDataGroup>(kind, name, 0);
          groups().push_back(group);
        }
        group->addId(row->getId());
        row->setGroup(group);
      }
    }
    // The set drops keys repeated within a row, including those that differ only in case or
    // surrounding spaces.
    std::set<std::string> keys;
    for (size_t column = kFirstKeyColumn; column < fields.size(); ++column) {
      const std::string key = toLowerCase(trimString(fields[column]));
      // This only warns; the key is still added below.
      if (hasNonAscii(key)) {
        gx::engineLog("Detected non ASCII char in: '%s', %s line %d", key.c_str(), tableName.c_str(), lineNumber);
      }
      if (!key.empty()) keys.insert(key);
    }
    row->setKeys(keys);
    rows().push_back(std::move(row));
  }
}

bool GeneratedMapDataCache::loadTables() {
  if (!rows().empty()) return true;
  PlayerProfile* profile = PlayerProfile::getInstance();
  // Must come before storeGroups below, which overwrites the profile's list: without it the saved
  // indexes would be lost and every group would be stored at 0.
  restoreGroups(profile->getGeneratedMaps());
  listenForBundles();
  // The event table is not read when the encounter table fails.
  const bool loaded = readTableFile(GeneratedMapData::kEncounterTable, GeneratedMapData::kKindEncounter) &&
                      readTableFile(GeneratedMapData::kEventTable, GeneratedMapData::kKindEvent);
  profile->getGeneratedMaps() = storeGroups();
  return loaded;
}

void GeneratedMapDataCache::restoreGroups(const std::vector<GeneratedMapEntry>& entries) {
  // Groups missing from the entries must not keep the progress of the profile that was active
  // before.
  for (const GeneratedMapDataGroup::Handle& group : groups()) group->setCurrentIndex(0);
  for (const GeneratedMapEntry& entry : entries) {
    if (GeneratedMapDataGroup::Handle group = findGroup(entry.number, entry.name)) {
      group->setCurrentIndex(entry.value);
    } else {
      groups().push_back(std::make_shared<GeneratedMapDataGroup>(entry.number, entry.name, entry.value));
    }
  }
}

std::vector<GeneratedMapEntry> GeneratedMapDataCache::storeGroups() {
  std::vector<GeneratedMapEntry> entries;
  entries.reserve(groups().size());
  for (const GeneratedMapDataGroup::Handle& group : groups()) {
    // Entries hold 16-bit numbers, so kind and index are narrowed here.
    entries.push_back(
        {static_cast<int16_t>(group->getKind()), group->getName(), static_cast<int16_t>(group->getCurrentIndex())});
  }
  return entries;
}

const std::vector<GeneratedMapData::Handle>& GeneratedMapDataCache::getAll() { return rows(); }

const std::vector<GeneratedMapDataGroup::Handle>& GeneratedMapDataCache::getGroups() { return groups(); }

// Both lists go together because rows hold handles to their groups. The profile's stored progress
// is untouched, so the next loadTables restores it.
void GeneratedMapDataCache::clear() {
  rows().clear();
  groups().clear();
}

}  // namespace vorrak
