#ifndef VORRAK_BATTLE_LEVELFINISHMESSAGE_H
#define VORRAK_BATTLE_LEVELFINISHMESSAGE_H

#include <string>
#include <utility>

#include "battle/GameStartParameters.h"
#include "core/Message.h"

namespace vorrak {

/// The level is won (message 36): the next battle's parameters (may be empty), whether the
/// reward screen shows, and the cinematic to play when it does not.
class LevelFinishMessage : public Message {
 public:
  LevelFinishMessage(int type, GameStartParameters::Handle nextBattle, bool showRewardScreen, std::string cinematic)
      : Message(type),
        m_nextBattle(std::move(nextBattle)),
        m_showRewardScreen(showRewardScreen),
        m_cinematic(std::move(cinematic)) {}

  const GameStartParameters::Handle& getNextBattle() const { return m_nextBattle; }
  bool showsRewardScreen() const { return m_showRewardScreen; }
  const std::string& getCinematic() const { return m_cinematic; }

 private:
  GameStartParameters::Handle m_nextBattle;
  bool m_showRewardScreen;
  std::string m_cinematic;
};

}  // namespace vorrak

#endif
