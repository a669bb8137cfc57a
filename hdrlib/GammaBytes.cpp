/*
 * Searches, for one gamma, for the least double written as each byte from 1 to 255, using ByPower
 * itself as the judge.
 */
#include "hdrlib/GammaBytes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gem::hdr {
namespace {

// A step lies within a few units in the last place of where the inverse
// power puts it.
constexpr int kMostNudges = 64;

}  // namespace

std::uint8_t GammaBytes::ByPower(double v, double gamma) {
  const double encoded = v > 0.0 ? std::pow(v, gamma) : 0.0;
  return static_cast<std::uint8_t>(std::clamp(encoded * 255.0 + 0.5, 0.0, 255.0));
}

GammaBytes::GammaBytes(double gamma) : gamma_(gamma) {
  if (!(gamma > 0.0) || !std::isfinite(gamma)) return;
  constexpr double kUp = std::numeric_limits<double>::infinity();
  for (int byte = 1; byte <= 255; ++byte) {
    // ByPower adds 0.5 before truncating, so byte 1 starts where 255 v^gamma reaches 0.5: near
    // 3.8e-6 for gamma 0.5.
    double v = std::pow((byte - 0.5) / 255.0, 1.0 / gamma);
    int nudges = 0;
    while (ByPower(v, gamma) < byte && nudges++ < kMostNudges) v = std::nextafter(v, kUp);
    while (ByPower(std::nextafter(v, -kUp), gamma) >= byte && nudges++ < kMostNudges) v = std::nextafter(v, -kUp);
    if (nudges > kMostNudges || ByPower(v, gamma) < byte) return;
    // The lookup halves its way through the steps, which needs them strictly rising.
    if (byte > 1 && !(v > steps_[static_cast<std::size_t>(byte - 2)])) return;
    steps_[static_cast<std::size_t>(byte - 1)] = v;
  }
  stepped_ = true;
}

}  // namespace gem::hdr
