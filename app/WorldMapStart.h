#ifndef VORRAK_APP_WORLDMAPSTART_H
#define VORRAK_APP_WORLDMAPSTART_H

namespace vorrak {

/// The world map opened from the command line instead of the main menu: loads what the boot and
/// splash scenes would and opens the map in the given mode; from there the game's own scenes
/// follow (party selection, the battle's loading, the level end and back to the map). Main
/// thread only; start() after the application launched.
class WorldMapStart {
 public:
  explicit WorldMapStart(int mapMode) : m_mapMode(mapMode) {}

  /// False, with the reason in the log, when the world map could not be opened.
  bool start();

 private:
  int m_mapMode;
};

}  // namespace vorrak

#endif
