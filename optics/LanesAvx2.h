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

#include <cstring>

#include "optics/Lanes.h"

namespace gem {

template <>
struct Lanes<4> {
  using Value = double __attribute__((vector_size(4 * sizeof(double))));
  using Mask = decltype(Value{} < Value{});
  static constexpr int kWidth = 4;
  static Value Broadcast(double x) { return Value(_mm256_set1_pd(x)); }
  static Value Load(const double* p) {
    Value v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(double* p, Value v) { std::memcpy(p, &v, sizeof v); }
  static Value Select(Mask m, Value a, Value b) { return m ? a : b; }
  static Value Sqrt(Value v) { return _mm256_sqrt_pd(v); }
  static bool Any(Mask m) { return !_mm256_testz_si256(__m256i(m), __m256i(m)); }
  static bool All(Mask m) { return _mm256_movemask_pd(__m256d(m)) == 0xf; }
  static bool Lane(Mask m, int k) { return m[k] != 0; }
  static double Lane(Value v, int k) { return v[k]; }
  static Value Indices() { return Value{0.0, 1.0, 2.0, 3.0}; }
};

}  // namespace gem
