#pragma once
// The lane type of four doubles in an AVX2 register (GCC's and Clang's
// vector types). Only for the files built with AVX2 turned on (see
// hdrlib/CMakeLists.txt): on x86-64 without it, four-double vectors go
// through memory. No FMA is turned on with it, so each product and sum is
// rounded as in Lanes<1>.

#if !defined(__AVX2__)
#error "LanesAvx2.h is for files built with AVX2"
#endif

#include <immintrin.h>

#include "optics/Lanes.h"
#include "optics/VectorLanes.h"

namespace gem {

using FourDoubles = double __attribute__((vector_size(4 * sizeof(double))));

template <>
struct Lanes<4> : VectorLanes<FourDoubles> {
  static Value Broadcast(double x) { return Value(_mm256_set1_pd(x)); }
  static Value Sqrt(Value v) { return _mm256_sqrt_pd(v); }
  static bool Any(Mask m) { return !_mm256_testz_si256(__m256i(m), __m256i(m)); }
  static bool All(Mask m) { return _mm256_movemask_pd(__m256d(m)) == 0xf; }
  static Value Indices() { return Value{0.0, 1.0, 2.0, 3.0}; }
};

}  // namespace gem
