#include "optics/Eyes.h"

#include <cmath>

namespace gem {

const double Eyes::kDefaultHalfAngle = std::atan(0.033);

double Eyes::GetSeparation() const { return std::floor(std::tan(halfAngle) * distance * 20.0 + 0.5) * 0.1; }

void Eyes::SetSeparation(double separation) { halfAngle = std::atan(separation * 0.5 / distance); }

Vec3 PerspectiveView::Project(const EyeProjection& eye, const Vec3& p) {
  // A point at or behind the eye has no image; the large scale keeps it far
  // out of the picture rather than dividing by zero.
  constexpr double kBehindTheEyeScale = 1000.0;
  const double depth = eye.D - p.z;
  const double s = depth > 0.0 ? eye.D / depth : kBehindTheEyeScale;
  double x = s * p.x;
  if (eye.k != 0.0) x += (1.0 - s) * eye.k / (128.0 * std::fabs(1.0 - s) + 2.0);
  return {x, s * p.y, 0.0};
}

}  // namespace gem
