#ifndef VORRAK_TESTS_BATTLE_RECORDERTESTSUPPORT_H
#define VORRAK_TESTS_BATTLE_RECORDERTESTSUPPORT_H

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameSceneTestSupport.h"
#include "abilities/AbilityCastingInfo.h"
#include "battle/ActionRecorder.h"
#include "battle/GameMessages.h"
#include "battle/PassiveAiPlayer.h"
#include "battle/Utility.h"
#include "core/Context.h"
#include "core/RandomGenerator.h"
#include "data/AbilityData.h"
#include "data/BuffEffectData.h"
#include "data/Effect.h"
#include "data/PlayerProfile.h"
#include "data/UnitData.h"
#include "map/Path.h"
#include "units/UnitFactory.h"

namespace vorrak::test {

/// A computer side that plays a fixed script through the units' ordinary tasks: each step
/// starts one action and names the message that ends it; the turn ends after the last step.
class ScriptedComputer : public PassiveAiPlayer {
 public:
  /// Starts an action; returns the message type that completes it, or 0 when it is over at once.
  using Step = std::function<int()>;
  /// The script of the next computer turn; each turn takes it and leaves it empty.
  static std::vector<Step>& script() {
    static std::vector<Step> steps;
    return steps;
  }
  static Player* make() { return new ScriptedComputer(); }

  void registerForMessages() override {
    Player::registerForMessages();
    GameEventDispatcher* bus = GameEventDispatcher::getInstance();
    bus->addReceiver(this, kMsgAiMayAct, 100);
    bus->addReceiver(this, kMsgMoveSettled, 0);
    bus->addReceiver(this, kMsgCastSettled, 0);
  }
  void handleEvent(const Message& message) override {
    Player::handleEvent(message);
    const auto* mayAct = messageAs(message, kMsgAiMayAct);
    if (mayAct && mayAct->getPlayer() == this) {
      m_steps.swap(script());
      script().clear();
      next();
    } else if (m_waitingFor != 0 && message.getType() == m_waitingFor) {
      next();
    }
  }

 private:
  void next() {
    m_waitingFor = 0;
    if (m_steps.empty()) {
      GameEventDispatcher::getInstance()->post(new PlayerMessage(kMsgEndTurnRequested, 0, 0, this));
      return;
    }
    Step step = std::move(m_steps.front());
    m_steps.erase(m_steps.begin());
    m_waitingFor = step();
    if (m_waitingFor == 0) next();
  }

  std::vector<Step> m_steps;
  int m_waitingFor = 0;
};

/// A battle of the human side "red" against the scripted computer side "blue" on a 8 x 6 map,
/// with units from the unit factory. Definitions: 0 "knight" (health 60, 3 action points, sight
/// 6) with "strike" (15 damage at range 8), "call" (summons a wolf on an empty tile) and "burst"
/// (2 damage around the caster), 1 "wolf", 2 "scout" (health 10). A "thorns" buff answers each
/// enemy attack with "riposte" (3 damage). Animations run as fast as the profile allows.
class RecorderTest : public GameSceneTest {
 protected:
  enum Definition { kKnight, kWolf, kScout };
  enum AbilityIndex { kStrike, kCall, kBurst, kRiposte };

  void SetUp() override {
    GameSceneTest::SetUp();
    GameScene::setComputerPlayerMaker(&ScriptedComputer::make);
    ScriptedComputer::script().clear();
    PlayerProfile::getInstance()->setAnimationSpeedOption(1.0f);

    LevelStores& stores = levelStores();
    stores.tileTypes = std::vector<TileTypeData>(1);
    stores.abilities = std::vector<AbilityData>(4);
    const char* ids[] = {"strike", "call", "burst", "riposte"};
    for (int i = 0; i < 4; ++i) {
      AbilityData& ability = stores.abilities[static_cast<size_t>(i)];
      ability.id = ids[i];
      ability.targetingType = 1;
      ability.targetRelation = 1;
      ability.range.setExpression("8");
      ability.radius.setExpression("0");
      ability.hitChance.setExpression("1");
    }
    stores.abilities[kStrike].effects.push_back(damage("15"));
    stores.abilities[kRiposte].effects.push_back(damage("3"));
    stores.abilities[kBurst].targetingType = 3;
    stores.abilities[kBurst].radius.setExpression("1");
    stores.abilities[kBurst].effects.push_back(damage("2"));
    auto summon = std::make_unique<SummonUnitEffect>();
    summon->targetRelation = 2;
    summon->hitChance.setExpression("1");
    summon->spawnListId = "wolves";
    summon->lifetime.setExpression("-1");
    stores.abilities[kCall].targetingType = 7;
    stores.abilities[kCall].targetRelation = 2;
    stores.abilities[kCall].effects.push_back(std::move(summon));

    stores.units = std::vector<UnitData>(3);
    const char* names[] = {"knight", "wolf", "scout"};
    const char* health[] = {"60", "12", "10"};
    for (int i = 0; i < 3; ++i) {
      UnitData& definition = stores.units[static_cast<size_t>(i)];
      definition.id = names[i];
      definition.unitClass = 6;
      definition.moveSpeed = 2.0f;
      definition.statFormulas[0] = AbilityFormula(health[i]);
      definition.statFormulas[1] = AbilityFormula("3");
      definition.statFormulas[5] = AbilityFormula("3");
      definition.statFormulas[6] = AbilityFormula("6");
      definition.abilities = {&stores.abilities[kStrike], &stores.abilities[kCall], &stores.abilities[kBurst]};
    }
    stores.buffs = std::vector<BuffData>(1);
    BuffData& thorns = stores.buffs[0];
    thorns.id = "thorns";
    thorns.duration = 9;
    Proc riposte;
    riposte.data.trigger = 0;
    riposte.data.onEnemy = true;
    riposte.data.targetMode = 1;
    riposte.data.abilityId = "riposte";
    riposte.data.executions.setExpression("0");
    riposte.owner = &thorns;
    thorns.procs.push_back(riposte);
    stores.units[kWolf].defaultFaction = "blue";
    stores.spawnLists.resize(1);
    stores.spawnLists[0].name = "wolves";
    stores.spawnLists[0].entries = {{&stores.units[kWolf], 0, 1}};
  }
  void TearDown() override {
    // The units hold their players, which must not outlive the battle.
    UnitFactory::getInstance()->releaseBattleUnits();
    GameScene::setComputerPlayerMaker(nullptr);
    ScriptedComputer::script().clear();
    GameSceneTest::TearDown();
    levelStores().spawnLists.clear();
    levelStores().buffs.clear();
    levelStores().units.clear();
    levelStores().abilities.clear();
  }

  static std::unique_ptr<DamageEffect> damage(const std::string& amount) {
    auto effect = std::make_unique<DamageEffect>();
    effect->targetRelation = 1;
    effect->hitChance.setExpression("1");
    effect->amount.setExpression(amount);
    return effect;
  }

  /// Builds the battle: red (human) first, blue (the script) second.
  void buildBattle() { build(makeLevel({{"red", 0}, {"blue", 2}}, 8, 6)); }

  Unit* spawn(int definition, const std::string& faction, int x, int y) {
    const int id = ActorObject::nextId();
    Unit* unit = UnitFactory::getInstance()->spawnUnit(id, definition, "u" + std::to_string(id), faction, x, y, -1,
                                                       std::string(), 1);
    if (unit) {
      unit->setAbilityLevel(ability(kStrike), 1);
      unit->setAbilityLevel(ability(kCall), 1);
      unit->setAbilityLevel(ability(kBurst), 1);
      unit->resetResources(nullptr);
    }
    return unit;
  }
  /// The unit strikes back with "riposte" at every enemy that attacks it.
  static void giveThorns(Unit* unit) {
    const AbilityCastingInfo cast(ability(kStrike), unit->getAbilityProgress(ability(kStrike)));
    unit->addBuff(unit, cast, &levelStores().buffs[0]);
  }
  static const AbilityData* ability(int index) { return &levelStores().abilities[static_cast<size_t>(index)]; }

  // Script steps.
  static ScriptedComputer::Step walk(int actorId, std::vector<Coordinate> tiles) {
    return [actorId, tiles] {
      Unit* unit = Unit::findById(actorId);
      std::shared_ptr<Path> path = Path::create(unit);
      for (const Coordinate& tile : tiles) path->addStep(tile.x, tile.y);
      unit->getContext()->setObject(kKeyUnitPath, Context::ContextWrapper<std::shared_ptr<Path>>::create(path));
      unit->executeTask(TaskData(OBJECT_TASK_MOVE_ALONG_PATH));
      return int(kMsgMoveSettled);
    };
  }
  static ScriptedComputer::Step cast(int actorId, int abilityIndex, Coordinate tile) {
    return [actorId, abilityIndex, tile] {
      Unit* unit = Unit::findById(actorId);
      const AbilityData* used = ability(abilityIndex);
      auto request = std::make_shared<AbilityCastingInfo>(used, unit->getAbilityProgress(used), tile, kCastChosen, 0);
      unit->executeTask(AbilityTaskData(OBJECT_TASK_CAST_ABILITY, unit, request));
      return int(kMsgCastSettled);
    };
  }

  /// The red side ends its turn and the blue script plays hidden; returns once the human's
  /// turn is handed back (message 2 posted or message 7 for red).
  void playComputerTurn(std::vector<ScriptedComputer::Step> steps) {
    ScriptedComputer::script() = std::move(steps);
    turnsOfRedBefore = turnsOfRed;
    pressEndTurn(1);
    for (int i = 0; i < 3000 && !replayAnnounced && !redTurnStarted(); ++i) frame();
  }
  bool redTurnStarted() const { return turnsOfRed > turnsOfRedBefore; }

  /// Every unit of the registry: id, definition, tile, life, health, action points, summoner;
  /// then the game generator's state.
  static std::string describeBattle() {
    std::ostringstream out;
    for (const auto& entry : Unit::getRegistry()) {
      Unit* unit = entry.second;
      if (!unit) continue;
      out << entry.first << ":" << unit->getDataIndex() << "@" << unit->getTileX() << "," << unit->getTileY()
          << " life " << unit->getLifeState() << " hp " << unit->getHealth() << " ap " << unit->getAP() << " summoner "
          << unit->getSummonerId() << "\n";
    }
    out << "random " << Utility::getBattleRandomState();
    return out.str();
  }

  /// Listens for the replay's start and end and for red's turns; remembers the battle as it
  /// stood when the replay was asked for and when it had ended.
  void watchReplay() {
    // Before the recorder rewinds (-100), after everything else.
    listen("replay", {kMsgReplayTurn}, -1000)->onEvent = [this](const Message&) {
      replayAnnounced = true;
      beforeReplay = describeBattle();
    };
    RecordingReceiver* watcher = listen("replay", {kMsgReplayFinished, kMsgTurnStarted, kMsgCastReplayed}, 1000);
    watcher->onEvent = [this](const Message& message) {
      switch (message.getType()) {
        case kMsgReplayFinished:
          replayFinished = true;
          afterReplay = describeBattle();
          replaySkippedFlag = message.getFirstValue();
          break;
        case kMsgCastReplayed:
          ++previews;
          break;
        case kMsgTurnStarted: {
          auto* started = dynamic_cast<const PlayerMessage*>(&message);
          if (started && started->getPlayer() == player(0)) ++turnsOfRed;
          break;
        }
        default:
          break;
      }
    };
  }
  /// Runs frames until the replay has finished and red's turn has begun again.
  void runReplayToEnd(int limit = 6000) {
    turnsOfRedBefore = turnsOfRed;
    for (int i = 0; i < limit && !(replayFinished && redTurnStarted()); ++i) frame();
  }

  ActionRecorder* recorder() const { return ActionRecorder::existingInstance(); }
  std::vector<int> recordedKinds() const {
    std::vector<int> kinds;
    for (const RecordedAction& record : recorder()->getRecords()) kinds.push_back(record.kind);
    return kinds;
  }

  bool replayAnnounced = false;
  bool replayFinished = false;
  int replaySkippedFlag = -1;
  int previews = 0;
  int turnsOfRed = 0;
  int turnsOfRedBefore = 0;
  std::string beforeReplay;
  std::string afterReplay;
};

}  // namespace vorrak::test

#endif
