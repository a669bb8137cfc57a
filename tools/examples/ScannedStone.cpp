#include "ScannedStone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "cuts/ParameterVocabulary.h"
#include "cuts/UserDiamond.h"
#include "geometry/Body.h"
#include "geometry/Polyhedron.h"

namespace gem::examples {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kPercent = 100.0;

// What the scan does to the brilliant.
constexpr int kGirdleFacets = 240;
constexpr double kLargestTilt = 0.3 * kDegree;  // of a facet's inclination and of its azimuth
constexpr double kLargestShift = 0.004;         // of a facet's plane along its normal, mm
constexpr double kOutOfRound = 0.003;           // the girdle's radius rises and falls by this share
constexpr double kGirdleRoughness = 0.0005;     // and by up to this much from facet to facet, mm
constexpr std::uint32_t kScanSeed = 1907;

// How the brilliant's facets are told apart: a facet within this of
// vertical is the girdle's, one within this of horizontal the table or the
// culet; the crown's other facets are, by rising inclination, the stars,
// the bezels and the upper halves, the pavilion's the mains and the lower
// halves.
constexpr double kGirdleBand = 10.0 * kDegree;
constexpr double kHorizontalBand = 5.0 * kDegree;
// A culet narrower than this (mm) is a point.
constexpr double kSmallestCulet = 0.01;
constexpr int kOctants = 8;
constexpr int kHalves = 16;

// A vertex lies on a facet's plane within this (mm).
constexpr double kOnPlane = 1e-7;
// The top view's widths are taken in this many directions, half a degree
// apart, as the user cut measures its own diameter.
constexpr int kWidthDirections = 360;

enum class Kind { kTable, kStar, kBezel, kUpperHalf, kGirdle, kLowerHalf, kMain, kCulet };

struct FacetPlane {
  Kind kind;
  Vector3d normal;  // outward, unit
  double offset;    // normal . p + offset <= 0 inside
};

double Inclination(const Vector3d& n) { return std::acos(std::min(1.0, std::fabs(n.z))); }
double Azimuth(const Vector3d& n) { return std::atan2(n.y, n.x); }
Vector3d FromAngles(double inclination, double azimuth, double zSign) {
  return {std::sin(inclination) * std::cos(azimuth), std::sin(inclination) * std::sin(azimuth),
          zSign * std::cos(inclination)};
}

// Uniform in -1 .. 1, the same on every machine (the engine's sequence is
// fixed by the language; the distributions' are not).
class Jitter {
public:
  double Next() { return static_cast<double>(engine_()) / static_cast<double>(std::mt19937::max()) * 2.0 - 1.0; }

private:
  std::mt19937 engine_{kScanSeed};
};

// The largest distance of two corners of the facet.
double FacetWidth(const POLYHEDRON& stone, int f) {
  const std::uint16_t* loop = stone.facets[f].loop;
  const int corners = FacetLoopLength(loop) - 1;
  double width = 0.0;
  for (int i = 0; i < corners; ++i)
    for (int j = 0; j < i; ++j)
      width = std::max(width, (stone.vertices[loop[i]] - stone.vertices[loop[j]]).Length());
  return width;
}

// Gives the zone's sloping facets their kinds by rising inclination, so
// many of each in turn; false when the zone has another number of facets.
bool RankByInclination(std::vector<FacetPlane>& zone, std::initializer_list<std::pair<std::size_t, Kind>> kinds) {
  std::size_t total = 0;
  for (const auto& kind : kinds) total += kind.first;
  if (zone.size() != total) return false;
  std::sort(zone.begin(), zone.end(), [](const FacetPlane& a, const FacetPlane& b) {
    return Inclination(a.normal) < Inclination(b.normal);
  });
  auto next = zone.begin();
  for (const auto& [count, kind] : kinds)
    for (std::size_t i = 0; i < count; ++i) (next++)->kind = kind;
  return true;
}

// The brilliant's facets by kind, the crown toward -z; none when the cut
// is not a brilliant laid out as its kinds have them.
std::optional<std::vector<FacetPlane>> BrilliantFacets(const DIAMOND& brilliant) {
  std::vector<FacetPlane> facets, crown, pavilion;
  for (int f = 0; f < brilliant.facetCount; ++f) {
    const Plane& plane = brilliant.facets[f].plane;
    const double inclination = Inclination(plane.normal);
    const bool upper = plane.normal.z < 0.0;
    if (inclination > std::numbers::pi / 2 - kGirdleBand) {
      facets.push_back({Kind::kGirdle, plane.normal, plane.offset});
    } else if (inclination >= kHorizontalBand) {
      (upper ? crown : pavilion).push_back({Kind::kGirdle, plane.normal, plane.offset});
    } else if (upper || FacetWidth(brilliant, f) > kSmallestCulet) {
      // A culet polished to a point has no facet to scan.
      facets.push_back({upper ? Kind::kTable : Kind::kCulet, plane.normal, plane.offset});
    }
  }
  const bool oneTable =
      std::count_if(facets.begin(), facets.end(), [](const FacetPlane& p) { return p.kind == Kind::kTable; }) == 1;
  if (!oneTable ||
      !RankByInclination(crown,
                         {{kOctants, Kind::kStar}, {kOctants, Kind::kBezel}, {kHalves, Kind::kUpperHalf}}) ||
      !RankByInclination(pavilion, {{kOctants, Kind::kMain}, {kHalves, Kind::kLowerHalf}}))
    return std::nullopt;
  facets.insert(facets.end(), crown.begin(), crown.end());
  facets.insert(facets.end(), pavilion.begin(), pavilion.end());
  return facets;
}

// The scanned planes: every facet but the girdle's tilted, turned and
// shifted by the jitter (the table and the culet only tilted a little, so
// that the small culet stays), then the girdle as narrow vertical facets.
std::vector<FacetPlane> ScannedPlanes(const std::vector<FacetPlane>& brilliant) {
  Jitter jitter;
  std::vector<FacetPlane> scanned;
  double girdleRadius = 0.0;
  int girdleFacets = 0;
  for (const FacetPlane& facet : brilliant) {
    if (facet.kind == Kind::kGirdle) {
      girdleRadius -= facet.offset;
      ++girdleFacets;
      continue;
    }
    const double zSign = facet.normal.z < 0.0 ? -1.0 : 1.0;
    FacetPlane moved = facet;
    if (facet.kind == Kind::kTable || facet.kind == Kind::kCulet) {
      const double tilt = std::fabs(jitter.Next()) * kLargestTilt / 3.0;
      moved.normal = FromAngles(tilt, std::numbers::pi * jitter.Next(), zSign);
    } else {
      const double inclination = Inclination(facet.normal) + kLargestTilt * jitter.Next();
      moved.normal = FromAngles(inclination, Azimuth(facet.normal) + kLargestTilt * jitter.Next(), zSign);
      moved.offset += kLargestShift * jitter.Next();
    }
    scanned.push_back(moved);
  }
  girdleRadius /= std::max(girdleFacets, 1);
  for (int k = 0; k < kGirdleFacets; ++k) {
    const double azimuth = 2.0 * std::numbers::pi * (k + 0.5) / kGirdleFacets;
    const double radius =
        girdleRadius * (1.0 + kOutOfRound * std::cos(2.0 * azimuth - 0.7)) + kGirdleRoughness * jitter.Next();
    scanned.push_back({Kind::kGirdle, {std::cos(azimuth), std::sin(azimuth), 0.0}, -radius});
  }
  return scanned;
}

std::unique_ptr<POLYHEDRON> CutOut(const std::vector<FacetPlane>& planes) {
  constexpr double kBoundingCube = 1000.0;
  Body body;
  body.MakeCube(kBoundingCube);
  for (std::size_t i = 0; i < planes.size(); ++i) {
    const FacetPlane& p = planes[i];
    const double plane[4] = {p.normal.x, p.normal.y, p.normal.z, p.offset};
    body.CutByPlane(plane, static_cast<std::uint32_t>(i));
  }
  std::unique_ptr<POLYHEDRON> stone(BodyToPolyhedron(body));
  if (stone) stone->ComputePlanes();
  return stone;
}

// The measures of the scanned stone, taken from its planes and from the
// facet model they cut out.
class Measures {
public:
  Measures(const std::vector<FacetPlane>& planes, const POLYHEDRON& stone) : planes_(planes), stone_(stone) {}

  // The z the stone spans on the vertical line through (x, y): the crown's
  // surface first, the pavilion's second.
  std::pair<double, double> Span(double x, double y) const {
    double low = -std::numeric_limits<double>::infinity(), high = std::numeric_limits<double>::infinity();
    for (const FacetPlane& p : planes_) {
      if (p.kind == Kind::kGirdle) continue;
      const double bound = -(p.offset + p.normal.x * x + p.normal.y * y) / p.normal.z;
      if (p.normal.z > 0.0) {
        high = std::min(high, bound);
      } else {
        low = std::max(low, bound);
      }
    }
    return {low, high};
  }

  // How far the girdle lies from the axis in the direction of the azimuth.
  double GirdleRadius(double azimuth) const {
    double radius = std::numeric_limits<double>::infinity();
    for (const FacetPlane& p : planes_) {
      const double towards = p.normal.x * std::cos(azimuth) + p.normal.y * std::sin(azimuth);
      if (p.kind == Kind::kGirdle && towards > 0.0) radius = std::min(radius, -p.offset / towards);
    }
    return radius;
  }

  // The crown's and the pavilion's surface at the girdle's edge there.
  std::pair<double, double> AtGirdle(double azimuth) const {
    constexpr double kJustInside = 1.0 - 1e-6;
    const double r = GirdleRadius(azimuth) * kJustInside;
    return Span(r * std::cos(azimuth), r * std::sin(azimuth));
  }

  // The width of the table and of the culet through the middle of the
  // stone in the direction of the azimuth.
  double TableDiameter(double azimuth) const { return AcrossFacet(Span(0.0, 0.0).first, azimuth, -1.0); }
  double CuletDiameter(double azimuth) const { return AcrossFacet(Span(0.0, 0.0).second, azimuth, 1.0); }

  std::vector<Vector3d> VerticesOn(const FacetPlane& p) const {
    std::vector<Vector3d> on;
    for (int v = 0; v < stone_.vertexCount; ++v)
      if (std::fabs(Dot(p.normal, stone_.vertices[v]) + p.offset) < kOnPlane) on.push_back(stone_.vertices[v]);
    return on;
  }

  std::vector<Vector3d> Vertices() const { return {stone_.vertices, stone_.vertices + stone_.vertexCount}; }

  std::vector<const FacetPlane*> OfKind(Kind kind) const {
    std::vector<const FacetPlane*> found;
    for (const FacetPlane& p : planes_)
      if (p.kind == kind) found.push_back(&p);
    return found;
  }

private:
  // How far the stone reaches at height z, from the axis along the azimuth
  // and the other way: the facets of the zone (zSign: -1 the crown, +1 the
  // pavilion) that are not horizontal bound it.
  double AcrossFacet(double z, double azimuth, double zSign) const {
    double across = 0.0;
    for (double direction : {azimuth, azimuth + std::numbers::pi}) {
      double reach = std::numeric_limits<double>::infinity();
      for (const FacetPlane& p : planes_) {
        const double towards = p.normal.x * std::cos(direction) + p.normal.y * std::sin(direction);
        if (p.normal.z * zSign <= 0.0 || Inclination(p.normal) < kHorizontalBand || towards <= 0.0) continue;
        reach = std::min(reach, -(p.offset + p.normal.z * z) / towards);
      }
      across += reach;
    }
    return across;
  }

  const std::vector<FacetPlane>& planes_;
  const POLYHEDRON& stone_;
};

// The top view's widths of the points.
std::vector<double> Widths(const std::vector<Vector3d>& points) {
  std::vector<double> widths;
  for (int k = 0; k < kWidthDirections; ++k) {
    const double a = k * std::numbers::pi / kWidthDirections;
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const Vector3d& p : points) {
      const double along = p.x * std::cos(a) + p.y * std::sin(a);
      low = std::min(low, along);
      high = std::max(high, along);
    }
    widths.push_back(points.empty() ? 0.0 : high - low);
  }
  return widths;
}

double Mean(const std::vector<double>& values) {
  double sum = 0.0;
  for (double v : values) sum += v;
  return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

double Radius(const Vector3d& p) { return std::hypot(p.x, p.y); }
double AzimuthOf(const Vector3d& p) { return std::atan2(p.y, p.x); }

// The quantity with the smallest and the largest value measured: the
// value under its key, the extremes under theirs.
void PutRange(MeasuredValues& out, int key, const std::vector<double>& values) {
  namespace M = MeasuredParameterId;
  out[key] = Mean(values);
  out[M::MinimumOf(key)] = *std::min_element(values.begin(), values.end());
  out[M::MaximumOf(key)] = *std::max_element(values.begin(), values.end());
}

// Degrees from the horizontal of each facet of the kind.
std::vector<double> Angles(const Measures& m, Kind kind) {
  std::vector<double> angles;
  for (const FacetPlane* p : m.OfKind(kind)) angles.push_back(Inclination(p->normal) / kDegree);
  return angles;
}

// The length of each star from the table's edge toward the girdle, as a
// share of the crown's width there; and the same of the upper halves from
// their inner corner (a star's tip) out to the girdle.
void PutStarAndUpperLengths(MeasuredValues& out, const Measures& m) {
  namespace M = MeasuredParameterId;
  struct Star {
    Vector3d tip;
    double tableEdge;
  };
  std::vector<Star> stars;
  std::vector<double> starLengths, upperLengths;
  for (const FacetPlane* p : m.OfKind(Kind::kStar)) {
    std::vector<Vector3d> corners = m.VerticesOn(*p);
    if (corners.size() < 3) continue;
    std::sort(corners.begin(), corners.end(),
              [](const Vector3d& a, const Vector3d& b) { return Radius(a) < Radius(b); });
    const Star star{corners.back(), Radius((corners[0] + corners[1]) * 0.5)};
    const double girdle = m.GirdleRadius(AzimuthOf(star.tip));
    starLengths.push_back(kPercent * (Radius(star.tip) - star.tableEdge) / (girdle - star.tableEdge));
    stars.push_back(star);
  }
  for (const FacetPlane* p : m.OfKind(Kind::kUpperHalf)) {
    const std::vector<Vector3d> corners = m.VerticesOn(*p);
    if (corners.empty() || stars.empty()) continue;
    const Vector3d inner =
        *std::min_element(corners.begin(), corners.end(),
                          [](const Vector3d& a, const Vector3d& b) { return Radius(a) < Radius(b); });
    const Star& star = *std::min_element(stars.begin(), stars.end(), [&](const Star& a, const Star& b) {
      return (a.tip - inner).Length() < (b.tip - inner).Length();
    });
    const double girdle = m.GirdleRadius(AzimuthOf(inner));
    upperLengths.push_back(kPercent * (girdle - Radius(inner)) / (girdle - star.tableEdge));
  }
  if (!starLengths.empty()) PutRange(out, M::kStar, starLengths);
  if (!upperLengths.empty()) PutRange(out, M::kUpper, upperLengths);
}

// Heights along the girdle as shares of the mean diameter: the crown's at
// the bezels, the pavilion's at the mains, and the girdle's thickness at
// the bezels, at the bones half-way between two bezels (where two upper
// halves meet the girdle, as thick as at a bezel) and in the valleys
// half-way between a bezel and a bone (the thin parts between).
void PutHeights(MeasuredValues& out, const Measures& m, double diameter) {
  namespace M = MeasuredParameterId;
  const double table = m.Span(0.0, 0.0).first, culet = m.Span(0.0, 0.0).second;
  std::vector<double> crown, pavilion, bezels, bones, valleys;
  const auto thickness = [&](double azimuth) {
    const auto [top, bottom] = m.AtGirdle(azimuth);
    return kPercent * (bottom - top) / diameter;
  };
  const double octant = 2.0 * std::numbers::pi / kOctants;
  for (const FacetPlane* p : m.OfKind(Kind::kBezel)) {
    const double azimuth = Azimuth(p->normal);
    crown.push_back(kPercent * (m.AtGirdle(azimuth).first - table) / diameter);
    bezels.push_back(thickness(azimuth));
    bones.push_back(thickness(azimuth + octant / 2));
    valleys.push_back(thickness(azimuth + octant / 4));
    valleys.push_back(thickness(azimuth - octant / 4));
  }
  for (const FacetPlane* p : m.OfKind(Kind::kMain))
    pavilion.push_back(kPercent * (culet - m.AtGirdle(Azimuth(p->normal)).second) / diameter);
  PutRange(out, M::kCrownHeight, crown);
  PutRange(out, M::kPavilionDepth, pavilion);
  PutRange(out, M::kGirdleAtBezels, bezels);
  PutRange(out, M::kGirdleAtBones, bones);
  PutRange(out, M::kGirdleAtValleys, valleys);
}

// How far each pavilion main is turned from the bezel above it, degrees.
std::vector<double> Twists(const Measures& m) {
  std::vector<double> twists;
  const std::vector<const FacetPlane*> bezels = m.OfKind(Kind::kBezel);
  for (const FacetPlane* main : m.OfKind(Kind::kMain)) {
    double nearest = std::numbers::pi;
    for (const FacetPlane* bezel : bezels) {
      const double turn = std::remainder(Azimuth(main->normal) - Azimuth(bezel->normal), 2.0 * std::numbers::pi);
      if (std::fabs(turn) < std::fabs(nearest)) nearest = turn;
    }
    twists.push_back(nearest / kDegree);
  }
  return twists;
}

MeasuredValues Measure(const Measures& m) {
  namespace M = MeasuredParameterId;
  MeasuredValues out;
  const std::vector<Vector3d> vertices = m.Vertices();
  const std::vector<double> widths = Widths(vertices);
  const double diameter = Mean(widths);
  out[M::kMeanDiameter] = diameter;
  out[M::kMinimumDiameter] = *std::min_element(widths.begin(), widths.end());
  out[M::kMaximumDiameter] = *std::max_element(widths.begin(), widths.end());
  const auto [lowest, highest] = std::minmax_element(
      vertices.begin(), vertices.end(), [](const Vector3d& a, const Vector3d& b) { return a.z < b.z; });
  const double height = highest->z - lowest->z;
  out[M::kTotalHeight] = height;
  out[M::kTotalHeightPercent] = kPercent * height / diameter;

  PutRange(out, M::kCrownAngle, Angles(m, Kind::kBezel));
  PutRange(out, M::kPavilionAngle, Angles(m, Kind::kMain));
  PutRange(out, M::kStarAngle, Angles(m, Kind::kStar));
  PutRange(out, M::kUpperAngle, Angles(m, Kind::kUpperHalf));
  PutRange(out, M::kHalvesAngle, Angles(m, Kind::kLowerHalf));
  PutHeights(out, m, diameter);
  PutStarAndUpperLengths(out, m);
  PutRange(out, M::kTwist, Twists(m));

  // The table's and the culet's diameters from corner to corner, through
  // the middle toward each bezel, as shares of the mean diameter (a culet
  // polished to a point measures 0).
  std::vector<double> tables, culets;
  for (const FacetPlane* bezel : m.OfKind(Kind::kBezel)) {
    const double azimuth = Azimuth(bezel->normal);
    tables.push_back(kPercent * m.TableDiameter(azimuth) / diameter);
    culets.push_back(m.OfKind(Kind::kCulet).empty() ? 0.0 : kPercent * m.CuletDiameter(azimuth) / diameter);
  }
  PutRange(out, M::kTable, tables);
  PutRange(out, M::kCulet, culets);
  return out;
}

}  // namespace

std::optional<ScannedStone> ScanOfBrilliant(const DIAMOND& brilliant) {
  const std::optional<std::vector<FacetPlane>> facets = BrilliantFacets(brilliant);
  if (!facets) return std::nullopt;
  const std::vector<FacetPlane> planes = ScannedPlanes(*facets);
  const std::unique_ptr<POLYHEDRON> stone = CutOut(planes);
  if (!stone || stone->facetCount != static_cast<int>(planes.size())) return std::nullopt;
  auto cut = std::make_unique<USERDIAMOND>();
  if (!cut->SetPolyhedron(stone.get(), true) || cut->facetCount != stone->facetCount) return std::nullopt;
  return ScannedStone{std::move(cut), Measure(Measures(planes, *stone))};
}

}  // namespace gem::examples
