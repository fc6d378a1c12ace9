#include "battle/BattleSession.h"

#include "GxDirector.h"
#include "base/GxArray.h"
#include "base/GxValues.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "battle/Utility.h"
#include "core/Blackboard.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "core/RandomGenerator.h"
#include "scheduling/GxScheduler.h"

namespace vorrak {

namespace {
constexpr int kGameRunning = 1;
// Heard before the battle's own receivers, so that a save taken then is the turn's first state.
constexpr int kBeforeEveryone = -1000000;
// Spreads the turn numbers over the seeds.
constexpr uint64_t kTurnSeedStep = 0x9e3779b97f4a7c15ULL;
}  // namespace

BattleSession* BattleSession::create() { return gx::gxAutorelease(new BattleSession()); }

BattleSession::~BattleSession() {
  if (m_scheduled) gx::GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
  GameEventDispatcher::getInstance()->removeReceiver(this);
  GX_SAFE_RELEASE_NULL(m_scene);
}

bool BattleSession::start(const GameStartParameters::Handle& parameters, uint64_t seed, std::vector<int> controllers) {
  if (m_scene || !parameters || !parameters->level) return false;
  // Both the battle's generator and the global one (theme and layer choices) repeat a fight.
  Utility::setBattleRandomState(seed);
  RandomGenerator::getGlobal() = RandomGenerator(seed);
  m_seed = seed;

  GameScene* scene = GameScene::create();
  scene->setSeatControllers(std::move(controllers));
  scene->setTurnSeed(seed);
  BattleLoadInfo info = scene->prepareFromStartParameters(parameters);
  if (!scene->initNewGame(info, info.startIndex)) return false;
  stage(scene);
  return true;
}

bool BattleSession::resume(const BattleSaveFile& file, uint64_t seed) {
  if (m_scene) return false;
  RandomGenerator::getGlobal() = RandomGenerator(seed);
  m_seed = seed;
  GameScene* scene = GameScene::create();
  scene->setTurnSeed(seed);
  BattleLoadInfo info = scene->prepareFromSaveFile(file);
  if (!info.resumeState || !scene->initFromSavegame(info)) return false;
  stage(scene);
  return true;
}

void BattleSession::stage(GameScene* scene) {
  m_scene = scene;
  m_scene->retain();

  GameEventDispatcher* bus = GameEventDispatcher::getInstance();
  for (int type : {int(kMsgGameOver), int(kMsgLevelFinished), int(kMsgLevelLost), int(kMsgNoActiveUnitLeft)}) {
    bus->addReceiver(this, type, 0);
  }
  bus->addReceiver(this, kMsgNextPlayerActive, kBeforeEveryone);
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  if (director->getRunningScene()) {
    director->replaceScene(m_scene);
  } else {
    director->runWithScene(m_scene);
  }
  director->getScheduler()->scheduleUpdateForTarget(this, 0, false);
  m_scheduled = true;
}

void BattleSession::update(float dt) {
  if (m_begun || !m_scene || gx::GxDirector::sharedDirector()->getRunningScene() != m_scene) return;
  begin();
}

void BattleSession::begin() {
  m_begun = true;
  gx::GxDirector::sharedDirector()->getScheduler()->unscheduleUpdateForTarget(this);
  m_scheduled = false;
  if (TurnHandler* turns = m_scene->getTurnHandler()) turns->start();
  Utility::getBlackboard()->setObject(kKeyGameState, gx::GxInteger::create(kGameRunning));
  // A resumed battle was saved when its turn began, before anyone heard of that turn, so the
  // turn starts afresh (first value 0) and its units run their turn-start pass as they would have.
  GameEventDispatcher::getInstance()->post(new Message(kMsgBattleStarted, 0));
}

void BattleSession::handleEvent(const Message& message) {
  if (m_outcome.ended || !m_begun) return;
  switch (message.getType()) {
    case kMsgNextPlayerActive: {
      const TurnHandler* turns = m_scene ? m_scene->getTurnHandler() : nullptr;
      const int turn = turns ? turns->getTurnCounter() : 0;
      RandomGenerator::getGlobal() = RandomGenerator(m_seed ^ (static_cast<uint64_t>(turn) * kTurnSeedStep));
      if (m_turnStartHook) m_turnStartHook(turn);
      return;
    }
    case kMsgGameOver:
      m_outcome.winnerIndex = seatOf(message);
      break;
    case kMsgLevelFinished:
      m_outcome.winnerIndex = 0;
      break;
    case kMsgLevelLost:
      break;
    case kMsgNoActiveUnitLeft: {
      // The scene lets a computer side's loss pass, as only quests decide a level; a battle
      // started without them ends when any side has no unit standing, and dead units stay in
      // the sides' lists, so the two-player rules would never see a side emptied.
      const auto* playerMessage = dynamic_cast<const PlayerMessage*>(&message);
      if (!playerMessage || !playerMessage->getPlayer()) return;
      m_outcome.loserIndex = seatOf(message);
      break;
    }
    default:
      return;
  }
  m_outcome.ended = true;
  m_outcome.message = message.getType();
}

int BattleSession::seatOf(const Message& message) const {
  const auto* playerMessage = dynamic_cast<const PlayerMessage*>(&message);
  gx::GxArray* players = m_scene ? m_scene->getPlayerArray() : nullptr;
  if (!playerMessage || !playerMessage->getPlayer() || !players || !players->containsObject(playerMessage->getPlayer())) {
    return -1;
  }
  return static_cast<int>(players->indexOfObject(playerMessage->getPlayer()));
}

}  // namespace vorrak
