#include "optics/HaltonSequence.h"

#include <cmath>

namespace gem {
namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

double HaltonCounter::Next() {
  // Count up with carries; the carry out of the last digit wraps into the
  // first, so the counter never leaves its twenty digits.
  ++digits_[0];
  for (int k = 0; k < kDigits; ++k) {
    if (digits_[k] < base_) break;
    digits_[k] = 0;
    ++digits_[(k + 1) % kDigits];
  }
  double v = 0.0;
  for (int k = kDigits - 1; k >= 0; --k) v = (v + digits_[k]) / base_;
  return v;
}

Vec3 HaltonSphereSampler::NextDirection() {
  const double z = 2.0 * heights_.Next() - 1.0;
  const double r = std::sqrt(1.0 - z * z);
  const double phi = kTwoPi * azimuths_.Next();
  return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace gem
