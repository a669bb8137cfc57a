#pragma once
// The rounded constants the cut models have always been built with: pi and
// its fractions, a few angles in degrees and two roots, each written to 12 or
// 13 significant digits. Stored cut results and reference values depend on
// exactly these doubles, so each is written here once, digit for digit; code
// that wants the exact value of pi uses std::numbers::pi instead.

namespace gem {

inline constexpr double kRoundedPi = 3.14159265359;
inline constexpr double kRoundedHalfPi = 1.570796326796;
inline constexpr double kRoundedTwoPi = 6.28318530718;
inline constexpr double kRoundedQuarterPi = 0.7853981633974;
inline constexpr double kRoundedEighthPi = 0.39269908169875;
inline constexpr double kRoundedSixteenthPi = 0.196349540849375;
inline constexpr double kRoundedThirtySecondPi = 0.0981747704246875;

inline constexpr double kRoundedDegree = 0.01745329251994;
inline constexpr double kRoundedTenDegrees = 0.1745329251994;
inline constexpr double kRoundedSeventyDegrees = 1.2217304763958;
inline constexpr double kRoundedEightyNineDegrees = 1.55334303427466;

inline constexpr double kRoundedSqrt2Plus1 = 2.414213562373;
inline constexpr double kRoundedSqrt2Minus1 = 0.414213562373;
// (1 + sqrt 2) / 2: how far the star points of a round brilliant reach
// toward the outline corners for a table of 1.
inline constexpr double kRoundedStarReach = 1.2071067811865;

}  // namespace gem
