#pragma once
// The girdle outline of the heart cut: a round lobe joined to a pointed tip,
// tilted so that the two mirrored halves meet in a cleft. The curve is
// sampled at 54 points: O0 (the bottom of the cleft) to O50 (the tip) are the
// girdle points of one half, O51 is unused by the build, O52 is the widest
// point of the lobe and O53 the top of the lobe.

#include "geometry/Vector2d.h"

#include <array>

namespace gem {

inline constexpr int kHeartOutlinePoints = 54;
using HeartOutlinePoints = std::array<Vector2d, kHeartOutlinePoints>;

// The tilt alpha of the lobe that gives the outline the length ratio q for
// the lobe proportion a. False when no tilt exists (or the numbers are not
// finite), and alpha is then left alone.
bool HeartLobeTilt(double q, double a, double* alpha);

// The outline for the lobe proportion a, lobe angle offset b, lobe scale k,
// lobe squareness d, tilt e and shoulder angle f, placed so that the
// symmetry axis is x = 0 with the cleft toward +y and O52 at y = 0.
// Returns 0 on success, or the number of the first condition that fails
// (1 to 6); the points are written only on success.
int HeartOutline(double a, double b, double k, double d, double e, double f, HeartOutlinePoints* points);

}  // namespace gem
