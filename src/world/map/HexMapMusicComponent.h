#ifndef VORRAK_MAP_HEXMAPMUSICCOMPONENT_H
#define VORRAK_MAP_HEXMAPMUSICCOMPONENT_H

#include <string>

#include "core/IGameEventReceiver.h"
#include "sound/BackgroundMusicComponent.h"

namespace vorrak {

class HexMap;
class Player;

/// The battle's music: on a human player's turn calm tracks while no enemy is in sight and
/// combat tracks once enemies are, combat tracks for a replay that concerns its watcher, and
/// silence otherwise. The tracks come from the theme's calm and combat lists; the base plays,
/// cross-fades and chains them.
class HexMapMusicComponent : public BackgroundMusicComponent, public IGameEventReceiver {
 public:
  /// The battle's situation, which decides the candidate tracks.
  enum Situation { kNone = 0, kHumanTurn = 1, kHumanTurnEnded = 2, kComputerTurnEnded = 3, kReplay = 4, kOver = 5 };

  /// Autoreleased and attached to the map; null when that fails.
  static HexMapMusicComponent* create(HexMap* map);
  /// Off the message bus; the base stops the tracks.
  ~HexMapMusicComponent() override;

  /// The base's attach, then messages 7, 2, 11, 65, 28, 29, 12, 102, 103 and 104.
  bool attach(gx::GxNode* owner) override;
  std::string getNextTrack() override { return selectMusic(); }
  /// Moves the level one step towards the enemies' presence and names the next track: empty
  /// for silence.
  std::string selectMusic();
  void handleEvent(const Message& message) override;

  Player* getCurrentPlayer() const { return m_currentPlayer; }
  int getEnemiesInSight() const { return m_enemiesInSight; }
  /// -1 before the first choice, then 0 calm or 1 combat.
  int getLevel() const { return m_level; }
  int getSituation() const { return m_situation; }

 private:
  HexMapMusicComponent() = default;
  /// The units of the current player's enemies that are not hidden.
  void countEnemiesInSight();

  HexMap* m_map = nullptr;
  Player* m_currentPlayer = nullptr;  ///< not retained; the players outlive the battle's music
  int m_enemiesInSight = 0;
  int m_level = -1;
  int m_situation = kNone;
};

}  // namespace vorrak

#endif
