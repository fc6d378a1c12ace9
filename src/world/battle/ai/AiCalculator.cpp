#include "battle/ai/AiCalculator.h"

#include "GxDirector.h"

namespace vorrak {

namespace {

AiCalculator::ExecutorFactory& executorFactory() {
  static AiCalculator::ExecutorFactory factory;
  return factory;
}

}  // namespace

AiCalculator::AiCalculator(const std::vector<Unit*>& units, HexMap* map) : m_administration(units, map) {
  if (executorFactory()) m_pool = executorFactory()();
  if (!m_pool) m_pool = std::make_unique<WorkerThreadPool>(1);
}

AiCalculator::~AiCalculator() { m_pool.reset(); }

void AiCalculator::setExecutorFactory(ExecutorFactory factory) { executorFactory() = std::move(factory); }

void AiCalculator::computeNextActionsAsync(Callback callback) {
  m_administration.releasePlannedActions();
  PlannedActionAdministration* administration = &m_administration;
  m_pool->enqueue([administration, callback = std::move(callback)] {
    administration->computeNextActions();
    Plan plan = administration->getPlannedActions();
    gx::GxDirector::sharedDirector()->queueOnGLThread([callback, plan = std::move(plan)] { callback(plan); });
  });
}

}  // namespace vorrak
