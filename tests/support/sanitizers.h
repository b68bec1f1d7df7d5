// sanitizers.h - whether the tests were built under AddressSanitizer, for
// the checks that such a build cannot meet (memory limits, real-time pace).
#pragma once

// GCC names AddressSanitizer with a macro, Clang 14 only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitized = true;
#elif defined(__has_feature)
constexpr bool addressSanitized = __has_feature(address_sanitizer);
#else
constexpr bool addressSanitized = false;
#endif
