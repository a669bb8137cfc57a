#pragma once
// The lane type of two doubles in an SSE2 register (GCC's and Clang's
// vector types), which every x86-64 processor has: a kernel over it runs
// in any file, with no instruction set turned on. Each operation rounds
// as in Lanes<1>.

#if !defined(__SSE2__)
#error "LanesSse2.h is for processors with SSE2"
#endif

#include <emmintrin.h>

#include "optics/Lanes.h"
#include "optics/VectorLanes.h"

namespace gem {

using TwoDoubles = double __attribute__((vector_size(2 * sizeof(double))));

template <>
struct Lanes<2> : VectorLanes<TwoDoubles> {
  static Value Broadcast(double x) { return Value(_mm_set1_pd(x)); }
  static Value Sqrt(Value v) { return _mm_sqrt_pd(v); }
  static bool Any(Mask m) { return _mm_movemask_pd(__m128d(m)) != 0; }
  static bool All(Mask m) { return _mm_movemask_pd(__m128d(m)) == 0x3; }
  static Value Indices() { return Value{0.0, 1.0}; }
};

}  // namespace gem
