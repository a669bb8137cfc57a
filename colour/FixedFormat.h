#pragma once
// Fixed-point number text in the C locale whatever the process locale is,
// as printf's "%<width>.<precision>f" gives it in that locale.

#include <string>

namespace gem {

std::string FormatFixed(double value, int width, int precision);

}  // namespace gem
