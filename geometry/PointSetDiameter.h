#pragma once
// The largest squared distance between two points of a set, as testing every
// pair gives it, in about n log n: the farthest pair of a set is a pair of
// its convex hull's corners, found by rotating calipers round the hull.

#include <span>

#include "geometry/Vector2d.h"

namespace gem {

// max over pairs i < j of |p_j - p_i|^2; 0 with fewer than two points.
// Pairs whose squared distance is not a number are passed over, as a pair
// test with std::max passes them over.
double LargestSquaredDistance(std::span<const Vector2d> points);

}  // namespace gem
