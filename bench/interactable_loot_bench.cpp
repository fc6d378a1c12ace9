// Fifty gold drops made and announced to the battle's script host, which runs "lua/GoldDrop.lua"
// for each, then taken off again; the same fifty made without a host, which runs no script, are
// the reference. Each case reports milliseconds per fifty; the host's case also the length of
// package.path after its first round and after its last, which must be the same.

#include <benchmark/benchmark.h>

#include <mutex>

#include "GameLuaBenchSupport.h"
#include "base/GxAutoreleasePool.h"
#include "battle/scripting/InteractableObject.h"
#include "battle/scripting/InteractableObjectScriptManager.h"
#include "core/CustomValueMessage.h"
#include "core/GameEventDispatcher.h"
#include "core/MessageTypes.h"
#include "lua/GxLuaEngine.h"

namespace {

constexpr int kDrops = 50;

double packagePathLength() {
  gx::GxLuaEngine* engine = gx::GxLuaEngine::sharedEngine();
  std::lock_guard<std::recursive_mutex> lock(engine->getMutex());
  lua_State* L = engine->getLuaState();
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "path");
  const double length = static_cast<double>(lua_objlen(L, -1));
  lua_pop(L, 2);
  return length;
}

/// Fifty drops, announced when there is a host, then removed.
void dropFifty() {
  vorrak::GameEventDispatcher* bus = vorrak::GameEventDispatcher::getInstance();
  for (int i = 0; i < kDrops; ++i) {
    vorrak::InteractableObject* gold = vorrak::createGoldDropData(static_cast<float>(100 + i));
    const vorrak::CustomValuesMessage<vorrak::InteractableObject*, bool> created(vorrak::kMsgInteractableCreated, gold,
                                                                                 true);
    bus->dispatch(&created);
    gold->remove();
  }
  gx::GxAutoreleasePoolStack::sharedStack()->pop();
}

void BM_FiftyDropsWithTheirScripts(benchmark::State& state) {
  vorrakbench::setUpGameLua();
  vorrak::InteractableObjectScriptManager::create(nullptr);
  dropFifty();
  const double afterFirst = packagePathLength();
  for (auto _ : state) dropFifty();
  state.counters["path before"] = afterFirst;
  state.counters["path after"] = packagePathLength();
  vorrak::InteractableObjectScriptManager::destroy();
}

void BM_FiftyDropsWithoutAHost(benchmark::State& state) {
  vorrakbench::setUpGameLua();
  for (auto _ : state) dropFifty();
}

}  // namespace

BENCHMARK(BM_FiftyDropsWithTheirScripts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiftyDropsWithoutAHost)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
