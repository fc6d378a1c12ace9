#ifndef GX_TESTS_GXSANITIZERSUPPORT_H
#define GX_TESTS_GXSANITIZERSUPPORT_H

#if defined(__SANITIZE_ADDRESS__)
#define GX_TEST_HAS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GX_TEST_HAS_ASAN 1
#endif
#endif

#ifdef GX_TEST_HAS_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace gxtest {

/// Whether AddressSanitizer watches this build; without it wasReleased cannot tell.
constexpr bool kHasAddressSanitizer =
#ifdef GX_TEST_HAS_ASAN
    true;
#else
    false;
#endif

/// True when the heap block at `address` has been freed (it sits poisoned in the sanitizer's
/// quarantine), so a test can tell who released a buffer, not only that someone did.
inline bool wasReleased(const void* address) {
#ifdef GX_TEST_HAS_ASAN
  return __asan_address_is_poisoned(address) != 0;
#else
  (void)address;
  return false;
#endif
}

}  // namespace gxtest

#endif
