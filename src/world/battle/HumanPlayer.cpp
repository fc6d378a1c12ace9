/*
 * Builds a player from names or from a save chunk and adds three reactions to the base class's
 * event handling: the start of its own turn sets the animation speed on the blackboard, a gained
 * item raises a count in its inventory, and the level-end message revives fallen units. Both
 * factories return autoreleased objects, so a caller that keeps one has to retain it.
 */
#include "battle/HumanPlayer.h"

#include "base/GxValues.h"
#include "battle/GameMessages.h"
#include "battle/PlayerInventoryManager.h"
#include "core/Blackboard.h"
#include "core/ChunkTypes.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/InventoryMessage.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "units/Unit.h"

namespace vorrak {

HumanPlayer* HumanPlayer::create(const std::string& factionId, const std::string& name, int cameraX, int cameraY) {
  auto* player = new HumanPlayer();
  if (!player->initWithNames(factionId, name, std::string(), std::string(), cameraX, cameraY)) {
    delete player;
    return nullptr;
  }
  return gx::gxAutorelease(player);
}

HumanPlayer* HumanPlayer::createFromChunk(DataChunk* chunk) {
  auto* player = new HumanPlayer();
  player->initFromChunk(chunk);
  return gx::gxAutorelease(player);
}

// The manager receives `this` before the Player base is built, so its constructor must not call
// into the player yet.
HumanPlayer::HumanPlayer()
    : Player(std::make_shared<PlayerInventoryManager>(this, PlayerProfile::getInstance()->getInventory())) {}

void HumanPlayer::registerForMessages() {
  Player::registerForMessages();
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(this, kMsgLevelEndShown, 0);
  bus->addReceiver(this, kMsgItemGained, 0);
}

void HumanPlayer::handleEvent(const Message& message) {
  Player::handleEvent(message);
  switch (message.getType()) {
    case kMsgTurnStarted: {
      auto* turn = dynamic_cast<const PlayerMessage*>(&message);
      if (!turn || turn->getPlayer() != this) return;
      // The option is turned round: 0.25 in the profile gives a speed value of 0.75 on the
      // blackboard.
      const float speed = 1.0f - PlayerProfile::getInstance()->getAnimationSpeedOption();
      Utility::getBlackboard()->setObject(kKeyAnimationSpeed, gx::GxFloat::create(speed));
      return;
    }
    case kMsgItemGained:
      if (auto* gained = messageAs(message, kMsgItemGained)) {
        if (getInventory()) getInventory()->addCount(gained->getItem(), static_cast<int64_t>(gained->getCount()));
      }
      return;
    case kMsgLevelEndShown:
      // Walks a copy, so the loop holds even if reviving changes the list of owned units.
      for (Unit* unit : getOwnedUnitsCopy()) {
        if (unit->getLifeState() == 0) unit->revive();
      }
      return;
    default:
      return;
  }
}

DataChunk* HumanPlayer::save() { return saveAs(kHumanPlayerChunk); }

bool HumanPlayer::includesUnit(Unit* unit) {
  if (!unit) return false;
  if (unit->getLifeState() == 1) return true;
  return unit->getUnitData() && unit->getUnitData()->keepsBody;
}

}  // namespace vorrak
