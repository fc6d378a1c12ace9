#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "AiTestSupport.h"
#include "battle/ai/AiCalculator.h"
#include "battle/ai/WorkerThreadPool.h"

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

}  // namespace
}  // namespace vorrak::test
