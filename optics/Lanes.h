#pragma once
// A lane type: the values a kernel works on, one or several doubles at
// once. A kernel is written once as a template over its lane type L and
// made for each width it runs at: Lanes<1> over a plain double (the scalar
// path, on every processor), and where the processor has them, a wider
// type over vector registers (LanesAvx2.h). Every lane type offers:
//   Value, Mask       a value in every lane; a comparison's result
//   kWidth            the lanes
//   Broadcast(x)      x in every lane
//   Load(p), Store(p, v)  kWidth doubles from or to p
//   Select(m, a, b)   a where m holds, else b
//   Sqrt(v)           the correctly rounded square root
//   Any(m), All(m)    whether m holds in one lane, in every lane
//   Lane(v, k)        the value in lane k
//   Indices()         each lane's number (0, 1, ...) as a value
// The arithmetic (+ - * /) and comparisons are the language's own. No lane
// type contracts a product and a sum into one rounding, so every width
// gives every lane the bits the scalar path gives.

#include <cmath>

namespace gem {

template <int Width>
struct Lanes;

template <>
struct Lanes<1> {
  using Value = double;
  using Mask = bool;
  static constexpr int kWidth = 1;
  static Value Broadcast(double x) { return x; }
  static Value Load(const double* p) { return *p; }
  static void Store(double* p, Value v) { *p = v; }
  static Value Select(Mask m, Value a, Value b) { return m ? a : b; }
  static Value Sqrt(Value v) { return std::sqrt(v); }
  static bool Any(Mask m) { return m; }
  static bool All(Mask m) { return m; }
  static bool Lane(Mask m, int) { return m; }
  static double Lane(Value v, int) { return v; }
  static Value Indices() { return 0.0; }
};

// Three values in every lane: a direction or a point per lane.
template <typename L>
struct LaneVec3 {
  using V = typename L::Value;
  V x, y, z;
};

template <typename L>
typename L::Value Dot(const LaneVec3<L>& a, const LaneVec3<L>& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace gem
