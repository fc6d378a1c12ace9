#ifndef VORRAK_BATTLE_AI_AICALCULATOR_H
#define VORRAK_BATTLE_AI_AICALCULATOR_H

#include <functional>
#include <memory>
#include <vector>

#include "battle/ai/PlannedActionAdministration.h"
#include "battle/ai/WorkerThreadPool.h"

namespace vorrak {

class HexMap;
class Unit;

/// The computer player's planner for one turn: the turn's planning state and the executor each
/// planning step runs on, by default one worker thread of its own (the game installs one that
/// runs the step in place, see AiPlayer). A step's plan comes back through the director's queue,
/// so its callback runs on the main thread at the start of a later frame. While a step runs on a
/// worker the main thread must change nothing the step reads, and it must never wait for the
/// worker (destroying the calculator) while it holds the Lua lock.
class AiCalculator {
 public:
  using Plan = PlannedActionAdministration::Plan;
  using Callback = std::function<void(const Plan& plan)>;
  using ExecutorFactory = std::function<std::unique_ptr<TaskExecutor>()>;

  /// The administration over the units, then a worker thread (or what the factory makes).
  AiCalculator(const std::vector<Unit*>& units, HexMap* map);
  /// Stops the worker first: a step not started is dropped, a running one is waited for.
  ~AiCalculator();
  AiCalculator(const AiCalculator&) = delete;
  AiCalculator& operator=(const AiCalculator&) = delete;

  /// Where later calculators run their steps; null restores one worker thread.
  static void setExecutorFactory(ExecutorFactory factory);

  /// Lets go of the last plan and starts the next step; returns at once. Call it only after the
  /// last step's plan has come back.
  void computeNextActionsAsync(Callback callback);
  PlannedActionAdministration& getAdministration() { return m_administration; }

 private:
  PlannedActionAdministration m_administration;
  std::unique_ptr<TaskExecutor> m_pool;  ///< destroyed first
};

}  // namespace vorrak

#endif
