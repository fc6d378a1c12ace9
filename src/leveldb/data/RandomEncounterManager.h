#ifndef VORRAK_WORLDMAP_RANDOMENCOUNTERMANAGER_H
#define VORRAK_WORLDMAP_RANDOMENCOUNTERMANAGER_H

#include <map>
#include <string>
#include <vector>

namespace vorrak {

/// The levels a random encounter of the world map may lead to, by encounter key.
class RandomEncounterManager {
 public:
  static RandomEncounterManager& getInstance();

  /// Appends the level id to the list of that key.
  void addEncounter(int key, const std::string& levelId) { m_levels[key].push_back(levelId); }
  /// The level ids of a key, in the order they were added.
  const std::vector<std::string>& getLevels(int key) const;
  void clear() { m_levels.clear(); }

 private:
  std::map<int, std::vector<std::string>> m_levels;
};

}  // namespace vorrak

#endif
