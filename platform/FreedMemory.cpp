#include "platform/FreedMemory.h"

#include <cstdlib>  // names the C library (__GLIBC__)

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gem {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  // 0: keep no free space at the end of the main arena beyond a page.
  (void)malloc_trim(0);
#endif
}

}  // namespace gem
