#ifndef VORRAK_APP_WORLDMAPSTART_H
#define VORRAK_APP_WORLDMAPSTART_H

#include <cstdint>
#include <memory>

#include "battle/GameStartParameters.h"
#include "core/ServiceSlot.h"
#include "hud/BattleScreenServices.h"

namespace gx {
class GxScene;
}

namespace vorrak {

class BattleSession;

/// The world map opened from the command line instead of the main menu: loads what the boot and
/// splash scenes would and opens the map in the given mode. Until the party selection and the
/// battle's loading scene come, a location's start leads straight to its battle, set up as a
/// command-line battle is, and the battle's end builds the world map again (mode 3 won, 2 lost).
/// Main thread only; start() after the application launched.
class WorldMapStart {
 public:
  /// Seed of every battle started from the map.
  static constexpr uint64_t kBattleSeed = 1;

  explicit WorldMapStart(int mapMode) : m_mapMode(mapMode) {}
  ~WorldMapStart();
  WorldMapStart(const WorldMapStart&) = delete;
  WorldMapStart& operator=(const WorldMapStart&) = delete;

  /// False, with the reason in the log, when the world map could not be opened.
  bool start();
  /// The battle started from the map last; null before the first.
  BattleSession* getBattle() const { return m_battle; }

 private:
  /// The battle's screens, whose end leads back to a new world map.
  class Screens : public BattleScreenServices {
   public:
    gx::GxScene* createWorldmapLoader(int mode, std::shared_ptr<BookmarkSavegame> bookmark) override;
  };

  /// The scene the location's start fades to; the battle is set up once it is on stage.
  gx::GxScene* createBattle(GameStartParameters::Handle parameters);
  void startBattle(const GameStartParameters::Handle& parameters);

  int m_mapMode;
  Screens m_screens;
  ServiceScope<GameSceneServices> m_screensScope{&m_screens};
  BattleSession* m_battle = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
