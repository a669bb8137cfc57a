/*
 * Gathers the points a cluster's outline items refer to and takes the square root of their largest
 * squared distance.
 */
#include "quality/ColorArea.h"

#include <cmath>
#include <vector>

#include "geometry/PointSetDiameter.h"

namespace gem {

double ColorAreaList::ComputeDiameter() const {
  std::vector<Vector2d> points;
  points.reserve(outlinePoints.Count());
  for (const DovrelItem* a = outlinePoints.First(); a; a = a->Next())
    points.push_back(*a->InfoPointer<const Vector2d>());
  return std::sqrt(LargestSquaredDistance(points));
}

}  // namespace gem
