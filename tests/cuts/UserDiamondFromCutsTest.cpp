// A user cut made from the facet model of each parametric cut rebuilds into
// the same solid: the same volume and the same facet planes, seen through
// the centring (a translation) and possibly the half-turn that puts the
// table toward -z.

#include "cuts/UserDiamond.h"

#include "cuts/Cr57.h"
#include "cuts/CutRegistry.h"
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

namespace gem {

namespace {

// The half-turn about x, or nothing.
Vector3d Turn(const Vector3d& v, bool turned) { return turned ? Vector3d(v.x, -v.y, -v.z) : v; }

// The planes of the facets whose area measure exceeds minArea; the convex
// fit passes over smaller facets (the brilliant's tiny culet, say).
std::vector<Plane> FacetPlanesOf(const POLYHEDRON& p, double minArea) {
  std::vector<Plane> planes;
  for (int f = 0; f < p.facetCount; ++f) {
    const std::uint16_t* loop = p.facets[f].loop;
    Vector3d sum;
    for (int i = 0; i + 1 < FacetLoopLength(loop); ++i) sum += Cross(p.vertices[loop[i]], p.vertices[loop[i + 1]]);
    if (sum.Length() > minArea) planes.push_back(p.facets[f].plane);
  }
  return planes;
}

bool Contains(const std::vector<Plane>& planes, const Plane& q, double tol) {
  for (const Plane& p : planes)
    if (Length(p.normal - q.normal) < tol && std::fabs(p.offset - q.offset) < tol) return true;
  return false;
}

double Det(const Vector3d& a, const Vector3d& b, const Vector3d& c) { return Dot(a, Cross(b, c)); }

// Every plane of one set is in the other, after mapping the original
// through p' = R (p - c). R is the turn or nothing; c follows from the
// offsets of the planes whose normals match, by least squares:
// (R n) . p' + d + n . c = 0 for a point of the original plane n . p + d = 0.
bool SamePlanes(const POLYHEDRON& original, double minArea, const POLYHEDRON& rebuilt, bool turned, double tol) {
  const std::vector<Plane> from = FacetPlanesOf(original, minArea);
  const std::vector<Plane> built = FacetPlanesOf(rebuilt, 0.0);
  Vector3d rows[3], rhs;
  for (const Plane& p : from)
    for (const Plane& q : built)
      if (Length(Turn(p.normal, turned) - q.normal) < 1e-9) {
        for (int i = 0; i < 3; ++i) rows[i] += p.normal * p.normal[i];
        rhs += p.normal * (q.offset - p.offset);
        break;
      }
  const double det = Det(rows[0], rows[1], rows[2]);
  if (std::fabs(det) < 1e-12) return false;
  const Vector3d c(Det(rhs, rows[1], rows[2]) / det, Det(rows[0], rhs, rows[2]) / det,
                   Det(rows[0], rows[1], rhs) / det);
  std::vector<Plane> mapped;
  mapped.reserve(from.size());
  for (const Plane& p : from) mapped.emplace_back(Turn(p.normal, turned), p.offset + Dot(p.normal, c));
  for (const Plane& p : built)
    if (!Contains(mapped, p, tol)) return false;
  for (const Plane& p : mapped)
    if (!Contains(built, p, tol)) return false;
  return true;
}

struct Sample {
  std::string name;
  std::unique_ptr<DIAMOND> cut;
};

template <class Cut>
void AddUnlessPresent(std::vector<Sample>& samples, const char* name) {
  Cut prototype;
  for (const Sample& s : samples)
    if (s.cut->GetTypeId() == prototype.GetTypeId()) return;
  samples.push_back({name, prototype.MakeClone()});
}

// Every built-in cut of the registry with a facet model (the fixed stone has
// none, the user cut is what is tested), the cut classes made directly in
// case the registry does not hold them, and the 57-facet round cut, which
// the registry never holds.
std::vector<Sample> ParametricCuts() {
  std::vector<Sample> samples;
  CutRegistry registry;
  registry.RegisterCutTypes();
  for (int i = 0; i < registry.Count(); ++i) {
    const CutEntry& entry = registry.Entry(i);
    if (entry.kind != 0 || entry.typeId == USERDIAMOND::kTypeId) continue;
    std::unique_ptr<DIAMOND> cut(registry.CreateCut(i));
    if (cut && cut->facetCount > 0) samples.push_back({entry.listName, std::move(cut)});
  }
  AddUnlessPresent<FLANDERS>(samples, "Flanders");
  AddUnlessPresent<HAPPY_8>(samples, "Happy8");
  AddUnlessPresent<HEART>(samples, "Heart");
  AddUnlessPresent<RADIANT>(samples, "Radiant");
  AddUnlessPresent<MARQUIS>(samples, "Marquise");
  AddUnlessPresent<OVAL>(samples, "Oval");
  AddUnlessPresent<PEAR>(samples, "Pear");
  AddUnlessPresent<CR_57>(samples, "57 facets");
  return samples;
}

TEST(UserDiamondFromCuts, EveryParametricCutRebuildsIntoTheSameSolid) {
  const std::vector<Sample> samples = ParametricCuts();
  EXPECT_GE(samples.size(), 13u);
  for (const Sample& sample : samples) {
    const DIAMOND* cut = sample.cut.get();
    const char* name = sample.name.c_str();
    ASSERT_NE(cut, nullptr) << name;
    const double volume = cut->Volume();
    ASSERT_GT(volume, 0) << name;
    const bool convex = USERDIAMOND::IsClosedConvexPolyhedron(cut);

    USERDIAMOND user;
    ASSERT_TRUE(user.SetPolyhedron(cut, convex)) << name;
    EXPECT_EQ(user.Model().convexFit, convex) << name;
    EXPECT_NEAR(user.Volume(), volume, 1e-9 * volume) << name;
    // Every edge record filled (the pear has a point on no facet).
    for (int e = 0; e < user.edgeCount; ++e)
      ASSERT_NE(user.edges[e].f1, user.edges[e].f2) << name << " edge " << e;
    const double tol = 1e-9 * cut->Diameter();
    const double minArea = convex ? USERDIAMOND::kSmallestArea : 0.0;
    EXPECT_TRUE(SamePlanes(*cut, minArea, user, false, tol) || SamePlanes(*cut, minArea, user, true, tol)) << name;
    // A clone rebuilds into the same stone again.
    std::unique_ptr<DIAMOND> again = user.MakeClone();
    EXPECT_NEAR(again->Volume(), volume, 1e-9 * volume) << name;
  }
}

}  // namespace

}  // namespace gem
