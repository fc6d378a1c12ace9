/*
 * Gives up each turn by requesting its end, once the base class has handled the same message.
 */
#include "battle/PassiveAiPlayer.h"

#include "battle/GameMessages.h"
#include "core/ChunkTypes.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"

namespace vorrak {

void PassiveAiPlayer::registerForMessages() {
  Player::registerForMessages();
  GameEventDispatcher::getInstance()->addReceiver(this, kMsgAiMayAct, 100);
}

void PassiveAiPlayer::handleEvent(const Message& message) {
  Player::handleEvent(message);
  if (auto* mayAct = messageAs(message, kMsgAiMayAct)) {
    // Receivers share one dispatcher, so a message naming another player must not end this one's
    // turn.
    if (mayAct->getPlayer() == this) {
      GameEventDispatcher::getInstance()->post(new PlayerMessage(kMsgEndTurnRequested, 0, 0, this));
    }
  }
}

DataChunk* PassiveAiPlayer::save() { return saveAs(kAiPlayerChunk); }

}  // namespace vorrak
