#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AiTestSupport.h"
#include "battle/ai/AiCalculator.h"
#include "battle/ai/WorkerThreadPool.h"
#include "lua/GxLuaEngine.h"
#include "map/HexTile.h"
#include "map/Path.h"

namespace vorrak::test {
namespace {

// Tells when the task holding it is destroyed.
struct DestructionWitness {
  explicit DestructionWitness(std::promise<void>* destroyed) : m_destroyed(destroyed) {}
  ~DestructionWitness() { m_destroyed->set_value(); }
  std::promise<void>* m_destroyed;
};

TEST(WorkerThreadPoolTest, TasksRunInTheirOrderOnAThreadOfTheirOwn) {
  std::vector<int> ran;
  std::thread::id worker;
  std::promise<void> done;
  {
    WorkerThreadPool pool(1);
    for (int i = 0; i < 5; ++i) pool.enqueue([&ran, &worker, i] {
      ran.push_back(i);
      worker = std::this_thread::get_id();
    });
    pool.enqueue([&done] { done.set_value(); });
    done.get_future().wait();
  }
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_NE(worker, std::this_thread::get_id());
  WorkerThreadPool idle(1);
}

TEST(WorkerThreadPoolTest, DestructionWaitsForTheRunningTaskAndNeverRunsAQueuedOne) {
  std::promise<void> started;
  std::promise<void> go;
  std::promise<void> discarded;
  std::shared_future<void> mayFinish = go.get_future().share();
  std::atomic<bool> firstFinished{false};
  std::atomic<bool> secondRan{false};
  auto* pool = new WorkerThreadPool(1);
  pool->enqueue([&started, &firstFinished, mayFinish] {
    started.set_value();
    mayFinish.wait();
    firstFinished = true;
  });
  pool->enqueue([&secondRan, witness = std::make_shared<DestructionWitness>(&discarded)] { secondRan = true; });
  started.get_future().wait();
  std::thread destroyer([pool] { delete pool; });
  discarded.get_future().wait();
  go.set_value();
  destroyer.join();
  EXPECT_TRUE(firstFinished);
  EXPECT_FALSE(secondRan);
}

class AiCalculatorTest : public AiTest {};

TEST_F(AiCalculatorTest, EachStepsPlanComesBackOnTheMainThreadAtTheStartOfAFrame) {
  AiCalculator::setExecutorFactory(nullptr);
  PlannedActionAdministration::setCastRating([](Unit*, const AbilityData&, const AbilityProgress&, const Coordinate&) {
    return 1.0f;
  });
  Unit* knight = addFighter(red, 2, 4, kKnight);
  addFighter(blue, 3, 4, kKnight);
  remember(knight, {}, EmpathyComponent::kEngaged);
  AiCalculator calculator({knight}, map);
  std::vector<size_t> plans;
  std::vector<bool> onMainThread;
  const std::thread::id main = std::this_thread::get_id();
  auto step = [&] {
    calculator.computeNextActionsAsync([&](const AiCalculator::Plan& plan) {
      plans.push_back(plan.size());
      onMainThread.push_back(std::this_thread::get_id() == main);
    });
    const size_t before = plans.size();
    // Give the worker time; the plan still only arrives with a frame.
    for (int i = 0; i < 5000 && plans.size() == before; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      EXPECT_EQ(plans.size(), before);
      frame();
    }
  };
  step();
  ASSERT_EQ(plans.size(), 1u);
  EXPECT_GE(plans[0], 1u);
  calculator.getAdministration().removeFirstUnit();
  step();
  ASSERT_EQ(plans.size(), 2u);
  EXPECT_EQ(plans[1], 0u) << "nothing left to plan: an empty plan";
  EXPECT_EQ(onMainThread, (std::vector<bool>{true, true}));
}


// What a plan says, action by action, to compare two plans.
std::vector<std::string> describe(const AiCalculator::Plan& plan) {
  std::vector<std::string> lines;
  for (const std::shared_ptr<PlannedActionData>& action : plan) {
    std::ostringstream line;
    const Coordinate target = action->target ? action->target->getTilePosition() : Coordinate{-1, -1};
    line << action->unit->getActorId() << " " << (action->ability ? action->ability->id : "move") << " at "
         << target.x << "," << target.y << " priority " << action->priority << " score " << action->score << " ap "
         << action->apCost << " flags " << action->flags << " walk "
         << (action->path ? action->path->getRemainingLength() : -1);
    for (const auto& cost : action->costs) line << " cost " << cost.first << "=" << cost.second;
    lines.push_back(line.str());
  }
  return lines;
}

/// Abilities whose numbers are Lua formulas of the formula library, and a battle of two against
/// two in which the computer's units both cast and walk.
class AiWorkerTest : public AiCalculatorTest {
 protected:
  void SetUp() override {
    AiCalculatorTest::SetUp();
    std::vector<AbilityData>& abilities = levelStores().abilities;
    static_cast<DamageEffect&>(*abilities[kStrike].effects.front()).amount.setExpression("perLevel(ability_level, 10, 2)");
    abilities[kBolt].range.setExpression("clamp(ability_level + 3, 1, 4)");
    abilities[kBolt].resourceCosts[1].setExpression("byLevel(ability_level, 1, 2)");
    auto bolt = std::make_unique<DamageEffect>();
    bolt->targetRelation = 1;
    bolt->hitChance.setExpression("caster ~= nil and 0.9 or 0");
    bolt->amount.setExpression("6 + ability_level");
    abilities[kBolt].effects.push_back(std::move(bolt));
    knight = addFighter(red, 2, 4, kKnight);
    archer = addFighter(red, 1, 2, kArcher);
    Unit* near = addFighter(blue, 4, 4, kKnight);
    Unit* far = addFighter(blue, 9, 3, kArcher);
    remember(knight, {{near, 0.0f, 1.0f}}, EmpathyComponent::kEngaged);
    remember(archer, {{near, 0.0f, 1.0f}, {far, 0.0f, 1.0f}}, EmpathyComponent::kEngaged);
  }
  void TearDown() override {
    AiCalculatorTest::TearDown();
    gx::GxLuaEngine::purgeSharedEngine();
  }

  /// Every step of a turn of the computer's two units, each plan described; `meanwhile` runs on
  /// the main thread between starting a step and the frame that takes its plan.
  std::vector<std::vector<std::string>> planTurn(const std::function<void()>& meanwhile) {
    AiCalculator calculator({knight, archer}, map);
    std::vector<std::vector<std::string>> plans;
    for (int step = 0; step < 4 && !calculator.getAdministration().getUnitsToPlan().empty(); ++step) {
      const size_t before = plans.size();
      calculator.computeNextActionsAsync([&plans](const AiCalculator::Plan& plan) { plans.push_back(describe(plan)); });
      meanwhile();
      frame();
      EXPECT_EQ(plans.size(), before + 1) << "the plan lands in the frame after its step began";
      if (plans.size() == before) break;
      calculator.getAdministration().removeFirstUnit();
    }
    return plans;
  }

  Unit* knight = nullptr;
  Unit* archer = nullptr;
};

// The plans a worker makes are those made on the calling thread, while the main thread runs
// formulas of its own on the shared Lua state (as the map's scripts do); each plan lands in the
// frame after its step began, however long the worker takes.
TEST_F(AiWorkerTest, AStepOnTheWorkerPlansAsAStepOnTheCallingThread) {
  const std::vector<std::vector<std::string>> inPlace = planTurn([] {});
  ASSERT_EQ(inPlace.size(), 2u);
  EXPECT_FALSE(inPlace[0].empty());
  EXPECT_FALSE(inPlace[1].empty());

  AiCalculator::setExecutorFactory(nullptr);
  AiCalculator::setPlanAwaited(true);
  const AbilityFormula script("ability_level * 3");
  int wrong = 0;
  const std::vector<std::vector<std::string>> onWorker = planTurn([&] {
    for (int level = 0; level < 300; ++level) wrong += script.getInt(nullptr, nullptr, level) == 3 * level ? 0 : 1;
  });
  EXPECT_EQ(onWorker, inPlace);
  EXPECT_EQ(wrong, 0);
}

// A calculator that goes before its step ran drops the step: the frame that would have taken
// the plan neither waits for ever nor calls back.
TEST_F(AiWorkerTest, AnAwaitedPlanOfACalculatorGoneIsDropped) {
  // Keeps the steps, never runs them.
  class Held : public TaskExecutor {
   public:
    void enqueue(Task task) override { m_tasks.push_back(std::move(task)); }

   private:
    std::vector<Task> m_tasks;
  };
  AiCalculator::setPlanAwaited(true);
  AiCalculator::setExecutorFactory([] { return std::make_unique<Held>(); });
  int calls = 0;
  {
    AiCalculator calculator({knight, archer}, map);
    calculator.computeNextActionsAsync([&calls](const AiCalculator::Plan&) { ++calls; });
  }
  frame();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace vorrak::test
