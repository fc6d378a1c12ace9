#ifndef VORRAK_BATTLE_PASSIVEAIPLAYER_H
#define VORRAK_BATTLE_PASSIVEAIPLAYER_H

#include "battle/Player.h"

namespace vorrak {

/// A computer player that does nothing with its turns: it ends each one as soon as it may act.
/// It keeps the turn order going where the planning computer player is not available; it
/// saves as the computer player's chunk 3.
class PassiveAiPlayer : public Player {
 public:
  /// The base registrations, then 8.
  void registerForMessages() override;
  /// The base handling, then 8 for this player posts 10.
  void handleEvent(const Message& message) override;
  DataChunk* save() override;
  bool isAi() const override { return true; }
  bool isHuman() const override { return false; }
  bool isNeutral() const override { return false; }
};

}  // namespace vorrak

#endif
