#pragma once
// What the lane types over the compilers' vector types (GCC's and Clang's
// vector_size) share, whatever their width: a value and a mask in every
// lane, loads and stores through memory, the choice of a mask and a lane's
// value. Each width adds what only its instruction set does (LanesSse2.h,
// LanesAvx2.h): Broadcast, Sqrt, Any, All and Indices.

#include <cstring>

namespace gem {

// Over a vector of doubles V (declared where its width is, as a non-dependent
// type: the compilers take vector_size only there).
template <typename V>
struct VectorLanes {
  using Value = V;
  using Mask = decltype(Value{} < Value{});
  static constexpr int kWidth = static_cast<int>(sizeof(Value) / sizeof(double));
  static Value Load(const double* p) {
    Value v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void Store(double* p, Value v) { std::memcpy(p, &v, sizeof v); }
  static Value Select(Mask m, Value a, Value b) { return m ? a : b; }
  static bool Lane(Mask m, int k) { return m[k] != 0; }
  static double Lane(Value v, int k) { return v[k]; }
};

}  // namespace gem
