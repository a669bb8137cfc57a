// Which blocks the round brilliant accepts: ranges of the proportions, the
// stars and tips inside the outline, the halves in order.

#include "cuts/Brilliant.h"

#include "cuts/BrilliantLayout.h"
#include "cuts/BuildCheck.h"
#include "cuts/RoundFormulas.h"
#include "geometry/CutConstructions.h"
#include "geometry/Line2d.h"

#include <cmath>

namespace gem {

using namespace brilliant_layout;

namespace {

// Both limits are allowed; NaN fails.
bool InRange(double x, double low, double high) { return x >= low && x <= high; }

}  // namespace

// Works in units of the major half-axis, so the culet offset, a fraction of the diameter, is
// doubled. Neighbouring tangents of the outline meet in the corners from which star radius and
// tips are measured.
bool BRILLIANT::StarsAndTipsInsideOutline() const {
  const BrilliantBlock& b = block_;
  auto point = [&](double t, Vector2d* p) { return SuperellipsePoint(&p->x, &p->y, t, 1.0, -b.q, b.e) == 1; };
  auto tangent = [&](double t, Line2d* line) {
    Vector2d p, before, after;
    if (!point(t, &p) || !point(t - kRoundedThirtySecondPi, &before) || !point(t + kRoundedThirtySecondPi, &after))
      return false;
    *line = TangentAt(p, before, after);
    return true;
  };
  const double star = StarRadius(b);
  const Vector2d offset = 2.0 * b.o * Vector2d(std::cos(b.phi), std::sin(b.phi));
  double t = 0.0;
  Line2d previous;
  if (!tangent(t, &previous)) return false;
  for (int k = 1; k <= 8; ++k) {
    t += kRoundedQuarterPi;
    Line2d current;
    Vector2d outline;
    if (!tangent(t, &current) || !point(t + kRoundedEighthPi, &outline)) return false;
    const Vector2d corner = Intersect(previous, current);
    // The tip lies on the line from the shifted culet centre to the corner; h = 0.8 leaves it 0.2
    // of the way out.
    const Vector2d tip = offset + (1.0 - b.h) * (corner - offset);
    // Written as negated comparisons so that touching the outline and NaN are both refused.
    if (!(outline.Length() > star * corner.Length()) || !(outline.Length() > tip.Length())) return false;
    previous = current;
  }
  return true;
}

// Around the stone the normals' azimuths may stay equal or fall, never rise. The sixteen halves
// give fifteen compared pairs; the pair closing the circle is left out, since the azimuth has to
// jump back up somewhere.
bool BRILLIANT::HalvesInOrder(const Vector3d* v) const {
  // The lower halves compare in degrees, converted as x * 180 / pi (not by
  // one factor 180 / pi), so that ties round as they always have.
  const auto degrees = [](double radians) { return radians * 180.0 / kRoundedPi; };
  for (int m = 0; m < 15; ++m) {
    const double next = degrees(FacetNormalAzimuth(v[H((m + 1) / 2)], v[L(4 * m + 8)], v[L(4 * m + 4)]));
    const double here = degrees(FacetNormalAzimuth(v[H(m / 2)], v[L(4 * m + 4)], v[L(4 * m)]));
    if (next > here) return false;
  }
  // The ring vertices are passed in the opposite order to the lower halves', because the stars lie
  // on the other side of the girdle.
  for (int m = 0; m < 15; ++m) {
    const double next = FacetNormalAzimuth(v[S((m + 1) / 2)], v[U(4 * m + 4)], v[U(4 * m + 8)]);
    const double here = FacetNormalAzimuth(v[S(m / 2)], v[U(4 * m)], v[U(4 * m + 4)]);
    if (next > here) return false;
  }
  return true;
}

// Runs from cheap to costly, and the later steps count on the ranges tested first. The limit on h
// keeps the tips short of the culet: c = 0.02 allows h up to just under 0.98. The offset o has no
// upper limit here; the tip test stops one that is too large.
bool BRILLIANT::IsCorrect() const {
  const BrilliantBlock& b = block_;
  const bool blockInRange = InRange(b.u, -0.25, 0.45) && b.c >= 1e-6 && b.t >= 1e-6 && b.q >= 1e-6 && b.h >= 0.1 &&
                            b.h <= 1.0 - b.c - 1e-6 && b.w > 0.0 && b.w < 1.0 && b.A > kRoundedTenDegrees &&
                            b.A < kRoundedSeventyDegrees && b.P > kRoundedTenDegrees &&
                            b.P < kRoundedSeventyDegrees && InRange(b.e, -0.995, 0.995) && b.o >= 0.0 &&
                            b.tauL >= 0.0 && b.tauU >= 0.0 && DIAMOND::IsCorrect();
  if (!blockInRange) return false;
  if (!(StarRadius(b) >= b.w)) return false;
  if (!StarsAndTipsInsideOutline()) return false;

  // A trial build in a local array, so the test leaves the cut's own vertices alone.
  std::array<Vector3d, kVertexCount> scratch{};
  if (!PlaceVertices(b, scratch.data())) return false;
  // The crown lies toward -z, so the upper ring may not have the larger z. Equal heights pass.
  for (int k = 0; k < 8; ++k)
    if (!(scratch[U(8 * k + 4)].z <= scratch[L(8 * k + 4)].z)) return false;
  return HalvesInOrder(scratch.data());
}

}  // namespace gem
