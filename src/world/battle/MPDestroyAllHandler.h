#ifndef VORRAK_CORE_MPDESTROYALLHANDLER_H
#define VORRAK_CORE_MPDESTROYALLHANDLER_H

#include "battle/AbstractRuleHandler.h"
#include "core/IGameEventReceiver.h"

namespace gx {
class GxArray;
}

namespace vorrak {

class Player;

/// Ends a two-player battle when one side has no unit left; the other side wins. It hears the
/// unit messages after the players have updated their lists, and decides nothing while a turn
/// waits for its replay or before the first round is over.
class MPDestroyAllHandler : public AbstractRuleHandler, public IGameEventReceiver {
 public:
  /// Autoreleased, registered for 59, 49, 55, 97, 26, 63 and 64 at priority 1000; the players
  /// are retained.
  static MPDestroyAllHandler* create(GameScene* scene, gx::GxArray* players);
  /// Leaves the bus and releases the players.
  ~MPDestroyAllHandler() override;

  void handleEvent(const Message& message) override;

 private:
  bool init(GameScene* scene, gx::GxArray* players);
  /// Schedules the end, won by the opponent, when the player has no unit left.
  void checkPlayer(Player* player);

  gx::GxArray* m_players = nullptr;  ///< retained
};

}  // namespace vorrak

#endif
