// The internal path through stones that are not convex, against a walk over
// every facet: each segment has a positive length, ends on a facet that holds
// its end point, and passes no facet that holds a point of the segment
// nearer along the ray. Random rays from inside facets of the Heart (its
// notch), of a bumpy stone of triangles and of an L-shaped prism, each
// followed for many mirror steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cuts/Heart.h"
#include "geometry/FacetRing.h"
#include "optics/FacetBounds.h"
#include "optics/InternalPath.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/OpticsFixtures.h"

namespace {

using namespace gem;
using optics_test::kDegree;
using optics_test::PlacedStone;

// Mirror steps followed on each ray: the paths of the picture run to 400.
constexpr int kSegments = 400;
// Rounding allowed, as a fraction of the stone's size: a facet passed
// nearer by more than this, holding the point by more than this, is a
// fault; so is an end point farther than this outside its facet.
constexpr double kRounding = 1e-9;

Vec3 Unit(Vec3 v) { return v.SetLength(1.0); }

// How far q lies outside the facet's edges (negative: inside by that much).
double Outside(const Plane3* block, const Vec3& q) {
  double most = -HUGE_VAL;
  for (const Plane3* edge = block + 1; !IsFacetBoundsEnd(*edge); ++edge)
    most = std::max(most, Dot(edge->normal, q) + edge->offset);
  return most;
}

// The nearest facet other than `current` that the ray from p along d runs
// towards and that holds, by more than the tolerance, the point where the
// ray meets its plane ahead of p by more than the tolerance; -1 for none.
int NearestClearlyHolding(const FacetBounds& bounds, int current, const Vec3& p, const Vec3& d, double tolerance,
                          double& along) {
  int nearest = -1;
  along = HUGE_VAL;
  for (std::uint32_t f = 0; f < bounds.FacetCount(); ++f) {
    if (static_cast<int>(f) == current) continue;
    const Plane3& plane = bounds.FacetPlane(f);
    const double c = Dot(plane.normal, d);
    if (!(c > 0.0)) continue;
    const double t = -(Dot(plane.normal, p) + plane.offset) / c;
    if (t > tolerance && t < along && Outside(bounds.Facet(f), p + t * d) < -tolerance) {
      along = t;
      nearest = static_cast<int>(f);
    }
  }
  return nearest;
}

// A point well inside a facet (a random point of a triangle of its fan,
// drawn towards the facet's centre) and a direction into the stone there.
class InsideRays {
public:
  InsideRays(const StoneMesh& mesh, std::uint64_t seed) : mesh_(mesh), rng_(seed) {}

  void Next(int& facet, Vec3& p, Vec3& d) {
    facet = static_cast<int>(Pick(mesh_.facetCount));
    const std::uint32_t* ring = mesh_.facets[facet].ring;
    const int corners = FacetRingLength(ring) - 1;
    Vec3 centre{0.0, 0.0, 0.0};
    for (int k = 0; k < corners; ++k) centre = centre + mesh_.vertices[ring[k]];
    centre = centre / static_cast<double>(corners);
    const int k = static_cast<int>(Pick(static_cast<std::uint32_t>(corners)));
    const Vec3& a = mesh_.vertices[ring[k]];
    const Vec3& b = mesh_.vertices[ring[(k + 1) % corners]];
    const double s = Uniform(), t = Uniform() * (1.0 - s);
    p = centre + 0.9 * (s * (a - centre) + t * (b - centre));
    const Vec3& n = mesh_.facets[facet].plane.normal;
    do {
      d = Vec3{Normal(), Normal(), Normal()};
    } while (LengthSquared(d) < 1e-12 || Dot(d, n) > -1e-3 * std::sqrt(LengthSquared(d)));
    d = Unit(d);
  }

private:
  std::uint32_t Pick(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng_); }
  double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
  double Normal() { return std::normal_distribution<double>()(rng_); }

  const StoneMesh& mesh_;
  std::mt19937_64 rng_;
};

// Follows `rays` paths and returns the first faults found (empty: none);
// `segments` counts the segments checked.
std::vector<std::string> PathFaults(const PlacedStone& stone, int rays, std::uint64_t seed, int& segments) {
  const FacetBounds& bounds = stone.bounds;
  const double tolerance = kRounding * stone.mesh.LargestCoordinate();
  std::vector<Vec3> directions(kSegments);
  std::vector<double> lengths(kSegments);
  std::vector<int> facets(kSegments);
  std::vector<std::string> faults;
  InsideRays maker(stone.mesh, seed);
  segments = 0;
  for (int r = 0; r < rays && faults.size() < 5; ++r) {
    int current = -1;
    Vec3 p{}, d{};
    maker.Next(current, p, d);
    const int count =
        TraceInternalPath(current, bounds, p, d, kSegments, directions.data(), lengths.data(), facets.data());
    for (int k = 0; k < count; ++k, ++segments) {
      std::ostringstream fault;
      double along = 0.0;
      const int nearest = NearestClearlyHolding(bounds, current, p, directions[k], tolerance, along);
      const Vec3 end = p + lengths[k] * directions[k];
      const Plane3* block = bounds.Facet(static_cast<std::uint32_t>(facets[k]));
      if (!(lengths[k] > 0.0)) fault << "a length of " << lengths[k];
      else if (std::fabs(Dot(block[0].normal, end) + block[0].offset) > tolerance ||
               Outside(block, end) > tolerance)
        fault << "an end point off facet " << facets[k];
      else if (nearest >= 0 && along < lengths[k] - tolerance)
        fault << "facet " << facets[k] << " at " << lengths[k] << " past facet " << nearest << " at " << along;
      if (!fault.str().empty()) {
        faults.push_back("ray " + std::to_string(r) + " segment " + std::to_string(k) + ": " + fault.str());
        break;
      }
      p = end;
      current = facets[k];
    }
  }
  return faults;
}

// The L-shaped prism with each of its L-shaped ends cut along a diagonal
// into two convex quadrilaterals: facet bounds hold a point where every
// edge plane of its facet does, which covers only the corner square of an
// L. (The snapshot cuts such a face so itself; NonConvexFacetTest.)
ucw::Mesh LPrismOfConvexFacets() {
  ucw::Mesh mesh = ucw::LPrismMesh();
  mesh.loops[0] = {3, 2, 1, 0, 3};
  mesh.loops[1] = {6, 7, 8, 9, 6};
  mesh.loops.push_back({5, 4, 3, 0, 5});
  mesh.loops.push_back({6, 9, 10, 11, 6});
  return mesh;
}

struct ConcaveCase {
  std::string name;
  POLYHEDRON polyhedron;
};

std::vector<ConcaveCase> ConcaveStones() {
  // The default constructor gives a parameter holder without facets.
  HEART heart(HEART::kDefaultBlock);
  heart.Recalculate();
  std::vector<ConcaveCase> cases;
  cases.push_back({"heart", heart});
  cases.push_back({"bumpy", MeshToPolyhedron(BumpyStoneMesh(9, 11))});
  cases.push_back({"L prism", MeshToPolyhedron(LPrismOfConvexFacets())});
  return cases;
}

TEST(ConcavePath, EverySegmentEndsOnTheNearestFacetThatHoldsItsPoint) {
  const Quat tilt = Quat::FromAxisAngle(Vec3{1.0, 0.3, 0.0}, 35.0 * kDegree);
  const Frame placements[] = {Frame(), Frame(tilt, Vec3{4.0, -2.5, 0.7}, 2.5)};
  std::uint64_t seed = 7;
  for (const ConcaveCase& stone : ConcaveStones()) {
    ASSERT_FALSE(USERDIAMOND::IsClosedConvexPolyhedron(&stone.polyhedron)) << stone.name;
    for (const Frame& placement : placements) {
      SCOPED_TRACE(stone.name + " placed at x = " + std::to_string(placement.translation.x));
      int segments = 0;
      for (const std::string& fault : PathFaults(PlacedStone(stone.polyhedron, placement), 300, seed++, segments))
        ADD_FAILURE() << fault;
      EXPECT_GT(segments, 3000);
    }
  }
}

}  // namespace
