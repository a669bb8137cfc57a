#pragma once
// GEM_DCHECK(condition): a check of a state the code holds to be impossible
// (an index into a table it sized itself, a count against the array it
// counts, a span shorter than its caller promised). A failing check prints
// the file, the line and the condition and aborts the program.
//
// Checks run where NDEBUG is not defined (the debug build) and where
// GEM_DCHECKS is defined (the sanitizer build, whose optimised code has
// NDEBUG); elsewhere, the release builds among them, the condition is not
// evaluated and costs nothing. Input read from files is never checked this
// way: it is checked and reported as a failure.

namespace gem {

#if defined(GEM_DCHECKS) || !defined(NDEBUG)
inline constexpr bool kDchecksOn = true;
#else
inline constexpr bool kDchecksOn = false;
#endif

// Prints where a check failed and aborts.
[[noreturn]] void DcheckFailed(const char* condition, const char* file, int line);

}  // namespace gem

#if defined(GEM_DCHECKS) || !defined(NDEBUG)
#define GEM_DCHECK(condition) \
  (static_cast<bool>(condition) ? static_cast<void>(0) : ::gem::DcheckFailed(#condition, __FILE__, __LINE__))
#else
// Unevaluated, but still compiled: a name used only in a check stays used.
#define GEM_DCHECK(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
