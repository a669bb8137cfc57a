#pragma once
// GEM_DCHECK(condition): a check of a state the code holds to be impossible
// (an index into a table it sized itself, a count against the array it
// counts, a span shorter than its caller promised). A failing check prints
// the file, the line and the condition and aborts the program.
//
// GEM_DCHECK_EQ(a, b), _NE, _LT, _LE, _GT and _GE compare two values and
// print both when the comparison fails ("node < count (12 vs 12)"), so the
// report says how far off the state was. Each side is evaluated once;
// integers of different signedness compare by value, not by conversion.
//
// Checks run where NDEBUG is not defined (the debug build) and where
// GEM_DCHECKS is defined (the sanitizer build, whose optimised code has
// NDEBUG); elsewhere, the release builds among them, the condition is not
// evaluated and costs nothing. Input read from files is never checked this
// way: it is checked and reported as a failure.

#include <cstdio>
#include <type_traits>
#include <utility>

namespace gem {

#if defined(GEM_DCHECKS) || !defined(NDEBUG)
inline constexpr bool kDchecksOn = true;
#else
inline constexpr bool kDchecksOn = false;
#endif

// Prints where a check failed and aborts.
[[noreturn]] void DcheckFailed(const char* condition, const char* file, int line);
// Prints where a comparison failed, with its two sides, and aborts.
[[noreturn]] void DcheckComparisonFailed(const char* comparison, const char* left, const char* right,
                                         const char* file, int line);

namespace dcheck {

// A side of a failed comparison as text: numbers, enumerators (as their
// number) and pointers.
struct ValueText {
  char text[32];
};

template <typename T>
ValueText TextOf(const T& value) {
  ValueText out{};
  if constexpr (std::is_enum_v<T>) {
    return TextOf(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    std::snprintf(out.text, sizeof out.text, "%.17g", static_cast<double>(value));
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    std::snprintf(out.text, sizeof out.text, "%lld", static_cast<long long>(value));
  } else if constexpr (std::is_integral_v<T>) {
    std::snprintf(out.text, sizeof out.text, "%llu", static_cast<unsigned long long>(value));
  } else {
    std::snprintf(out.text, sizeof out.text, "%p", static_cast<const void*>(value));
  }
  return out;
}

// The comparisons, by value for two integers of any signedness.
template <typename A, typename B>
constexpr bool BothIntegers =
    std::is_integral_v<A>&& std::is_integral_v<B> && !std::is_same_v<A, bool> && !std::is_same_v<B, bool>;
struct Eq {
  template <typename A, typename B>
  constexpr bool operator()(const A& a, const B& b) const {
    if constexpr (BothIntegers<A, B>) return std::cmp_equal(a, b);
    else return a == b;
  }
};
struct Ne {
  template <typename A, typename B>
  constexpr bool operator()(const A& a, const B& b) const {
    return !Eq{}(a, b);
  }
};
struct Lt {
  template <typename A, typename B>
  constexpr bool operator()(const A& a, const B& b) const {
    if constexpr (BothIntegers<A, B>) return std::cmp_less(a, b);
    else return a < b;
  }
};
struct Le {
  template <typename A, typename B>
  constexpr bool operator()(const A& a, const B& b) const {
    return !Lt{}(b, a);
  }
};
struct Gt {
  template <typename A, typename B>
  constexpr bool operator()(const A& a, const B& b) const {
    return Lt{}(b, a);
  }
};
struct Ge {
  template <typename A, typename B>
  constexpr bool operator()(const A& a, const B& b) const {
    return !Lt{}(a, b);
  }
};

// Named only in unevaluated checks, so that their sides stay used.
template <typename A, typename B>
char BothSides(const A& a, const B& b);

template <typename Holds, typename A, typename B>
void Compare(const A& a, const B& b, const char* comparison, const char* file, int line) {
  if (Holds{}(a, b)) return;
  DcheckComparisonFailed(comparison, TextOf(a).text, TextOf(b).text, file, line);
}

}  // namespace dcheck

}  // namespace gem

#if defined(GEM_DCHECKS) || !defined(NDEBUG)
#define GEM_DCHECK(condition) \
  (static_cast<bool>(condition) ? static_cast<void>(0) : ::gem::DcheckFailed(#condition, __FILE__, __LINE__))
#define GEM_DCHECK_OP_(holds, op, a, b) \
  ::gem::dcheck::Compare<::gem::dcheck::holds>((a), (b), #a " " #op " " #b, __FILE__, __LINE__)
#else
// Unevaluated, but still compiled: a name used only in a check stays used.
#define GEM_DCHECK(condition) static_cast<void>(sizeof(static_cast<bool>(condition)))
#define GEM_DCHECK_OP_(holds, op, a, b) static_cast<void>(sizeof(::gem::dcheck::BothSides((a), (b))))
#endif
#define GEM_DCHECK_EQ(a, b) GEM_DCHECK_OP_(Eq, ==, a, b)
#define GEM_DCHECK_NE(a, b) GEM_DCHECK_OP_(Ne, !=, a, b)
#define GEM_DCHECK_LT(a, b) GEM_DCHECK_OP_(Lt, <, a, b)
#define GEM_DCHECK_LE(a, b) GEM_DCHECK_OP_(Le, <=, a, b)
#define GEM_DCHECK_GT(a, b) GEM_DCHECK_OP_(Gt, >, a, b)
#define GEM_DCHECK_GE(a, b) GEM_DCHECK_OP_(Ge, >=, a, b)
