#ifndef VORRAK_BATTLE_GAMEENDHANDLER_H
#define VORRAK_BATTLE_GAMEENDHANDLER_H

#include "base/GxObject.h"
#include "core/IGameEventReceiver.h"

namespace gx {
class GxArray;
}

namespace vorrak {

class GameScene;

/// Ends a battle on game over (33) or when the player leaves (34): "gamestate" goes from 1 to
/// 2, and a battle against the computer closes its running missions and leaves for the world
/// map, while a two-player battle shows its result popup and drops its save.
class GameEndHandler : public gx::GxObject, public IGameEventReceiver {
 public:
  /// Autoreleased, registered for 33 and 34; the players are retained, the scene is not.
  static GameEndHandler* create(GameScene* scene, gx::GxArray* players);
  /// Leaves the bus and releases the players.
  ~GameEndHandler() override;

  void handleEvent(const Message& message) override;

 private:
  void handleGameOver(const Message& message);
  /// Running missions end, and the world map follows in a 0.5 s fade.
  void leaveForWorldMap();

  gx::GxArray* m_players = nullptr;  ///< retained
  GameScene* m_scene = nullptr;
};

}  // namespace vorrak

#endif
