#include "platform/FreedMemory.h"

#include <cstdlib>  // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gem {

namespace {

// GCC names a sanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif
#else
constexpr bool kSanitizerAllocator = false;
#endif

#if defined(__GLIBC__)
constexpr bool kLibraryCanTrim = true;
#else
constexpr bool kLibraryCanTrim = false;
#endif

}  // namespace

bool ReturnsFreedMemory() { return kLibraryCanTrim && !kSanitizerAllocator; }

void ReturnFreedMemory() {
  if (!ReturnsFreedMemory()) return;
#if defined(__GLIBC__)
  // 0: keep no free space at the end of the main arena beyond a page.
  (void)malloc_trim(0);
#endif
}

}  // namespace gem
