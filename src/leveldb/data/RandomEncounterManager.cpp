/*
 * Keeps one process-wide table of level ids by encounter key; looking up an unknown key yields a
 * shared empty list and inserts nothing.
 */
#include "data/RandomEncounterManager.h"

namespace vorrak {

RandomEncounterManager& RandomEncounterManager::getInstance() {
  static RandomEncounterManager instance;
  return instance;
}

const std::vector<std::string>& RandomEncounterManager::getLevels(int key) const {
  static const std::vector<std::string> none;
  const auto found = m_levels.find(key);
  return found == m_levels.end() ? none : found->second;
}

}  // namespace vorrak
