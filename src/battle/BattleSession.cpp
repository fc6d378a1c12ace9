/*
 * Carries one battle from its start parameters to an outcome. start seeds the generators, builds
 * the scene, registers for the end messages and hands the scene to the director. update then waits
 * until that scene is the running one, and begin starts the turns once. After that handleEvent
 * records the first message that counts as an end in m_outcome and drops later ones. The session
 * holds its own retain on the scene until it is destroyed.
 */
#include "battle/BattleSession.h"

#include "GxDirector.h"
#include "base/GxArray.h"
#include "base/GxValues.h"
#include "battle/GameScene.h"
#include "battle/TurnHandler.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/GameEventDispatcher.h"
#include "core/GameMessages.h"
#include "core/MessageTypes.h"
#include "core/Player.h"
#include "core/RandomGenerator.h"
#include "scheduling/GxScheduler.h"

namespace vorrak {

namespace {
constexpr int kGameRunning = 1;
}  // namespace

BattleSession* BattleSession::create() { return gx::gxAutorelease(new BattleSession()); }

BattleSession::~BattleSession() {
  // The scheduler entry exists only between start and begin, so a session that has begun has
  // nothing left to unschedule.
  if (m_scheduled) gx::GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE_NULL(m_scene);
}

bool BattleSession::start(const GameStartParameters::Handle& parameters, uint64_t seed, std::vector<int> controllers) {
  // One session plays one battle: once m_scene is set, another start is refused.
  if (m_scene || !parameters || !parameters->level) return false;
  // Both the battle's generator and the global one (theme and layer choices) repeat a fight.
  Utility::setBattleRandomState(seed);
  // Seeding comes before the scene is created, so that draws made while building it follow the
  // seed as well.
  RandomGenerator::getGlobal() = RandomGenerator(seed);

  GameScene* scene = GameScene::create();
  scene->setSeatControllers(std::move(controllers));
  BattleLoadInfo info = scene->prepareFromStartParameters(parameters);
  // Failing here leaves m_scene null and nothing registered or scheduled, so start may be called
  // again.
  if (!scene->initNewGame(info, info.startIndex)) return false;
  m_scene = scene;
  m_scene->retain();

  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {int(kMsgGameOver), int(kMsgLevelFinished), int(kMsgLevelLost), int(kMsgNoActiveUnitLeft)}) {
    bus->addReceiver(this, type, 0);
  }
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  if (director->getRunningScene()) {
    director->replaceScene(m_scene);
  } else {
    director->runWithScene(m_scene);
  }
  director->getScheduler()->scheduleUpdateForTarget(this, 0, false);
  m_scheduled = true;
  return true;
}

void BattleSession::update(float dt) {
  if (m_begun || !m_scene || gx::GxDirector::sharedDirector()->getRunningScene() != m_scene) return;
  begin();
}

void BattleSession::begin() {
  // Set before the turns start, because handleEvent drops messages while it is false.
  m_begun = true;
  gx::GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
  m_scheduled = false;
  if (TurnHandler* turns = m_scene->getTurnHandler()) turns->start();
  Utility::getBlackboard()->setObject(kKeyGameState, gx::GxInteger::create(kGameRunning));
  GameEventDispatcher::getInstance()->post(new Message(kMsgBattleStarted, 0));
}

void BattleSession::handleEvent(const Message& message) {
  if (m_outcome.ended || !m_begun) return;
  switch (message.getType()) {
    case kMsgGameOver:
      m_outcome.winnerIndex = seatOf(message);
      break;
    case kMsgLevelFinished:
      // A finished level names seat 0 as the winner without looking at the message.
      m_outcome.winnerIndex = 0;
      break;
    case kMsgLevelLost:
      // Sets neither index; only the end and the message type are recorded below.
      break;
    case kMsgNoActiveUnitLeft: {
      // The scene itself lets a computer side's loss pass; so does the outcome.
      const auto* playerMessage = dynamic_cast<const PlayerMessage*>(&message);
      if (!playerMessage || !playerMessage->getPlayer() || playerMessage->getPlayer()->isAi()) return;
      m_outcome.loserIndex = seatOf(message);
      break;
    }
    default:
      return;
  }
  m_outcome.ended = true;
  m_outcome.message = message.getType();
}

// Gives the player's position in the scene's array, so the third player yields 2. A message
// without a player, or a player the array does not hold, yields -1.
int BattleSession::seatOf(const Message& message) const {
  const auto* playerMessage = dynamic_cast<const PlayerMessage*>(&message);
  gx::GxArray* players = m_scene ? m_scene->getPlayerArray() : nullptr;
  if (!playerMessage || !playerMessage->getPlayer() || !players || !players->containsObject(playerMessage->getPlayer())) {
    return -1;
  }
  return static_cast<int>(players->indexOfObject(playerMessage->getPlayer()));
}

}  // namespace vorrak
