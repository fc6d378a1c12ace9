#ifndef VORRAK_BATTLE_TURNHANDLER_H
#define VORRAK_BATTLE_TURNHANDLER_H

#include "base/GxObject.h"
#include "core/IGameEventReceiver.h"

namespace gx {
class GxArray;
class GxNode;
}  // namespace gx

namespace vorrak {

class DataChunk;
class GameScene;
class ITurnOverlay;
class Player;

/// The order of play of one battle: whose turn it is, how many rounds and turns have passed,
/// and the switch from one player to the next with its autosave, overlay, banner, optional
/// interstitial, replay hand-over and turn-start messages. The neutral side never gets a turn.
/// Main thread only.
class TurnHandler : public gx::GxObject, public IGameEventReceiver {
 public:
  /// Autoreleased. A new battle passes its start index; a restored one −1 and then reads it
  /// from the save.
  static TurnHandler* create(GameScene* scene, gx::GxArray* players, int startIndex);
  /// Leaves the bus, stops the overlay and takes it off the notification layer when it is
  /// there, and releases what it holds.
  ~TurnHandler() override;

  /// Registers for its messages and builds the overlay; the players are retained, the scene is
  /// not. Always true.
  bool initWithPlayers(GameScene* scene, gx::GxArray* players, int startIndex);

  /// Selects the first player of a new or restored battle. The turn itself then starts on the
  /// battle-start message, which tells whether a saved turn is resumed; a resumed turn keeps
  /// its number, so that every restore does not count one more turn. Once a switch waits for
  /// the battle's loading screen, starts the next player's turn instead.
  void start();
  /// A turn ended behind the battle's loading screen and the next one waits for start.
  bool isHeldForLoading() const { return m_heldForLoading; }
  /// Null when the index is outside the players or the element is no player.
  Player* getCurrentPlayer() const;
  /// (turnIndex + startIndex) mod the player count, on unsigned values; the plain sum without
  /// players.
  int getCurrentIndex() const;
  int getRoundNumber() const { return m_round; }
  int getStartIndex() const { return m_startIndex; }
  int getTurnIndex() const { return m_turnIndex; }
  int getTurnCounter() const { return m_turnCounter; }
  ITurnOverlay* getOverlay() const { return m_overlay; }

  /// Performs a switch; scheduled by the end of a turn, it runs once at the next tick.
  void schedulePlayerSwitch(float elapsed);
  /// Continues a switch once nothing holds it up.
  void beginNextTurn();
  /// Starts the turn of the current player.
  void nextPlayer();
  void showTurnBanner();
  /// Closes the continue-without-ads popup and sends 274; false when none is open.
  bool confirmContinueWithoutAds();

  /// A new autoreleased chunk (type 10, version 1): start index, turn index, round, turn
  /// counter.
  DataChunk* toDataChunk() const;
  /// Reads such a chunk (version 0 lacks the start index, which becomes 0); the next start
  /// resumes its turn. Null changes nothing; a chunk too short for its version is refused with
  /// one log line.
  void fromDataChunk(DataChunk* chunk);

  void handleEvent(const Message& message) override;

 private:
  /// Passes the turn to the next player that does not skip turns, counting the rounds.
  void advanceTurnOrder();
  /// Runs at the end of the overlay's fade-in while an interstitial is due.
  void showInterstitial();
  void onOverlayHidden();
  /// Task 3 to every living unit of the registry, walked on a copy.
  void sendUnitTurnStart();
  /// Every unit's fog flag for the sight of the side whose turn starts, so that the turn start's
  /// receivers see the same flags whichever registered first, in a fresh or a restored battle.
  void settleFogOfUnits();
  gx::GxNode* getOverlayNode() const;

  int m_startIndex = -1;
  int m_round = 0;
  int m_turnCounter = 0;
  int m_turnIndex = 0;
  int m_previousIndex = 0;
  bool m_resumingTurn = false;  ///< the turn read from a save starts without a new number
  gx::GxArray* m_players = nullptr;  ///< retained
  ITurnOverlay* m_overlay = nullptr;  ///< its node retained
  GameScene* m_scene = nullptr;
  bool m_overlayShown = false;
  bool m_switchShown = false;
  /// Done until a person ends a turn: only a person's turn end may ask for an interstitial, so a
  /// battle the computer opens would otherwise wait for one at its first switch.
  bool m_interstitialDone = true;
  bool m_interstitialPending = false;
  bool m_heldForLoading = false;
  gx::GxNode* m_continuePopup = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
