#pragma once
// KAM_SANITIZED in a build under AddressSanitizer, whose runtime needs handles of its own and
// ends the program for memory it cannot give instead of throwing.
#if defined(__SANITIZE_ADDRESS__)
#define KAM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KAM_SANITIZED 1
#endif
#endif
