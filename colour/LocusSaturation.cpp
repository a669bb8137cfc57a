/*
 * Measures saturation as a colour's distance from the white over the distance from the white to a
 * 37-point polygon in the same direction. The public functions project a colour into one of two
 * planes with the white at the origin; RelativeToBoundary turns its direction into a table index
 * and divides. BuiltOnce keeps one table per plane, filled by BuildBoundaryTable, and a table fits
 * only the plane it was built for.
 */
#include "colour/LocusSaturation.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace gem {

const int LocusHullIndices[37] = {0,  2,  4,  7,  8,  9,  10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                  25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 46, 53, 64};

const double LocusHullXyz[37][3] = {
    {0.1741, 0.005, 0.8209},  {0.1738, 0.0049, 0.8213}, {0.1733, 0.0048, 0.8219}, {0.1721, 0.0048, 0.8231},
    {0.1714, 0.0051, 0.8235}, {0.1703, 0.0058, 0.8239}, {0.1689, 0.0069, 0.8242}, {0.1669, 0.0086, 0.8245},
    {0.1566, 0.0177, 0.8257}, {0.151, 0.0227, 0.8263},  {0.144, 0.0297, 0.8263},  {0.1355, 0.0399, 0.8246},
    {0.1241, 0.0578, 0.8181}, {0.1096, 0.0868, 0.8036}, {0.0913, 0.1327, 0.776},  {0.0687, 0.2007, 0.7306},
    {0.0454, 0.295, 0.6596},  {0.0235, 0.4127, 0.5638}, {0.0082, 0.5384, 0.4534}, {0.0039, 0.6548, 0.3413},
    {0.0139, 0.7502, 0.2359}, {0.0389, 0.812, 0.1491},  {0.0743, 0.8338, 0.0919}, {0.1142, 0.8262, 0.0596},
    {0.1547, 0.8059, 0.0394}, {0.1929, 0.7816, 0.0255}, {0.2296, 0.7543, 0.0161}, {0.2658, 0.7243, 0.0099},
    {0.3016, 0.6923, 0.0061}, {0.3373, 0.6589, 0.0038}, {0.3731, 0.6245, 0.0024}, {0.4087, 0.5896, 0.0017},
    {0.4441, 0.5547, 0.0012}, {0.4788, 0.5202, 0.001},  {0.6658, 0.334, 0.0002},  {0.723, 0.277, 0},
    {0.7347, 0.2653, 0},
};

namespace {

using Table = std::array<double, kBoundaryTableSize>;

struct Point {
  double x, y;
};

// The boundary distances of a polygon given in the table's plane. The edge
// direction runs so that every edge normal (a, b) points outwards.
void BuildBoundaryTable(const Point (&points)[37], bool reverseSense, double out[]) {
  struct Edge {
    double a, b, c;
  };
  Edge edges[37];
  for (int j = 0; j < 37; ++j) {
    const Point& p = points[j];
    // Point 0 is joined to point 36, which closes the polygon.
    const Point& q = points[j == 0 ? 36 : j - 1];
    // The points run round the white in opposite senses in the two planes, hence the flag. With
    // the wrong sense the normals would point inwards and the distances would come out negative.
    Point d = reverseSense ? Point{q.x - p.x, q.y - p.y} : Point{p.x - q.x, p.y - q.y};
    const double length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length != 0.0) d = {d.x / length, d.y / length};
    // The white is the origin, so -c is its distance from the edge's line, positive for an outward
    // normal.
    edges[j] = {d.y, -d.x, -(p.x * d.y - p.y * d.x)};
  }
  for (int k = 0; k < kBoundaryTableSize; ++k) {
    const double theta = 2.0 * k * std::numbers::pi / kBoundaryTableSize;
    const double cosine = std::cos(theta), sine = std::sin(theta);
    double nearest = 1e100;
    for (const Edge& e : edges) {
      const double facing = e.a * cosine + e.b * sine;
      if (facing > 0.0) nearest = std::fmin(nearest, -e.c / facing);
    }
    out[k] = nearest;
  }
}

// Each table is built on its first use; the static's initialisation makes
// a second thread asking at the same moment wait for it.
template <void (*Build)(double*)>
const Table& BuiltOnce() {
  static const Table table = [] {
    Table t;
    Build(t.data());
    return t;
  }();
  return table;
}

// r over the boundary distance in the direction (dx, dy). A direction that
// is not a number (from a colour that is not one) has no table entry.
double RelativeToBoundary(double dx, double dy, const Table& table) {
  // The factor is 1800 / pi, radians to tenths of a degree; adding 0.5 before the floor rounds to
  // the nearest entry.
  const double angle = std::atan2(dy, dx) * 572.9577951308232 + 0.5;
  if (!std::isfinite(angle)) return std::numeric_limits<double>::quiet_NaN();
  int i = static_cast<int>(std::floor(angle));
  // atan2 returns negative angles for the lower half-plane: -90 degrees gives floor(-899.5) =
  // -900, which becomes entry 2700.
  if (i < 0) {
    i += kBoundaryTableSize;
  } else if (i >= kBoundaryTableSize) {
    i = 0;
  }
  return std::sqrt(dx * dx + dy * dy) / table[i];
}

}  // namespace

void BuildChromaticityBoundaryTable(double out[kBoundaryTableSize]) {
  Point points[37];
  for (int j = 0; j < 37; ++j) points[j] = {LocusHullXyz[j][0] - 1.0 / 3.0, LocusHullXyz[j][1] - 1.0 / 3.0};
  BuildBoundaryTable(points, true, out);
}

void BuildXyzRatioBoundaryTable(double out[kBoundaryTableSize]) {
  Point points[37];
  for (int j = 0; j < 37; ++j) {
    const double* c = LocusHullXyz[j];
    // The smallest Y in the table is 0.0048, so the division is always defined.
    points[j] = {c[0] / c[1] - 1.0, c[2] / c[1] - 1.0};
  }
  BuildBoundaryTable(points, false, out);
}

double ChromaticitySaturation(double x, double y, double z) {
  const double s = x + y + z;
  // A zero sum has no chromaticity; it counts as unsaturated instead of dividing by zero.
  if (s == 0.0) return 0.0;
  return RelativeToBoundary(x / s - 1.0 / 3.0, y / s - 1.0 / 3.0, BuiltOnce<BuildChromaticityBoundaryTable>());
}

double XyzRatioSaturation(double x, double y, double z) {
  if (y == 0.0) return 0.0;
  return RelativeToBoundary(x / y - 1.0, z / y - 1.0, BuiltOnce<BuildXyzRatioBoundaryTable>());
}

double CieRgbSaturation(double r, double g, double b) {
  // Each row of coefficients sums to 1, so equal r, g and b give X = Y = Z, the white, and a
  // saturation of 0 up to rounding.
  return XyzRatioSaturation(0.49 * r + 0.31 * g + 0.2 * b, 0.177 * r + 0.81237 * g + 0.01063 * b,
                            0.00002 * r + 0.01002 * g + 0.98996 * b);
}

}  // namespace gem
