/*
 * Answers lookups in the name tables and in the world records of the process-wide stores. Missing
 * names give a shared empty table or string, while missing records give null. Results refer to the
 * stored data itself, so they last only as long as the entries do.
 */
#include "data/WorldData.h"

#include <algorithm>
#include <cctype>

#include "data/LevelDatabase.h"

namespace vorrak {

const NameTableSet::Table& NameTableSet::getTable(const std::string& name) const {
  static const Table none;
  const auto found = m_tables.find(name);
  return found == m_tables.end() ? none : found->second;
}

const std::string& NameTableSet::getName(const std::string& table, int32_t index) const {
  static const std::string none;
  const Table& names = getTable(table);
  const auto found = names.find(index);
  return found == names.end() ? none : found->second;
}

const FrameAnimationData* FrameAnimationData::find(const std::string& name) {
  const auto& table = levelStores().animations;
  const auto found = table.find(name);
  return found == table.end() ? nullptr : &found->second;
}

const std::map<std::string, FrameAnimationData>& FrameAnimationData::getTable() { return levelStores().animations; }

const ThemeData* ThemeData::getByName(const std::string& name) {
  for (const ThemeData& theme : levelStores().themes) {
    if (theme.name == name) return &theme;
  }
  return nullptr;
}

const ThemeData* ThemeData::getByResourceName(const std::string& name) {
  std::string lower = name;
  // Only the argument is lowered, since altName is already stored in lower case. Taking unsigned
  // char matters because std::tolower is undefined for negative values other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const ThemeData& theme : levelStores().themes) {
    if (theme.altName == lower) return &theme;
  }
  return nullptr;
}

const ThemeData* ThemeData::getByIndex(int index) {
  const auto& themes = levelStores().themes;
  // The negative test must come first, before the cast to size_t.
  return index < 0 || static_cast<size_t>(index) >= themes.size() ? nullptr : &themes[static_cast<size_t>(index)];
}

uint32_t ThemeData::getColor(int kind) const {
  // Only the first two of the eight colours are reachable here. Bytes 10 20 30 40 (hex) in colour
  // 1 give 0x40302010 for kind 1 and 0x00302010 for kind 2.
  const std::array<uint8_t, 4>& colour = colours[kind == 0 ? 0 : 1];
  const uint32_t alpha = kind == 0 || kind == 1 ? colour[3] : 0;
  return colour[0] | (uint32_t{colour[1]} << 8) | (uint32_t{colour[2]} << 16) | (alpha << 24);
}

const std::vector<ThemeData>& ThemeData::getTable() { return levelStores().themes; }

const std::vector<TileTypeData>& TileTypeData::getTable() { return levelStores().tileTypes; }

}  // namespace vorrak
