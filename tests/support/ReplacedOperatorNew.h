#pragma once
// Replaces every form of operator new and delete in a test program that
// watches or limits its allocations: every new takes its memory from
// TestAllocation(size), which the program defines once (it returns null to
// refuse), and every delete gives it back to free, so that the pairs match.
// Include it in exactly one file of the program.

#include <cstddef>
#include <cstdlib>
#include <new>

// Memory from malloc (or null); defined by the including program.
void* TestAllocation(std::size_t size);

// The compiler, seeing free in a delete, may take it for a mismatch: here
// it is the match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  if (void* p = TestAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TestAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TestAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
