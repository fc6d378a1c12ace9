#ifndef GX_BENCH_GXALLOCATIONCOUNT_H
#define GX_BENCH_GXALLOCATIONCOUNT_H

#include <benchmark/benchmark.h>

/// Counts the program's allocations through replacements of the global operator new and of
/// malloc, calloc and realloc; a sanitizer build keeps the sanitizer's own and counts nothing.
namespace gxbench {

/// Calls of operator new so far: the program's own C++ allocations.
long allocations();
/// Calls of malloc, calloc and realloc so far, from any code in the process, operator new's
/// included.
long heapCalls();
/// Reports "allocs": allocations() per iteration since `before`; nothing in a sanitizer build.
void countAllocations(benchmark::State& state, long before);
/// Reports `name`: `calls` per iteration, over `itemsPerIteration` items each; nothing in a
/// sanitizer build.
void countPerIteration(benchmark::State& state, const char* name, long calls, double itemsPerIteration = 1);

}  // namespace gxbench

#endif
