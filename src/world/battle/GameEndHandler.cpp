/*
 * Reacts to the two messages that finish a battle and decides how the player leaves it. Game over
 * is handled once, guarded by the game state on the blackboard, and then splits by battle type: a
 * single-player battle goes to the world map, any other shows a result popup and deletes its save.
 * Giving up goes straight to the world map and applies only to single-player battles.
 */
#include "battle/GameEndHandler.h"

#include "GxDirector.h"
#include "base/GxArray.h"
#include "base/GxLog.h"
#include "base/GxValues.h"
#include "battle/BookmarkSavegame.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/GameSceneServices.h"
#include "core/Blackboard.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/NotificationManager.h"
#include "data/SaveGames.h"
#include "data/TextStyles.h"
#include "transitions/GxTransitionFade.h"

namespace vorrak {

namespace {
constexpr int kGameStateRunning = 1;
constexpr int kGameEnded = 2;
constexpr int kWorldmapAfterBattle = 2;
constexpr float kWorldmapFade = 0.5f;
constexpr int kResultTextStyle = 2;
}  // namespace

GameEndHandler* GameEndHandler::create(GameScene* scene, gx::GxArray* players) {
  auto* handler = new GameEndHandler();
  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  bus->addReceiver(handler, kMsgGameOver, 0);
  bus->addReceiver(handler, kMsgGiveUp, 0);
  GX_SAFE_RETAIN(players);
  handler->m_players = players;
  handler->m_scene = scene;
  // The creation reference goes to the autorelease pool, so the handler lives on only while
  // something else holds it.
  return gx::gxAutorelease(handler);
}

GameEndHandler::~GameEndHandler() {
  // Leaving the bus here keeps it from delivering a message to a destroyed handler.
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE_NULL(m_players);
}

void GameEndHandler::handleEvent(const Message& message) {
  if (message.getType() == kMsgGameOver) {
    handleGameOver(message);
  } else if (message.getType() == kMsgGiveUp) {
    if (m_scene && !m_scene->isMultiplayer()) leaveForWorldMap();
  }
}

void GameEndHandler::handleGameOver(const Message& message) {
  Context* blackboard = Utility::getBlackboard();
  // A repeated game over finds the state already at 2 and stops here, so the ending does not run
  // twice.
  if (blackboard->getInt(kKeyGameState) != kGameStateRunning) return;
  blackboard->setObject(kKeyGameState, gx::GxInteger::create(kGameEnded));
  GameSceneServices& services = GameSceneServices::get();
  if (m_scene && !m_scene->isMultiplayer()) {
    if (message.getFirstValue() != 0 && NotificationManager::getInstance()->hasNotifications()) {
      services.closeTopPopup();
    }
    leaveForWorldMap();
    return;
  }
  GX_ASSERT(dynamic_cast<const PlayerMessage*>(&message) != nullptr, "Message must be a PlayerMessage!");
  // The type is tested again so that a wrong message is also dropped where the assertion does not
  // stop the program.
  if (!dynamic_cast<const PlayerMessage*>(&message)) return;
  if (NotificationManager::getInstance()->hasNotifications()) services.closeTopPopup();
  services.showResultPopup(this, "\n\n", getFontSize(kResultTextStyle));
  // A missing scene also takes this path, which is why the level may be null.
  const LevelData* level = m_scene ? m_scene->getLevelData() : nullptr;
  if (SaveGames::slotExists(kMultiplayerSlot, level, 0)) SaveGames::deleteSlot(kMultiplayerSlot, level, 0);
}

void GameEndHandler::leaveForWorldMap() {
  GameSceneServices& services = GameSceneServices::get();
  services.closeRunningMissions();
  // The bookmark is taken after the missions are closed and before the scene that supplies it is
  // replaced.
  std::shared_ptr<BookmarkSavegame> bookmark = m_scene ? m_scene->createBookmarkSavegame() : nullptr;
  // Without a loader scene the current scene stays in place.
  if (gx::GxScene* next = services.createWorldmapLoader(kWorldmapAfterBattle, bookmark)) {
    gx::GxDirector::sharedDirector()->replaceScene(gx::GxTransitionFade::create(kWorldmapFade, next));
  }
}

}  // namespace vorrak
