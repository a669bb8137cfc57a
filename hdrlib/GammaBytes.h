#pragma once
// The byte a display value is written as through the display's gamma:
// round(255 v^gamma), clamped to 0..255, 0 for a value that is not
// positive. A picture asks it for every channel of every pixel; a power is
// slow, so the values where the byte steps up are found once per gamma and
// a value's byte is the number of steps at or below it (eight comparisons).
// Both give the same byte wherever v^gamma grows with v, as the power does.

#include <array>
#include <cstdint>

namespace gem::hdr {

class GammaBytes {
public:
  explicit GammaBytes(double gamma);

  // The byte through the power itself.
  static std::uint8_t ByPower(double v, double gamma);

  std::uint8_t operator()(double v) const {
    if (!stepped_) return ByPower(v, gamma_);
    int byte = 0;
    for (int step = 128; step > 0; step /= 2)
      if (v >= steps_[static_cast<std::size_t>(byte + step - 1)]) byte += step;
    return static_cast<std::uint8_t>(byte);
  }

private:
  double gamma_;
  // steps_[k]: the least value written as byte k + 1 or more. Without
  // steps (a gamma that is not positive and finite, or a power that does
  // not grow), every value goes through the power.
  std::array<double, 255> steps_{};
  bool stepped_ = false;
};

}  // namespace gem::hdr
