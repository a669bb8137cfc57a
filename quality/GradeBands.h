#pragma once
// The thirteen grade bands of an estimated value, from "[Very Bad]" to
// "[Excellent]". A value is a ratio to the reference brilliant, so 1.0 is
// "[Very Good]". Each band's bounds are open or closed exactly as the table
// in GradeBands.cpp has them: stored grades and the form's texts depend on
// which side of a bound a value of exactly 0.95 or 1.15 falls.

#include <string>

#include "platform/WindowsColour.h"

namespace gem {

// The band colours: red, green, teal, blue and violet.
inline constexpr WindowsColour kExcellentColour = RgbColour(255, 0, 0);
inline constexpr WindowsColour kVeryGoodColour = RgbColour(0, 143, 0);
inline constexpr WindowsColour kGoodColour = RgbColour(0, 143, 143);
inline constexpr WindowsColour kPoorColour = RgbColour(0, 0, 255);
inline constexpr WindowsColour kVeryBadColour = RgbColour(162, 0, 253);

// The grade text and colour of a value. Every real number falls in exactly
// one band; a value that is not a number is "[Very Bad]", +infinity
// "[Excellent]".
void GradeFromScore(double value, WindowsColour& colour, std::string& text);

}  // namespace gem
