#include "GxAllocationCount.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/linux/GxHeapSettings.h"

namespace {

std::atomic<long> g_allocations{0};
std::atomic<long> g_heapCalls{0};

}  // namespace

#ifndef GX_SANITIZED_ALLOCATOR

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);

// glibc's own allocator behind a count; every other entry point (memalign, free...) stays glibc's.
void* malloc(std::size_t size) noexcept {
  g_heapCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  g_heapCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
  g_heapCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
void free(void* block) noexcept { __libc_free(block); }
}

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

long heapCalls() { return g_heapCalls.load(std::memory_order_relaxed); }

void countAllocations(benchmark::State& state, long before) {
  countPerIteration(state, "allocs", allocations() - before);
}

void countPerIteration(benchmark::State& state, const char* name, long calls, double itemsPerIteration) {
  if (gx::kSanitizedAllocator) return;
  state.counters[name] =
      benchmark::Counter(static_cast<double>(calls) / itemsPerIteration, benchmark::Counter::kAvgIterations);
}

}  // namespace gxbench
