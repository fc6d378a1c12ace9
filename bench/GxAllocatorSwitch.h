#ifndef GX_BENCH_GXALLOCATORSWITCH_H
#define GX_BENCH_GXALLOCATORSWITCH_H

#include <string>

/// Compares the platform's allocator setting with glibc's own, each in a child process of the
/// running benchmark program: the program's mallopt stands in for glibc's and, in a child asked
/// for glibc's defaults, ignores the platform's calls.
namespace gxbench {

/// What one child measured in its benchmark's timed loop.
struct ChildRun {
  double msPerFrame = 0;
  double faultsPerFrame = 0;
  double allocationsPerFrame = 0;  ///< 0 when the benchmark does not count them
  std::string error;  ///< empty when the child ran and passed its check
};

/// Runs the benchmark of this full name (as Google Benchmark prints it) alone in a child
/// process; with `glibcDefaults` the platform's allocator setting is left out.
ChildRun runInChild(const std::string& name, bool glibcDefaults);

}  // namespace gxbench

#endif
