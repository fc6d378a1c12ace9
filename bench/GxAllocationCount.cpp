#include "GxAllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "GxSanitizedBuild.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

#ifndef GX_BENCH_SANITIZED

// Only the plain forms are replaced: libstdc++'s nothrow forms call them and its aligned forms
// pair aligned_alloc with free, so every block meets the allocator that made it.
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

#endif

namespace gxbench {

long allocations() { return g_allocations.load(std::memory_order_relaxed); }

void countAllocations(benchmark::State& state, long before) {
  if (kSanitizedBuild) return;
  state.counters["allocs"] =
      benchmark::Counter(static_cast<double>(allocations() - before), benchmark::Counter::kAvgIterations);
}

}  // namespace gxbench
