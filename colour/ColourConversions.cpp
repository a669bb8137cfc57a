/*
 * Converts colours between spaces: a Kries-space adaptation chosen by illuminant kind, RGB to HSV,
 * and XYZ to CIE L*u*v*, with saturation measures for the last two. The functions keep no state of
 * their own; the adaptation reads the shared matrices from Colours().
 */
#include "colour/ColourConversions.h"

#include "colour/ColourConstants.h"
#include "geometry/Numeric.h"

#include <algorithm>
#include <cmath>

namespace gem {

double* ApplyKriesAdaptation(double out[3], int illuminantKind, double x, double y, double z) {
  Matrix3d m = Matrix3d::Identity();
  if (illuminantKind != 0) {
    const ColourConstants& c = Colours();
    m = c.XyzToKries;
    // A non-zero kind outside 8..14 has no gain, so the colour goes to Kries space and back
    // unchanged but for rounding.
    if (const Matrix3d* gain = c.KriesGainOfKind(illuminantKind)) m = *gain * m;
    m = c.KriesToXyz * m;
  }
  const Vec3 adapted = m * Vec3{x, y, z};
  out[0] = adapted.x;
  out[1] = adapted.y;
  out[2] = adapted.z;
  return out;
}

void RgbToHsv(double out[3], double r, double g, double b) {
  const double red = r / 255.0, green = g / 255.0, blue = b / 255.0;
  const double max = std::max({red, green, blue});
  const double min = std::min({red, green, blue});
  const double delta = max - min;
  // Near-greys have no usable hue; leaving here also keeps delta from dividing by zero below.
  if (delta < 1e-5) {
    out[0] = 0.0;
    out[1] = 0.0;
    out[2] = max;
    return;
  }
  const double dR = ((max - red) / 6.0 + delta / 2.0) / delta;
  const double dG = ((max - green) / 6.0 + delta / 2.0) / delta;
  const double dB = ((max - blue) / 6.0 + delta / 2.0) / delta;
  double h;
  // The halves in dR, dG and dB cancel in these differences. Yellow (255, 255, 0) gives 0.667 -
  // 0.5 = 0.167 of a turn, or 60 degrees.
  if (max == red) {
    h = dB - dG;
  } else if (max == green) {
    h = 1.0 / 3.0 + dR - dB;
  } else {
    h = 2.0 / 3.0 + dG - dR;
  }
  if (h < 0.0) h += 1.0;
  if (h > 1.0) h -= 1.0;
  out[0] = h;
  out[1] = delta / max;
  out[2] = max;
}

double* XyzToLuv(double out[3], double x, double y, double z, double xn, double yn, double zn) {
  out[0] = out[1] = out[2] = 0.0;
  if ((x == 0.0 && y == 0.0 && z == 0.0) || yn == 0.0) return out;
  const double t = y / yn;
  // The straight piece meets the cube root near 0.008856 and gives a lightness of 0 at t = 0,
  // since 116 * 0.137931 = 16.
  const double f = t > 0.008856 ? SafePow(t, 1.0 / 3.0) : 7.787 * t + 0.13793103448275862;
  const double l = 116.0 * f - 16.0;
  const double d = x + 15.0 * y + 3.0 * z;
  const double dn = xn + 15.0 * yn + 3.0 * zn;
  out[0] = l;
  // Without a chromaticity to compare, u and v stay 0 while the lightness is kept.
  if (d != 0.0 && dn != 0.0) {
    out[1] = 13.0 * l * (4.0 * x / d - 4.0 * xn / dn);
    out[2] = 13.0 * l * (9.0 * y / d - 9.0 * yn / dn);
  }
  return out;
}

double LuvSaturation(double l, double u, double v) { return l >= 1e-7 ? std::sqrt(u * u + v * v) / l : 0.0; }

double MaxComponent(double a, double b, double c) { return std::max({a, b, c}); }

double HsvSaturation(double a, double b, double c) {
  const double max = std::max({a, b, c});
  if (max == 0.0) return 0.0;
  return (max - std::min({a, b, c})) / max;
}

}  // namespace gem
