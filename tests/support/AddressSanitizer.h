#pragma once

// Whether this build runs under AddressSanitizer: its shadow memory takes more address space than
// any cap a test sets, and its allocator ends the process on a request beyond its largest block
// instead of failing it.
#if defined(__SANITIZE_ADDRESS__)
#define TAMBRELO_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#define TAMBRELO_UNDER_ADDRESS_SANITIZER __has_feature(address_sanitizer)
#else
#define TAMBRELO_UNDER_ADDRESS_SANITIZER 0
#endif
