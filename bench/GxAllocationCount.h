#ifndef GX_BENCH_GXALLOCATIONCOUNT_H
#define GX_BENCH_GXALLOCATIONCOUNT_H

#include <benchmark/benchmark.h>

/// Counts the program's operator new calls, through replacements of the global operators; a
/// sanitizer build keeps the sanitizer's own operators and counts nothing.
namespace gxbench {

/// Calls of operator new so far.
long allocations();
/// Reports "allocs": allocations per iteration since `before`; nothing in a sanitizer build.
void countAllocations(benchmark::State& state, long before);

}  // namespace gxbench

#endif
