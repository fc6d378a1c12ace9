#ifndef VORRAK_TESTS_BATTLE_AITESTSUPPORT_H
#define VORRAK_TESTS_BATTLE_AITESTSUPPORT_H

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../core/BattleTestSupport.h"
#include "../core/CoreTestSupport.h"
#include "battle/ai/AiCalculator.h"
#include "battle/ai/PlannedActionAdministration.h"
#include "core/ChunkTypes.h"
#include "core/Component.h"
#include "core/DataChunk.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "data/AbilityData.h"
#include "data/Effect.h"
#include "data/UnitData.h"
#include "files/GxFileUtils.h"
#include "files/GxFileUtilsLinux.h"
#include "units/EmpathyComponent.h"
#include "units/Unit.h"
#include "units/UnitInfluenceComponent.h"
#include "units/UnitTaskData.h"

namespace vorrak::test {

/// Runs each planning step at once on the calling thread; the plan still comes back through the
/// director's queue, at the start of the next frame.
class SynchronousExecutor : public TaskExecutor {
 public:
  void enqueue(Task task) override { task(); }
};

/// Answers a unit's tasks of the given types as the test says, in place of the components that
/// walk and cast.
class TaskAnswer : public Component {
 public:
  using Answer = std::function<void(const TaskData& task)>;
  static TaskAnswer* attach(GameObject* object, const std::vector<int>& types, Answer answer) {
    auto* component = new TaskAnswer();
    component->init(object, 0, "task_answer");
    component->m_answer = std::move(answer);
    object->addComponent(component);
    for (int type : types) object->registerTaskHandler(type, component);
    component->release();
    return component;
  }
  void handleTask(const TaskData& task) override { m_answer(task); }

 private:
  Answer m_answer;
};

/// Red is the computer's side, blue the other; both on a plain map. The abilities and unit
/// definitions below; planning steps run synchronously unless a test installs the worker.
class AiTest : public BattleTest {
 protected:
  enum AbilityIndex { kStrike, kBolt, kNova, kCone, kAllInRange, kSummon, kMend, kAbilityCount };
  enum DefinitionIndex { kKnight, kArcher, kBrute, kDefinitionCount };

  void SetUp() override {
    // The formula library, which every calculator's own Lua state loads.
    gx::GxFileUtilsLinux::setResourceRootOverride(VORRAK_RESOURCE_DIR);
    gx::GxFileUtils::purgeFileUtils();
    BattleTest::SetUp();
    AiCalculator::setExecutorFactory([] { return std::make_unique<SynchronousExecutor>(); });
    std::vector<AbilityData>& abilities = levelStores().abilities;
    abilities = std::vector<AbilityData>(kAbilityCount);
    // id, targeting type, relation, range, radius, action points
    const std::tuple<const char*, int, int, const char*, const char*, const char*> rows[] = {
        {"strike", 1, 1, "1", "0", "1"}, {"bolt", 1, 1, "4", "0", "1"},   {"nova", 3, 1, "0", "2", "1"},
        {"cone", 4, 1, "3", "2", "1"},   {"all", 6, 1, "2", "0", "1"},    {"summon", 7, 1, "2", "0", "0"},
        {"mend", 1, 0, "3", "0", "1"},
    };
    for (int i = 0; i < kAbilityCount; ++i) {
      AbilityData& ability = abilities[static_cast<size_t>(i)];
      ability.id = std::get<0>(rows[i]);
      ability.targetingType = std::get<1>(rows[i]);
      ability.targetRelation = std::get<2>(rows[i]);
      ability.range.setExpression(std::get<3>(rows[i]));
      ability.radius.setExpression(std::get<4>(rows[i]));
      ability.resourceCosts[1].setExpression(std::get<5>(rows[i]));
    }
    auto damage = std::make_unique<DamageEffect>();
    damage->targetRelation = 1;
    damage->hitChance.setExpression("1");
    damage->amount.setExpression("10");
    abilities[kStrike].effects.push_back(std::move(damage));
    abilities[kSummon].effects.push_back(Effect::create(Effect::SummonUnit));

    std::vector<UnitData>& definitions = levelStores().units;
    definitions = std::vector<UnitData>(kDefinitionCount);
    definitions[kKnight].abilities = {&abilities[kStrike]};
    definitions[kArcher].abilities = {&abilities[kBolt], &abilities[kMend]};
    for (UnitData& definition : definitions) {
      definition.statFormulas[0].setExpression("100");
      definition.statFormulas[1].setExpression("3");
      definition.statFormulas[5].setExpression("3");
      definition.statFormulas[6].setExpression("6");
    }
    makeMap(12, 8);
    red = addRedPlayer();
    blue = addPlayer("blue", false);
    setActive(red);
  }
  void TearDown() override {
    AiCalculator::setExecutorFactory(nullptr);
    AiCalculator::setPlanAwaited(false);
    PlannedActionAdministration::setCastRating(nullptr);
    BattleTest::TearDown();
    levelStores().abilities.clear();
    gx::GxFileUtils::purgeFileUtils();
    gx::GxFileUtilsLinux::setResourceRootOverride("");
  }

  /// The computer's side; a test side that does not plan unless a fixture makes it plan.
  virtual Player* addRedPlayer() { return addPlayer("red", true); }

  /// A living unit of the definition with its stats, its abilities at level 1, an empathy and
  /// influence grids, seeing every tile of the map.
  Unit* addFighter(Player* player, int x, int y, int definition, std::vector<Coordinate> footprint = {{0, 0}}) {
    Unit* unit = addUnit(player, x, y, footprint);
    unit->setDataIndex(definition);
    unit->getMapRepresentation()->setFootprint(footprint);
    for (const AbilityData* ability : levelStores().units[static_cast<size_t>(definition)].abilities) {
      unit->setAbilityLevel(ability, 1);
    }
    unit->recalculateStats();
    unit->resetResources(nullptr);
    unit->addComponent(EmpathyComponent::create(unit));
    unit->addComponent(UnitInfluenceComponent::create(unit, 0, UnitInfluenceComponent::kName));
    for (int tx = 0; tx < map->getWidth(); ++tx) {
      for (int ty = 0; ty < map->getHeight(); ++ty) tile(tx, ty)->setSpotter(unit, true);
    }
    return unit;
  }
  static EmpathyComponent* empathyOf(Unit* unit) { return getEmpathyComponent(unit); }
  /// Replaces the unit's empathy table with (unit, affinity, hostility) entries and a state.
  static void remember(Unit* unit, const std::vector<std::tuple<Unit*, float, float>>& entries, int state) {
    empathyOf(unit)->readComponentStates(empathyStates(entries, state));
  }
  static const AbilityData* ability(int index) { return &levelStores().abilities[static_cast<size_t>(index)]; }
  static UnitData& definition(int index) { return levelStores().units[static_cast<size_t>(index)]; }
  static void send(const Message& message) { GameEventDispatcher::getInstance()->dispatch(&message); }

  Player* red = nullptr;
  Player* blue = nullptr;
};

}  // namespace vorrak::test

#endif
