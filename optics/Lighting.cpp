#include "optics/Lighting.h"

#include <cmath>

#include "colour/ColourConstants.h"
#include "colour/NonLinTrans3d.h"
#include "optics/SpectralMatching.h"
#include "optics/SpectralSampling.h"

namespace gem {
namespace {

constexpr double kPi = 3.141592653589793;
// The preview's rays start this far out along their direction, so that a
// lighting that tests the ray's start point sees it on the right side.
constexpr double kPreviewStart = 0.001;

// XYZ seen along d: the three channels' radiance plus the ambient term, each
// times its column of the CIE RGB -> XYZ matrix.
Vec3 PreviewColour(IOVLighting& lighting, const Vec3& d, double ambient) {
  const double(*matching)[3] = MatchingTable(kRgbChannels);
  const Vec3 p = kPreviewStart * d;
  Vec3 xyz{0.0, 0.0, 0.0};
  for (int channel = 0; channel < 3; ++channel) {
    const double radiance = lighting.GetRadiance(kRgbChannels, kRgbChannelWavelengths[channel], p, d) + ambient;
    xyz = xyz + radiance * Vec3{matching[channel][0], matching[channel][1], matching[channel][2]};
  }
  return xyz;
}

}  // namespace

Vec3 DirectionFromAngles(double azimuthDegrees, double elevationDegrees) {
  const double a = azimuthDegrees * kRadiansPerDegree;
  const double e = elevationDegrees * kRadiansPerDegree;
  return {std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)};
}

void Lighting::RenderLatLong(float** rows, int width, int height, const NonLinTrans3d* converter) {
  if (rows == nullptr || converter == nullptr || height < 1) return;
  const double ambient = GetAmbient();
  for (int r = 0; r < height; ++r) {
    const double theta = r * kPi / height;
    for (int c = 0; c < width; ++c) {
      double phi = kPi + 2.0 * kPi * c / width;
      if (phi >= 2.0 * kPi) phi -= 2.0 * kPi;
      const Vec3 d{std::cos(phi) * std::sin(theta), std::sin(phi) * std::sin(theta), std::cos(theta)};
      const Vec3 xyz = PreviewColour(*this, d, ambient);
      const double in[3] = {xyz.x, xyz.y, xyz.z};
      double out[3];
      converter->Transform(out, in);
      float* pixel = rows[r] + 4 * static_cast<std::ptrdiff_t>(c);
      for (int k = 0; k < 3; ++k) pixel[k] += static_cast<float>(out[k]);
    }
  }
}

}  // namespace gem
