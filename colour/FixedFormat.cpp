/*
 * Formats a double through std::to_chars, which ignores the locale, and pads it on the left with
 * spaces.
 */
#include "colour/FixedFormat.h"

#include <charconv>
#include <cmath>

namespace gem {

std::string FormatFixed(double value, int width, int precision) {
  std::string text;
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else {
    char buffer[400];  // wide enough for the largest double in fixed form
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    text.assign(buffer, result.ptr);
  }
  // Text longer than the width stays whole; the test also keeps the unsigned subtraction from
  // wrapping round.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace gem
