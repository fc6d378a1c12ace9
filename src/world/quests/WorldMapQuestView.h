#ifndef VORRAK_QUESTS_WORLDMAPQUESTVIEW_H
#define VORRAK_QUESTS_WORLDMAPQUESTVIEW_H

#include <cstdint>
#include <string>

namespace vorrak {

class Location;

/// What the world-map objectives read of the world map. The world-map layer, their quest
/// target, implements it; on any other target they find none and stay incomplete.
class WorldMapQuestView {
 public:
  virtual ~WorldMapQuestView() = default;

  /// World events won so far.
  virtual int32_t getEventsWon() const = 0;
  /// Random encounters won so far.
  virtual int32_t getEncountersWon() const = 0;
  /// True when that map of that location has been won.
  virtual bool hasQuestStamp(const std::string& locationName, const std::string& mapName) const = 0;
  /// True while the map is not ready for the player or a location fades in.
  virtual bool isInputLocked() const = 0;
  /// The name quests know the location by.
  virtual std::string getQuestLocationName(const Location* location) const = 0;
};

}  // namespace vorrak

#endif
