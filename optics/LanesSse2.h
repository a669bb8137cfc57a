#pragma once
// The lane type of two doubles in an SSE2 register (GCC's and Clang's
// vector types), which every x86-64 processor has: a kernel over it runs
// in any file, with no instruction set turned on. Each operation rounds
// as in Lanes<1>.

#if !defined(__SSE2__)
#error "LanesSse2.h is for processors with SSE2"
#endif

#include <emmintrin.h>

#include <cstring>

#include "optics/Lanes.h"

namespace gem {

template <>
struct Lanes<2> {
  using Value = double __attribute__((vector_size(2 * sizeof(double))));
  using Mask = decltype(Value{} < Value{});
  static constexpr int kWidth = 2;
  static Value Broadcast(double x) { return Value(_mm_set1_pd(x)); }
  static Value Load(const double* p) {
    Value v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(double* p, Value v) { std::memcpy(p, &v, sizeof v); }
  static Value Select(Mask m, Value a, Value b) { return m ? a : b; }
  static Value Sqrt(Value v) { return _mm_sqrt_pd(v); }
  static bool Any(Mask m) { return _mm_movemask_pd(__m128d(m)) != 0; }
  static bool All(Mask m) { return _mm_movemask_pd(__m128d(m)) == 0x3; }
  static bool Lane(Mask m, int k) { return m[k] != 0; }
  static double Lane(Value v, int k) { return v[k]; }
  static Value Indices() { return Value{0.0, 1.0}; }
};

}  // namespace gem
