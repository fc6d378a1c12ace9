#ifndef GX_BENCH_GXSANITIZEDBUILD_H
#define GX_BENCH_GXSANITIZEDBUILD_H

#if defined(__SANITIZE_ADDRESS__)
#define GX_BENCH_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GX_BENCH_SANITIZED 1
#endif
#endif

namespace gxbench {

/// AddressSanitizer owns the allocator in this build: the benchmarks neither count allocations
/// nor compare allocator settings.
constexpr bool kSanitizedBuild =
#ifdef GX_BENCH_SANITIZED
    true;
#else
    false;
#endif

}  // namespace gxbench

#endif
