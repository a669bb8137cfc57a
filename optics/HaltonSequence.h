#pragma once
// Quasi-random numbers and directions: the Halton (radical-inverse)
// sequences that spread the small discs of the lighting's flare evenly over
// the sky, the same discs for the same settings every time.

#include <array>

#include "geometry/Vec3.h"

namespace gem {

class HaltonCounter {
public:
  static constexpr int kDigits = 20;

  explicit HaltonCounter(int base) : base_(base) {}

  // The radical inverse of the next count, in [0, 1): the count's digits in
  // the base mirrored about the point. After base^20 values the count
  // starts over at 1.
  double Next();

private:
  int base_;
  std::array<int, kDigits> digits_{};
};

class HaltonSphereSampler {
public:
  // The next direction of a sequence spread uniformly over the unit sphere
  // (z uniform in [-1, 1], the azimuth uniform around it); the first is
  // (cos(2 pi / 3), sin(2 pi / 3), 0).
  Vec3 NextDirection();

private:
  HaltonCounter heights_{2};
  HaltonCounter azimuths_{3};
};

}  // namespace gem
