#pragma once

namespace gem {

// The published CMCCAT97 worked example: test white A, reference white D65
// (both 1964 observer), degree of adaptation D = 1 - 1/(1 + 2 LA^(1/4) +
// LA^2/300) for LA = 100, four samples and their corresponding colours.

struct Cmccat97Sample {
  double sample[3];
  double corresponding[3];
};

inline constexpr double kCmccat97TestWhite[3] = {111.144, 100.0, 35.200};
inline constexpr double kCmccat97ReferenceWhite[3] = {94.811, 100.0, 107.304};
inline constexpr double kCmccat97D = 0.9754045;

inline constexpr Cmccat97Sample kCmccat97Samples[] = {
    {{34.1827, 39.2556, 14.8082}, {29.7637, 40.7096, 43.6411}},
    {{52.1707, 35.6248, 2.0716}, {40.6782, 32.5784, 6.8944}},
    {{11.9082, 11.3118, 12.0749}, {12.7074, 12.2382, 33.4816}},
    {{43.4214, 43.2444, 4.1055}, {33.2293, 42.5732, 11.9849}},
};

}  // namespace gem
