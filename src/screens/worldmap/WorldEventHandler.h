#ifndef VORRAK_WORLDMAP_WORLDEVENTHANDLER_H
#define VORRAK_WORLDMAP_WORLDEVENTHANDLER_H

#include <set>
#include <string>
#include <vector>

#include "core/Coordinate.h"
#include "worldmap/GeneratedMapData.h"

namespace vorrak {

class DataChunk;
class Location;
class WorldTileMap;

/// What the world-map layer does for the world-event handler: it makes and removes the event
/// locations and finds locations by name.
class WorldEventListener {
 public:
  virtual ~WorldEventListener() = default;

  /// A new event location on the tile carrying the data, name, icon and difficulty offset
  /// index; null when none could be made.
  virtual Location* createEventLocation(const Coordinate& tile, const GeneratedMapData::Handle& data,
                                        const std::string& name, const std::string& icon, int difficultyIndex) = 0;
  virtual void removeEventLocation(Location* location) = 0;
  /// The layer's location of that name, or null.
  virtual Location* findLocationByName(const std::string& name) const = 0;
};

/// Decides which world events exist, where they appear and how hard they are: up to three at a
/// time, each an offered row of the event table on a free tile of its terrain, away from the
/// map's border and from every location. Draws nothing; the listener makes the locations.
class WorldEventHandler {
 public:
  static constexpr int kMaxActiveEvents = 3;

  explicit WorldEventHandler(WorldEventListener* listener) : m_listener(listener) {}
  virtual ~WorldEventHandler() = default;

  /// Record 32, version 0: disabled (i16), has custom event (i16), then the custom event's
  /// stream record when there is one. Autoreleased.
  virtual DataChunk* toDataChunk() const;
  /// Reads record 32. A record too short for its two flags, or whose custom event is cut
  /// short, answers false with one log line and takes over only the flags.
  virtual bool fromDataChunk(DataChunk* chunk);
  /// Unless disabled, without a tile map, or three events are up: makes new events until three
  /// are up or no new one can be placed.
  virtual void fillEvents();
  /// Takes an event location (made here, or restored from a save) into the active events.
  virtual void addEvent(Location* location);
  /// Unless disabled: removes every active event through the listener and fills anew.
  virtual void regenerateEvents();
  /// Takes the location out of the active events; when it carried the custom event, that goes.
  virtual void removeEvent(Location* location);
  /// Places a hand-made event of a quest as the custom event; its location is not an active
  /// event. Answers the listener's location.
  virtual Location* generateCustomEvent(const Coordinate& tile, const std::string& mapId, const std::string& questFile,
                                        const std::string& picture, const std::string& overlay,
                                        const std::string& nameKey, const std::string& descriptionKey,
                                        const std::string& icon, const std::set<std::string>& keys);
  /// One new event location, or null when no candidate has a free tile.
  virtual Location* generateNewEvent();
  /// "event_" and a drawn number that no location of the map is named by yet.
  virtual std::string makeEventName();
  /// "world_map_icons_aa_event".
  virtual std::string getEventIcon() const;
  /// 1 without active events; else the difficulty offset index with the fewest active events
  /// (counted over 0, 1, 2 and any other index in use), the lowest on a tie.
  virtual int chooseDifficultyIndex() const;

  /// Turning generation on fills the events once the location list is set.
  void setDisabled(bool disabled);
  bool isDisabled() const { return m_disabled; }
  GeneratedMapData::Handle& getCustomEvent() { return m_customEvent; }
  /// Not owned; generation needs it.
  void setTileMap(const WorldTileMap* tileMap) { m_tileMap = tileMap; }
  /// The layer's list of all locations, not owned; new events keep their distance from them.
  void setLocations(const std::vector<Location*>* locations) { m_locations = locations; }
  /// In the order they came.
  const std::vector<Location*>& getActiveEvents() const { return m_activeEvents; }

 private:
  bool fitsTile(const GeneratedMapData& candidate, int x, int y) const;
  bool isNewTo(const GeneratedMapData& candidate) const;

  std::vector<Location*> m_activeEvents;  ///< not owned
  WorldEventListener* m_listener;
  const WorldTileMap* m_tileMap = nullptr;
  const std::vector<Location*>* m_locations = nullptr;
  bool m_disabled = true;
  GeneratedMapData::Handle m_customEvent;
};

}  // namespace vorrak

#endif
