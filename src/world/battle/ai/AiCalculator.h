#ifndef VORRAK_BATTLE_AI_AICALCULATOR_H
#define VORRAK_BATTLE_AI_AICALCULATOR_H

#include <functional>
#include <memory>
#include <vector>

#include "battle/ai/PlannedActionAdministration.h"
#include "battle/ai/WorkerThreadPool.h"

namespace vorrak {

class FormulaLuaState;
class HexMap;
class Unit;

/// The computer player's planner for one turn: the turn's planning state, a Lua state of its own
/// for the formulas, and the executor each planning step runs on, one worker thread of its own
/// unless a factory makes another (tests run steps in place). A step's plan comes back through
/// the director's queue, so its callback runs on the main thread at the start of a later frame.
///
/// A step reads the battle without locks: while it runs the main thread must change nothing the
/// step reads (the player starts no action until the plan is back). What the main thread does
/// change meanwhile the step does not read live: formulas run on the calculator's Lua state, not
/// on the one the map's scripts use, and whether a map object covers a tile comes from the
/// objects' tiles taken as the step began.
class AiCalculator {
 public:
  using Plan = PlannedActionAdministration::Plan;
  using Callback = std::function<void(const Plan& plan)>;
  using ExecutorFactory = std::function<std::unique_ptr<TaskExecutor>()>;

  /// The administration over the units, the formulas' Lua state, then a worker thread (or what
  /// the factory makes). On the main thread.
  AiCalculator(const std::vector<Unit*>& units, HexMap* map);
  /// Stops the worker first: a step not started is dropped (its plan never comes), a running
  /// one is waited for.
  ~AiCalculator();
  AiCalculator(const AiCalculator&) = delete;
  AiCalculator& operator=(const AiCalculator&) = delete;

  /// Where later calculators run their steps; null restores one worker thread.
  static void setExecutorFactory(ExecutorFactory factory);
  /// Off by default: a plan comes back at the start of the first frame after the worker is done
  /// with it. On, the main thread waits for it at the start of the frame after the step began,
  /// as if the step had run in place, so a run on a fixed clock plays the same every time.
  static void setPlanAwaited(bool awaited);

  /// Lets go of the last plan and starts the next step; returns at once. Call it only after the
  /// last step's plan has come back.
  void computeNextActionsAsync(Callback callback);
  PlannedActionAdministration& getAdministration() { return m_administration; }

 private:
  struct PendingPlan;

  PlannedActionAdministration m_administration;
  std::unique_ptr<FormulaLuaState> m_formulas;
  std::shared_ptr<PendingPlan> m_pending;  ///< the awaited plan of the last step
  std::unique_ptr<TaskExecutor> m_pool;    ///< destroyed first
};

}  // namespace vorrak

#endif
