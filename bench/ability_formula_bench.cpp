// Ability formulas evaluated on the engine's Lua state: a constant (never reaches Lua), and the
// expression "20 + 5 * ability_level" compiled anew for every evaluation (seven-line chunk,
// three requires, one protected call), and the same with the cache of compiled functions on.
// The constant is the reference; each case reports evaluations per second.

#include <benchmark/benchmark.h>

#include "GameLuaBenchSupport.h"
#include "data/AbilityFormula.h"

namespace {

void evaluate(benchmark::State& state, const char* expression, bool cached) {
  vorrakbench::setUpGameLua();
  const vorrak::AbilityFormula formula(expression);
  vorrak::AbilityFormula::setCompiledCacheEnabled(cached);
  int level = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(formula.getInt(nullptr, nullptr, level));
    level = (level + 1) & 7;
  }
  vorrak::AbilityFormula::setCompiledCacheEnabled(false);
  state.counters["evaluations/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FormulaConstant(benchmark::State& state) { evaluate(state, "12", false); }
void BM_FormulaExpression(benchmark::State& state) { evaluate(state, "20 + 5 * ability_level", false); }
void BM_FormulaExpressionCached(benchmark::State& state) { evaluate(state, "20 + 5 * ability_level", true); }

}  // namespace

BENCHMARK(BM_FormulaConstant);
BENCHMARK(BM_FormulaExpression);
BENCHMARK(BM_FormulaExpressionCached);
BENCHMARK_MAIN();
