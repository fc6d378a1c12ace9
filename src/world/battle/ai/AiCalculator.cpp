#include "battle/ai/AiCalculator.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

#include "GxDirector.h"
#include "abilities/FormulaLuaState.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "map/HexTile.h"

namespace vorrak {

namespace {

AiCalculator::ExecutorFactory& executorFactory() {
  static AiCalculator::ExecutorFactory factory;
  return factory;
}

std::atomic<bool> s_planAwaited{false};

}  // namespace

/// A step's plan that the main thread waits for: handed over by the worker, or dropped when the
/// calculator goes before the step ran.
struct AiCalculator::PendingPlan {
  void deliver(Plan delivered) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      plan = std::move(delivered);
      done = true;
    }
    ready.notify_all();
  }
  void drop() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (done) return;
      done = true;
      dropped = true;
    }
    ready.notify_all();
  }
  /// False when the plan was dropped.
  bool await() {
    std::unique_lock<std::mutex> lock(mutex);
    ready.wait(lock, [this] { return done; });
    return !dropped;
  }

  std::mutex mutex;
  std::condition_variable ready;
  bool done = false;
  bool dropped = false;
  Plan plan;
};

AiCalculator::AiCalculator(const std::vector<Unit*>& units, HexMap* map)
    : m_administration(units, map),
      m_formulas(std::make_unique<FormulaLuaState>(
          std::vector<lua_CFunction>{&InteractableObjectScriptManager::registerLuaApi})) {
  if (executorFactory()) m_pool = executorFactory()();
  if (!m_pool) m_pool = std::make_unique<WorkerThreadPool>(1);
}

AiCalculator::~AiCalculator() {
  m_pool.reset();
  // A step dropped unrun leaves nobody waiting.
  if (m_pending) m_pending->drop();
}

void AiCalculator::setExecutorFactory(ExecutorFactory factory) { executorFactory() = std::move(factory); }

void AiCalculator::setPlanAwaited(bool awaited) { s_planAwaited = awaited; }

void AiCalculator::computeNextActionsAsync(Callback callback) {
  m_administration.releasePlannedActions();
  PlannedActionAdministration* administration = &m_administration;
  FormulaLuaState* formulas = m_formulas.get();
  auto objectTiles = std::make_shared<const std::set<Coordinate>>(HexTile::collectObjectTiles());
  // The step itself, on the worker: what it reads of the main thread's is in its own copy.
  auto plan = [administration, formulas, objectTiles] {
    const FormulaLuaState::Use formulaState(formulas);
    const HexTile::ObjectTilesScope objects(objectTiles.get());
    administration->computeNextActions();
    return administration->getPlannedActions();
  };
  gx::GxDirector* director = gx::GxDirector::sharedDirector();
  if (!s_planAwaited) {
    m_pending.reset();
    m_pool->enqueue([plan, director, callback = std::move(callback)] {
      director->queueOnGLThread([callback, steps = plan()] { callback(steps); });
    });
    return;
  }
  m_pending = std::make_shared<PendingPlan>();
  std::shared_ptr<PendingPlan> pending = m_pending;
  m_pool->enqueue([plan, pending] { pending->deliver(plan()); });
  director->queueOnGLThread([pending, callback = std::move(callback)] {
    if (pending->await()) callback(pending->plan);
  });
}

}  // namespace vorrak
