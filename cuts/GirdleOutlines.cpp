#include "cuts/GirdleOutlines.h"

#include "geometry/RoundedConstants.h"

#include <cmath>

namespace gem {

namespace {

// The arc of a lens of width B0 and length q B0 from its point on +x
// (sample 0) to its top (sample 8), as radius and angle of sample i.
struct LensArc {
  double rho;
  double f0;
  double delta;

  LensArc(double b0, double q) {
    rho = b0 * (q * q + 1.0) / 4.0;
    const double alpha = std::acos((q * q - 1.0) / (q * q + 1.0));
    delta = alpha * 0.125;
    f0 = 1.570796326795 - 8.0 * delta;
  }
  double Angle(int i) const { return f0 + i * delta; }
  Vector2d Point(int i, double b0) const {
    const double f = Angle(i);
    return {rho * std::cos(f), rho * std::sin(f) - (rho - b0 / 2.0)};
  }
  // The pointed end gets the axis direction, not the arc's own normal.
  Vector3d Normal(int i) const {
    if (i == 0) return {1.0, 0.0, 0.0};
    const double f = Angle(i);
    return {std::cos(f), std::sin(f), 0.0};
  }
};

}  // namespace

void DIAMOND_CONTROL_TAB::GetLine(Vector3d& out, const Vector2d& p, int i) const {
  const Vector3d& n = normal_[i];
  out = Vector3d(n.x, n.y, n.x * p.x + n.y * p.y);
}

DIAMOND_CR_57_TAB::DIAMOND_CR_57_TAB(const double block[8]) {
  const double r = block[0] / 2.0;
  const double q = block[7];
  const double a = r * (1.0 - block[5]);
  for (int i = 0; i < kSamples; ++i) {
    const double t = i * kRoundedSixteenthPi;
    const double c = std::cos(t);
    const double s = std::sin(t);
    crown_[i] = Vector2d(q * r * c, r * s);
    pavilion_[i] = crown_[i];
    table_[i] = Vector2d(q * a * c, a * s);
    normal_[i] = Vector3d(c / q, s, 0.0);
  }
}

DIAMOND_MARQUIS_TAB::DIAMOND_MARQUIS_TAB(const double block[8]) {
  const double b0 = block[0];
  const double tableScale = 1.0 - block[5];
  const LensArc arc(b0, block[7]);
  for (int i = 0; i < kSamples / 2; ++i) {
    crown_[i] = arc.Point(i, b0);
    normal_[i] = arc.Normal(i);
    // The second half is the first turned by half a turn about the axis.
    crown_[i + 16] = -crown_[i];
    normal_[i + 16] = -normal_[i];
  }
  for (int i = 0; i < kSamples; ++i) {
    pavilion_[i] = crown_[i];
    table_[i] = tableScale * crown_[i];
  }
}

DIAMOND_PEAR_TAB::DIAMOND_PEAR_TAB(const double block[8]) {
  const double b0 = block[0];
  const double r = b0 / 2.0;
  const double tableScale = 1.0 - block[5];
  const LensArc arc(b0, block[7]);
  for (int i = 0; i <= 16; ++i) {
    if (i < 8) {
      crown_[i] = arc.Point(i, b0);
      normal_[i] = arc.Normal(i);
      table_[i] = tableScale * crown_[i];
    } else {
      const double t = i * kRoundedSixteenthPi;
      const double c = std::cos(t);
      const double s = std::sin(t);
      crown_[i] = Vector2d(r * c, r * s);
      normal_[i] = Vector3d(c, s, 0.0);
      table_[i] = Vector2d(tableScale * r * c, tableScale * r * s);
    }
  }
  // The lower half mirrors the upper one in the x axis.
  for (int i = 17; i < kSamples; ++i) {
    const int m = 32 - i;
    crown_[i] = Vector2d(crown_[m].x, -crown_[m].y);
    table_[i] = Vector2d(table_[m].x, -table_[m].y);
    normal_[i] = Vector3d(normal_[m].x, -normal_[m].y, normal_[m].z);
  }
  for (int i = 0; i < kSamples; ++i) pavilion_[i] = crown_[i];
}

}  // namespace gem
