#ifndef VORRAK_WORLDMAP_LOCATIONRECORDS_H
#define VORRAK_WORLDMAP_LOCATIONRECORDS_H

#include <string>

namespace vorrak {

class DataChunk;

/// A quest's change to one location: the map variant its next battle plays and that battle's
/// fixed difficulty. Saved as a child of its location's record (type 20).
class LocationOverride {
 public:
  /// Used up when its map is won.
  static constexpr int kModeOnce = 0;
  /// Stays.
  static constexpr int kModeCustom = 1;

  LocationOverride(std::string overrideId, std::string map, int mode, int difficulty)
      : m_overrideId(std::move(overrideId)), m_map(std::move(map)), m_mode(mode), m_difficulty(difficulty) {}
  /// From a type-20 record: override id, map, mode (i16), difficulty (i16). Fields the record
  /// lacks keep the defaults (empty, empty, 0, 1); a null record gives only defaults.
  explicit LocationOverride(DataChunk* record);
  virtual ~LocationOverride() = default;

  /// A new autoreleased type-20 record, version 0.
  DataChunk* toDataChunk() const;

  /// Carried and saved for the quest that made it; not read here.
  const std::string& getOverrideId() const { return m_overrideId; }
  /// The map variant; empty means "MAP_NORMAL".
  const std::string& getMap() const { return m_map; }
  int getMode() const { return m_mode; }
  /// The battle's fixed difficulty level.
  int getDifficulty() const { return m_difficulty; }

 private:
  std::string m_overrideId;
  std::string m_map;
  int m_mode = kModeOnce;
  int m_difficulty = 1;
};

/// That a map variant of a location has been won. Saved as a child of the world-map record
/// (type 21); equal only when both names are.
class LocationMapQuestStamp {
 public:
  LocationMapQuestStamp(std::string locationId, std::string map)
      : m_locationId(std::move(locationId)), m_map(std::move(map)) {}
  LocationMapQuestStamp(const LocationMapQuestStamp&) = default;
  LocationMapQuestStamp& operator=(const LocationMapQuestStamp&) = default;
  /// From a type-21 record: location id, map; empty fields for what the record lacks.
  explicit LocationMapQuestStamp(DataChunk* record);
  virtual ~LocationMapQuestStamp() = default;

  /// A new autoreleased type-21 record, version 0.
  DataChunk* toDataChunk() const;

  const std::string& getLocationId() const { return m_locationId; }
  const std::string& getMap() const { return m_map; }
  bool operator==(const LocationMapQuestStamp& other) const {
    return m_locationId == other.m_locationId && m_map == other.m_map;
  }
  bool operator!=(const LocationMapQuestStamp& other) const { return !(*this == other); }

 private:
  std::string m_locationId;
  std::string m_map;
};

}  // namespace vorrak

#endif
