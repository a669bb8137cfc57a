#pragma once
// Lighting: the common base of every lighting object (a single light disc,
// the flare, the whole lighting environment). It answers the version and
// draws the latitude-longitude preview for any lighting through its ambient
// and radiance queries; the rest is the concrete lighting's.

#include "optics/IOVLighting.h"

namespace gem {

// Degrees and radians, with the constants the stored lighting texts and
// their derived values were made with.
inline constexpr double kRadiansPerDegree = 0.017453292519943295;
inline constexpr double kDegreesPerRadian = 57.29577951308232;

// The unit direction of azimuth a and elevation e (degrees): (sin a cos e,
// sin e, cos a cos e). Azimuth 0, elevation 0 is +z; elevation 90 is +y.
Vec3 DirectionFromAngles(double azimuthDegrees, double elevationDegrees);

class Lighting : public IOVLighting {
public:
  static constexpr int kVersion = 2;

  int GetVersion() const override { return kVersion; }

  // Row r covers the polar angle r pi / height from +z, column c the
  // azimuth pi + 2 pi c / width about z; each pixel gets the XYZ of the B, G
  // and R channel radiance (ambient added) in that direction.
  void RenderLatLong(float** rows, int width, int height, const NonLinTrans3d* converter) override;
};

}  // namespace gem
