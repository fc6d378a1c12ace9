/*
 * Lookups over the loaded level stores and name tables. A miss gives an empty table, an empty
 * string or null rather than an error, and hits refer to the stored records without copying them.
 */
#include "data/WorldData.h"

#include <algorithm>
#include <cctype>

#include "data/LevelDatabase.h"

namespace vorrak {

const NameTableSet::Table& NameTableSet::getTable(const std::string& name) const {
  // Static, so the returned reference stays valid after a miss.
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
  const auto& themes = levelStores().themes;
  // Exact names are tried across all themes first, so an alternative name never hides a theme
  // really called that.
  for (const ThemeData& theme : themes) {
    if (theme.name == name) return &theme;
  }
  std::string lower = name;
  // Only the searched name is lowered, so altName matches only if stored in lower case. The
  // unsigned char parameter keeps negative char values out of tolower, where they are undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const ThemeData& theme : themes) {
    if (theme.altName == lower) return &theme;
  }
  return nullptr;
}

const std::vector<ThemeData>& ThemeData::getTable() { return levelStores().themes; }

const std::vector<TileTypeData>& TileTypeData::getTable() { return levelStores().tileTypes; }

}  // namespace vorrak
