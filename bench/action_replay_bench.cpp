// The action recorder on a headless battle scene driven on a fixed 1/60 s clock: the return to
// a snapshot of 24 units (four that left spawned again, four new ones removed, the others given
// their saved state back, the fog recomputed), and the whole replay of a computer turn in which
// six units each walk two tiles and strike, with "animation.speed" at 0 (the profile's fastest
// setting), from message 2 to message 3. Reported: milliseconds, and frames per replay.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "GxDirector.h"
#include "abilities/AbilityCastingInfo.h"
#include "base/GxAutoreleasePool.h"
#include "base/GxValues.h"
#include "battle/ActionRecorder.h"
#include "battle/GameMessages.h"
#include "battle/GameScene.h"
#include "battle/PassiveAiPlayer.h"
#include "battle/Player.h"
#include "battle/TurnHandler.h"
#include "battle/Utility.h"
#include "core/ActorObject.h"
#include "core/Blackboard.h"
#include "core/Context.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/Effect.h"
#include "data/LevelData.h"
#include "data/LevelDatabase.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "map/Path.h"
#include "units/TaskTypes.h"
#include "units/Unit.h"
#include "units/UnitFactory.h"
#include "units/UnitTaskData.h"

namespace {

// Tiles along each side of the square map. Units start in rows 1 to `perSide`, so `perSide` may be
// at most 15.
constexpr int kSize = 16;
constexpr double kFrame = 1.0 / 60;
// Ends a wait that would never finish; 20000 frames are about 333 seconds of the battle's clock.
constexpr int kFrameLimit = 20000;

/// The computer side: each of its units walks two tiles west, then strikes the nearest enemy
/// column; the turn ends after the last strike.
class WalkingComputer : public vorrak::PassiveAiPlayer {
 public:
  static vorrak::Player* make() { return new WalkingComputer(); }
  void registerForMessages() override {
    // Calls Player's version by name, so anything PassiveAiPlayer might register itself is passed
    // over.
    Player::registerForMessages();
    vorrak::GameEventDispatcher* bus = vorrak::GameEventDispatcher::getInstance();
    bus->addReceiver(this, vorrak::kMsgAiMayAct, 100);
    bus->addReceiver(this, vorrak::kMsgMoveSettled, 0);
    bus->addReceiver(this, vorrak::kMsgCastSettled, 0);
  }
  // Drives the turn as a chain: kMsgAiMayAct starts it, then each settled move or cast triggers
  // the next step. Other messages, and settled ones that are not the kind being waited for, do not
  // advance it.
  void handleEvent(const vorrak::Message& message) override {
    Player::handleEvent(message);
    const auto* mayAct = vorrak::messageAs(message, vorrak::kMsgAiMayAct);
    // The message names the player who may act; the turn of another side is ignored.
    if (mayAct && mayAct->getPlayer() == this) {
      m_step = 0;
      next();
    } else if (m_waiting != 0 && message.getType() == m_waiting) {
      next();
    }
  }

 private:
  // Even steps walk and odd steps strike, with two steps per unit: step 5 is the strike of unit 2.
  // With six units, steps 0 to 11 act and step 12 gives index 6, which ends the turn.
  void next() {
    m_waiting = 0;
    // Fetched again at each step, so the index fits only while the list keeps its order and length
    // during the turn.
    const std::vector<vorrak::Unit*> units = getUnitsCopy();
    const size_t index = static_cast<size_t>(m_step / 2);
    if (index >= units.size()) {
      vorrak::GameEventDispatcher::getInstance()->post(
          new vorrak::PlayerMessage(vorrak::kMsgEndTurnRequested, 0, 0, this));
      return;
    }
    vorrak::Unit* unit = units[index];
    const vorrak::Coordinate at = unit->getTilePosition();
    if (m_step++ % 2 == 0) {
      std::shared_ptr<vorrak::Path> path = vorrak::Path::create(unit);
      // Two single-tile steps: a unit spawned in column 12 passes 11 and stops at 10.
      path->addStep(at.x - 1, at.y);
      path->addStep(at.x - 2, at.y);
      // The path travels in the unit's context, not in the task data, so it has to be there before
      // the task is executed.
      unit->getContext()->setObject(vorrak::kKeyUnitPath,
                                    vorrak::Context::ContextWrapper<std::shared_ptr<vorrak::Path>>::create(path));
      unit->executeTask(vorrak::TaskData(vorrak::OBJECT_TASK_MOVE_ALONG_PATH));
      // Set after the task has started, so the chain relies on the move settling later and not
      // inside executeTask.
      m_waiting = vorrak::kMsgMoveSettled;
    } else {
      const vorrak::AbilityData* strike = &vorrak::levelStores().abilities[0];
      // Column 2 is where the human's units are spawned, and opposing units share a row, so the
      // same y hits the one across.
      auto cast = std::make_shared<vorrak::AbilityCastingInfo>(strike, unit->getAbilityProgress(strike),
                                                               vorrak::Coordinate{2, at.y}, vorrak::kCastChosen, 0);
      unit->executeTask(vorrak::AbilityTaskData(vorrak::OBJECT_TASK_CAST_ABILITY, unit, cast));
      m_waiting = vorrak::kMsgCastSettled;
    }
  }

  // Steps taken this turn; next() derives both the unit and its action from it.
  int m_step = 0;
  // The message type that continues the turn, or 0 when none is awaited.
  int m_waiting = 0;
};

/// Notes messages 2, 3 and the human's turn-start completion.
class ReplayWatch : public vorrak::IGameEventReceiver {
 public:
  void handleEvent(const vorrak::Message& message) override {
    if (message.getType() == vorrak::kMsgReplayTurn) started = true;
    if (message.getType() == vorrak::kMsgReplayFinished) finished = true;
  }
  // Stays true once set, since only the first hand-over to the replay is waited for.
  bool started = false;
  // Cleared by askForReplay() before each further replay.
  bool finished = false;
};

/// A battle of a human side ("north", west) against the walking computer ("south", east), with
/// `perSide` units each from the unit factory.
class Battle {
 public:
  explicit Battle(int perSide) {
    // Static, so every Battle of the process shares one folder. mkdtemp writes the final name into
    // the array, which therefore cannot be a constant.
    static char folder[] = "/tmp/vorrak-replay-bench-XXXXXX";
    static const char* made = mkdtemp(folder);
    // Set before the profile is first used below, so that files placed by the XDG variables land
    // in the temporary folder and not in the user's home.
    setenv("XDG_DATA_HOME", made, 1);
    setenv("XDG_CACHE_HOME", made, 1);
    m_director = gx::GxDirector::sharedDirector();
    // Engine time comes from m_now, which only frame() advances, so the simulation steps alike
    // however fast the machine runs. The lambda holds `this`, so the Battle must stay where it was
    // made.
    m_director->setClock([this] { return m_now; });
    m_director->setWinSizeInPoints(gx::GxSize(480, 320));
    m_director->startAnimation();
    vorrak::GameEventDispatcher* bus = vorrak::GameEventDispatcher::getInstance();
    bus->addReceiver(&m_watch, vorrak::kMsgReplayTurn, 2000);
    bus->addReceiver(&m_watch, vorrak::kMsgReplayFinished, 2000);
    vorrak::PlayerProfile::getInstance()->setAnimationSpeedOption(1.0f);
    // Has to be in place before the scene is prepared below, where the players come from.
    vorrak::GameScene::setComputerPlayerMaker(&WalkingComputer::make);

    vorrak::LevelStores& stores = vorrak::levelStores();
    stores.tileTypes.resize(1);
    for (const char* faction : {"north", "south"}) stores.factions[faction].id = faction;
    stores.abilities = std::vector<vorrak::AbilityData>(1);
    // Units and casts keep pointers to this element, so the vector must not grow or be replaced
    // while the battle lives.
    vorrak::AbilityData& strike = stores.abilities[0];
    strike.id = "strike";
    strike.targetingType = 1;
    strike.targetRelation = 1;
    strike.range.setExpression("16");
    strike.radius.setExpression("0");
    strike.hitChance.setExpression("1");
    auto damage = std::make_unique<vorrak::DamageEffect>();
    damage->targetRelation = 1;
    damage->hitChance.setExpression("1");
    damage->amount.setExpression("1");
    strike.effects.push_back(std::move(damage));
    stores.units = std::vector<vorrak::UnitData>(1);
    vorrak::UnitData& soldier = stores.units[0];
    soldier.id = "soldier";
    soldier.unitClass = 6;
    soldier.moveSpeed = 2.0f;
    soldier.abilities = {&strike};
    soldier.statFormulas[0] = vorrak::AbilityFormula("400");
    soldier.statFormulas[1] = vorrak::AbilityFormula("3");
    soldier.statFormulas[5] = vorrak::AbilityFormula("3");
    soldier.statFormulas[6] = vorrak::AbilityFormula("6");

    auto level = std::make_shared<vorrak::LevelData>();
    level->levelId = "bench";
    level->width = kSize;
    level->height = kSize;
    level->tileWidth = 64;
    level->tileHeight = 20;
    level->tileGrid.assign(kSize * kSize, 0);
    for (int controller : {0, 2}) {
      vorrak::LevelPlayerSlot slot;
      slot.factionId = controller == 0 ? "north" : "south";
      slot.controller = controller;
      level->playerSlots.push_back(slot);
    }
    auto parameters = vorrak::GameStartParameters::create(level);
    parameters->versusAi = true;
    m_scene = vorrak::GameScene::create();
    // The Battle's own reference keeps m_scene valid after the director has let go of it, until
    // the destructor releases it.
    m_scene->retain();
    vorrak::BattleLoadInfo info = m_scene->prepareFromStartParameters(parameters);
    m_scene->initNewGame(info, 0);
    m_director->runWithScene(m_scene);
    frame();

    for (int i = 0; i < perSide; ++i) {
      // Both sides fill the same rows: with six units each, rows 1 to 6 of columns 2 and 12.
      spawn("north", 2, 1 + i);
      spawn("south", 12, 1 + i);
    }
    m_scene->getTurnHandler()->start();
    vorrak::Utility::getBlackboard()->setObject(vorrak::kKeyGameState, gx::GxInteger::create(1));
    bus->post(new vorrak::Message(vorrak::kMsgBattleStarted, 0));
    // About two seconds of battle time for the opening to settle before anything is measured.
    run(120);
  }
  // Takes the battle down from its users to its data. The watch leaves the bus first because it is
  // a member of this object; the scene is replaced and a frame run before the last reference goes.
  // The stores are emptied last, the units before the abilities they point to.
  ~Battle() {
    vorrak::GameEventDispatcher::getInstance()->removeReceiver(&m_watch);
    m_director->replaceScene(gx::GxScene::create());
    frame();
    m_scene->release();
    gx::GxAutoreleasePoolStack::sharedStack()->clearAll();
    vorrak::GameScene::setComputerPlayerMaker(nullptr);
    vorrak::Unit::clearRegistry();
    vorrak::ActorObject::resetRegistry();
    vorrak::levelStores().units.clear();
    vorrak::levelStores().abilities.clear();
    vorrak::levelStores().factions.clear();
    vorrak::levelStores().tileTypes.clear();
  }

  vorrak::Unit* spawn(const char* faction, int x, int y) {
    // Can return null, in which case no unit is set up and the caller gets the null.
    vorrak::Unit* unit = vorrak::UnitFactory::getInstance()->spawnUnit(vorrak::ActorObject::nextId(), 0, "soldier",
                                                                       faction, x, y, -1, std::string(), 1);
    if (unit) {
      unit->setAbilityLevel(&vorrak::levelStores().abilities[0], 1);
      unit->resetResources(nullptr);
    }
    return unit;
  }
  void frame() {
    // Truncated to 16666 microseconds, so 60 frames make 999960 and the first carry comes at frame
    // 61, leaving 16626. A step is far below a second, so one carry is enough.
    m_now.microseconds += static_cast<int32_t>(kFrame * 1000000);
    if (m_now.microseconds >= 1000000) {
      m_now.seconds += 1;
      m_now.microseconds -= 1000000;
    }
    m_director->mainLoop();
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) frame();
  }
  /// The human ends the turn; frames until the computer's turn has been handed to the replay.
  bool playComputerTurn() {
    const vorrak::Message button(vorrak::kMsgEndTurnPressed);
    // dispatch() is given a local message by address, unlike post(), which takes one made with
    // new; it must be done with the message when it returns.
    vorrak::GameEventDispatcher::getInstance()->dispatch(&button);
    for (int i = 0; i < kFrameLimit && !m_watch.started; ++i) frame();
    // False when the frame limit ran out first.
    return m_watch.started;
  }
  /// Frames until the running replay has posted message 3.
  int runReplay() {
    // Returns 0 at once if `finished` is still set from an earlier replay, and kFrameLimit if the
    // replay never ends.
    int frames = 0;
    while (!m_watch.finished && frames < kFrameLimit) {
      frame();
      ++frames;
    }
    return frames;
  }
  /// Asks for the recorded turn once more, as the turn handler does.
  void askForReplay() {
    // Cleared before the request; otherwise runReplay() would see the previous replay's flag and
    // run no frame.
    m_watch.finished = false;
    const std::vector<vorrak::Player*> players = m_scene->getPlayers();
    vorrak::GameEventDispatcher::getInstance()->post(
        new vorrak::TwoPlayerMessage(vorrak::kMsgReplayTurn, 0, 0, players[0], players[1]));
  }

 private:
  gx::GxDirector* m_director = nullptr;
  gx::GxTimeValue m_now = {1000, 0};
  // The bus holds its address from the constructor until the destructor removes it.
  ReplayWatch m_watch;
  vorrak::GameScene* m_scene = nullptr;
};

void BM_SnapshotRestoreOf24Units(benchmark::State& state) {
  Battle battle(12);
  vorrak::ActionRecorder* recorder = vorrak::ActionRecorder::existingInstance();
  // Taken once; every iteration disturbs the battle and returns to this same state.
  recorder->takeSnapshot();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<vorrak::Unit*> leaving;
    for (const auto& entry : vorrak::Unit::getRegistry()) {
      // Gathered first and removed afterwards, so that the registry is not changed while it is
      // being walked.
      if (entry.second && leaving.size() < 4) leaving.push_back(entry.second);
    }
    for (vorrak::Unit* unit : leaving) vorrak::UnitFactory::getInstance()->removeUnit(unit);
    // Four arrive for the four that left, so the registry has 24 live units again, but four of
    // them are unknown to the snapshot.
    for (int i = 0; i < 4; ++i) battle.spawn("south", 8, 2 + i);
    for (const auto& entry : vorrak::Unit::getRegistry()) {
      // Changes the units that stayed as well, so that the restore has state to put back on each
      // of them.
      if (entry.second) entry.second->setHealth(7);
    }
    // No frame runs in this loop, so the pool is emptied by hand, while the clock is still
    // stopped.
    gx::GxAutoreleasePoolStack::sharedStack()->pop();
    state.ResumeTiming();
    recorder->restoreSnapshot();
  }
}
BENCHMARK(BM_SnapshotRestoreOf24Units)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReplayOfASixUnitComputerTurn(benchmark::State& state) {
  Battle battle(6);
  // The turn is really played once, untimed, to give the recorder something to replay.
  if (!battle.playComputerTurn()) {
    state.SkipWithError("the computer turn was not handed to a replay");
    return;
  }
  // Lets the replay that followed the played turn finish, so that each timed iteration asks for a
  // replay and runs it from start to end.
  battle.runReplay();
  long frames = 0;
  for (auto _ : state) {
    battle.askForReplay();
    frames += battle.runReplay();
  }
  // Averaged over the iterations: 900 frames in 3 replays are reported as 300.
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReplayOfASixUnitComputerTurn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
