#include "worldmap/Location.h"

#include "battle/FixedLocationData.h"

namespace vorrak {

Location* Location::create(WorldMapLayer* layer, const WorldMapLocationData& data, int kind) {
  Location* location = new Location(kind);
  location->m_data = data;
  location->m_layer = layer;
  if (!location->init()) {
    location->release();
    return nullptr;
  }
  location->autorelease();
  return location;
}

void Location::addOverride(const std::string& overrideId, const std::string& map, int mode, int difficulty) {
  m_overrides.emplace_back(overrideId, map, mode, difficulty);
}

void Location::popOverride() {
  if (!m_overrides.empty() && m_overrides.front().getMode() == LocationOverride::kModeOnce) {
    m_overrides.erase(m_overrides.begin());
  }
}

DifficultyData Location::computeEncounterDifficulty(int offsetIndex) const {
  const auto& entries = m_data.fixedData;
  const int base = entries.empty() || !entries.front() ? 0 : entries.front()->getDifficulty().getFixedLevel();
  const DifficultyData located(base, m_difficultyIndex);
  return DifficultyData(static_cast<int>(located.getLevel() * 0.75), offsetIndex);
}

}  // namespace vorrak
