#ifndef VORRAK_QUESTS_MARKERMANAGER_H
#define VORRAK_QUESTS_MARKERMANAGER_H

#include <string>
#include <vector>

#include "core/Coordinate.h"
#include "core/IGameEventReceiver.h"
#include "quests/MarkerData.h"

namespace vorrak {

class DataChunk;

/// The quest markers a battle wants on its map. It keeps them as records and tells the map
/// (messages 189 to 192), again whenever the map may have lost them: at the battle start (tile
/// markers), at a human player's turn (target markers) and when a unit of a marked name appears.
/// The records stay after the map's markers go, so that they can be shown again.
class MarkerManager : public IGameEventReceiver {
 public:
  /// Hears messages 1 and 141, and 25 at priority 10.
  MarkerManager();
  ~MarkerManager() override;
  MarkerManager(const MarkerManager&) = delete;
  MarkerManager& operator=(const MarkerManager&) = delete;

  void handleEvent(const Message& message) override;

  /// A target name makes a marker over every object of that name (191), else one on the tile
  /// (189). Names may repeat.
  void addMarker(const std::string& name, const Coordinate& tile, const std::string& targetName, bool tileMarker,
                 bool hoverMarker, bool includeChildren);
  /// The first target marker of that name, else the first tile marker; nothing without one.
  void removeMarker(const std::string& name);
  void removeAllTileMarkers();
  void removeAllTargetMarkers();

  /// A new autoreleased record of type 22.
  DataChunk* toDataChunk() const;
  /// Appends the saved markers without telling the map; the battle start and the next human
  /// turn show them. False, adding nothing, for a damaged record.
  bool fromDataChunk(DataChunk* chunk);

  const std::vector<MarkerData>& getTileMarkers() const { return m_tileMarkers; }
  const std::vector<MarkerData>& getTargetMarkers() const { return m_targetMarkers; }

 private:
  std::vector<MarkerData> m_tileMarkers;
  std::vector<MarkerData> m_targetMarkers;
};

}  // namespace vorrak

#endif
