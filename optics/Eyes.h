#pragma once
// The viewer of a scene: where the eye (or the pair of eyes) stands, and how
// a point of the placed stone is projected onto the picture plane z = 0.
//
// The stone sits about the origin and the eye looks down the -z axis from
// (0, 0, distance); the picture plane is z = 0, so the zones of a traced
// picture are drawn in the stone's own length unit.

#include <cstdint>

#include "geometry/Vec3.h"

namespace gem {

enum EyeMode : std::int32_t {
  kCentreEye = 0,
  kLeftEye = 1,
  kRightEye = 2,
  // Both eyes traced separately and their zones intersected (the
  // estimator's stereo view); the scene itself traces it as the centre.
  kBothEyes = 9,
};

struct Eyes {
  static constexpr double kDefaultDistance = 1000.0;
  // Half the angle between the eyes as seen from the stone: atan(0.033).
  static const double kDefaultHalfAngle;

  double distance = kDefaultDistance;
  double halfAngle = kDefaultHalfAngle;
  std::int32_t eyeMode = kCentreEye;

  // floor(tan(halfAngle) x distance x 20 + 0.5) x 0.1: the distance between
  // the eyes, rounded to 0.1.
  double GetSeparation() const;
  // halfAngle = atan(separation / 2 / distance).
  void SetSeparation(double separation);
};

// What a projection needs of the viewer: the distance D from the eye to the
// picture plane and the eye's lateral offset k (negative for the left eye).
struct EyeProjection {
  double D = Eyes::kDefaultDistance;
  double k = 0.0;
};

// The perspective record of the simulation options. P[0] and P[1] fix the
// eye distance (P[0]^2 / -P[1]) and the perspective scale of the ray pass;
// P[2] and P[3] are the soft band and the radius of the aperture of the
// perspective ray handler.
struct PerspectiveView {
  double P[4] = {0.0, 0.0, 0.0, 0.0};

  // The point p of the stone on the picture plane as seen by the eye:
  // s = D / (D - p.z) (1000 when the point is at or behind the eye),
  // x' = s p.x + (1 - s) k / (128 |1 - s| + 2) (plain s p.x when k is 0),
  // y' = s p.y. The z of the result is 0.
  static Vec3 Project(const EyeProjection& eye, const Vec3& p);
};

}  // namespace gem
