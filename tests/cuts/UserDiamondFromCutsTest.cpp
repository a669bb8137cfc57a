// A user cut made from the facet model of each parametric cut rebuilds into
// the same solid: the same volume and the same facet planes, seen through
// the centring (a translation) and possibly the half-turn that puts the
// table toward -z.

#include "cuts/UserDiamond.h"

#include "cuts/Cr57.h"
#include "cuts/Flanders.h"
#include "cuts/Happy8.h"
#include "cuts/Heart.h"
#include "cuts/Marquis.h"
#include "cuts/Oval.h"
#include "cuts/Pear.h"
#include "cuts/Radiant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

struct Box {
  Vector3d lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
  void Add(const Vector3d& p) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  }
  Vector3d Centre() const { return (lo + hi) * 0.5; }
};

Box BoundsOf(const POLYHEDRON& p) {
  Box b;
  for (int i = 0; i < p.vertexCount; ++i) b.Add(p.vertices[i]);
  return b;
}

// The half-turn about x, or nothing.
Vector3d Turn(const Vector3d& v, bool turned) { return turned ? Vector3d(v.x, -v.y, -v.z) : v; }

std::vector<Plane> FacetPlanesOf(const POLYHEDRON& p) {
  std::vector<Plane> planes;
  for (int f = 0; f < p.facetCount; ++f)
    if (std::isfinite(p.facets[f].plane.normal.x)) planes.push_back(p.facets[f].plane);
  return planes;
}

bool Contains(const std::vector<Plane>& planes, const Plane& q, double tol) {
  for (const Plane& p : planes)
    if (Length(p.normal - q.normal) < tol && std::fabs(p.offset - q.offset) < tol) return true;
  return false;
}

// Every plane of one set is in the other, after mapping the original
// through p' = R (p - c).
bool SamePlanes(const POLYHEDRON& original, const POLYHEDRON& rebuilt, bool turned, double tol) {
  const Vector3d c = BoundsOf(original).Centre() - Turn(BoundsOf(rebuilt).Centre(), turned);
  std::vector<Plane> mapped;
  for (const Plane& p : FacetPlanesOf(original))
    mapped.emplace_back(Turn(p.normal, turned), p.offset + Dot(p.normal, c));
  const std::vector<Plane> built = FacetPlanesOf(rebuilt);
  for (const Plane& p : built)
    if (!Contains(mapped, p, tol)) return false;
  for (const Plane& p : mapped)
    if (!Contains(built, p, tol)) return false;
  return true;
}

template <class Cut>
std::function<DIAMOND*()> Make() {
  return [] {
    Cut prototype;
    return prototype.Clone();
  };
}

TEST(UserDiamondFromCuts, EveryParametricCutRebuildsIntoTheSameSolid) {
  const struct {
    const char* name;
    std::function<DIAMOND*()> make;
  } cuts[] = {
      {"Flanders", Make<FLANDERS>()}, {"Happy8", Make<HAPPY_8>()}, {"Radiant", Make<RADIANT>()},
      {"Heart", Make<HEART>()},       {"Marquise", Make<MARQUIS>()}, {"Oval", Make<OVAL>()},
      {"Pear", Make<PEAR>()},         {"57 facets", Make<CR_57>()},
  };
  for (const auto& entry : cuts) {
    std::unique_ptr<DIAMOND> cut(entry.make());
    ASSERT_NE(cut, nullptr) << entry.name;
    ASSERT_GT(cut->facetCount, 0) << entry.name;
    const double volume = cut->Volume();
    ASSERT_GT(volume, 0) << entry.name;
    const bool convex = USERDIAMOND::IsClosedConvexPolyhedron(cut.get());

    USERDIAMOND user;
    ASSERT_TRUE(user.SetPolyhedron(cut.get(), convex)) << entry.name;
    EXPECT_EQ(user.Model().convexFit, convex);
    EXPECT_NEAR(user.Volume(), volume, 1e-9 * volume) << entry.name;
    // Every edge record filled (the pear has a point on no facet).
    for (int e = 0; e < user.edgeCount; ++e)
      ASSERT_NE(user.edges[e].f1, user.edges[e].f2) << entry.name << " edge " << e;
    const double tol = 1e-9 * cut->Diameter();
    EXPECT_TRUE(SamePlanes(*cut, user, false, tol) || SamePlanes(*cut, user, true, tol)) << entry.name;
    // A clone rebuilds into the same stone again.
    std::unique_ptr<DIAMOND> again(user.Clone());
    EXPECT_NEAR(again->Volume(), volume, 1e-9 * volume) << entry.name;
  }
}

}  // namespace
