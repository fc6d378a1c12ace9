/*
 * Keeps one in-memory list of map decorations with the lowest details level each needs, and
 * answers whether a level object may be shown. Loading turns the file's text into records appended
 * to a list shared by the functions here. A query compares the object's kind and name with those
 * records and the player's current level, so the table must be loaded before objects are checked;
 * until then nothing is hidden. The two option functions only pass on profile switches.
 */
#include "ui/PerformanceTable.h"

#include <cstdlib>

#include "base/GxLog.h"
#include "core/FileHelpers.h"
#include "core/StringHelpers.h"
#include "data/LevelLayer.h"
#include "data/PlayerProfile.h"

namespace vorrak {

namespace {

const char* const kTableFiles[] = {"performance_table.csv"};

std::vector<PerformanceTableEntry>& table() {
  static std::vector<PerformanceTableEntry> entries;
  return entries;
}

// The match is exact and case-sensitive. An unknown word gives Other, which tableKindOf does not
// return, so such a record is stored but hides nothing.
int kindOfWord(const std::string& word) {
  if (word == "spine") return PerformanceTableEntry::Spine;
  if (word == "sprite") return PerformanceTableEntry::Sprite;
  if (word == "anim") return PerformanceTableEntry::Anim;
  return PerformanceTableEntry::Other;
}

/// The table kind a level object is listed under; -1 for kinds the table never hides.
int tableKindOf(int levelKind) {
  switch (levelKind) {
    case LevelObject::SpriteFrame:
      return PerformanceTableEntry::Sprite;
    case LevelObject::FrameAnimation:
      return PerformanceTableEntry::Anim;
    case LevelObject::Skeleton:
      return PerformanceTableEntry::Spine;
    default:
      return -1;
  }
}

}  // namespace

int parsePerformanceTable(const std::string& text) {
  int added = 0;
  size_t start = 0;
  // Blank and '#' lines are counted too, so the logged number is the line's place in the text.
  for (int lineNumber = 1; start < text.size(); ++lineNumber) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    splitString(line, ";", fields, true);
    const std::string kindWord = fields.empty() ? std::string() : trimString(fields[0]);
    if (fields.size() < 3 || kindWord.empty()) {
      GXLOG("%s line %d: needs a kind, a name and a level, skipped", kTableFiles[0], lineNumber);
      continue;
    }
    // strtol reads the leading number and gives 0 when there is none; clamp what it overflows.
    const long level = std::strtol(trimString(fields[2]).c_str(), nullptr, 10);
    const int minimum = level > 1000 ? 1000 : (level < -1000 ? -1000 : static_cast<int>(level));
    // For example "sprite;bush;2" becomes {Sprite, "bush", 2}; a level of 5000 is stored as 1000.
    table().push_back({kindOfWord(kindWord), trimString(fields[1]), minimum});
    ++added;
  }
  return added;
}

void loadPerformanceTable() {
  // Only a non-empty table counts as loaded, so after a missing file the next call tries to read
  // again.
  if (!table().empty()) return;
  for (const char* file : kTableFiles) {
    const ByteArray bytes = readFileData(file);
    if (bytes.getLength() == 0) return;
    parsePerformanceTable(std::string(reinterpret_cast<const char*>(bytes.getData()), bytes.getLength()));
  }
}

const std::vector<PerformanceTableEntry>& getPerformanceTable() { return table(); }

void clearPerformanceTable() { table().clear(); }

bool isMapObjectAllowed(const LevelObject& object) {
  const int kind = tableKindOf(object.kind);
  if (kind < 0) return true;
  const int level = PlayerProfile::getInstance()->getDetailLevel();
  for (const PerformanceTableEntry& entry : table()) {
    // One failing record is enough: with records of 2 and 5 for the same object, level 3 hides it.
    if (entry.kind == kind && entry.name == object.name && level < entry.minimumLevel) return false;
  }
  return true;
}

bool isSoundOptionEnabled() { return PlayerProfile::getInstance()->isSoundOptionOn(); }

bool isEffectsOptionEnabled() { return PlayerProfile::getInstance()->isEffectsOptionOn(); }

}  // namespace vorrak
