// The facet-image tracer with the tree of facet corners against the same
// tracer visiting every facet: the same pieces, corner for corner, for
// every registry cut (face up and tilted) and for tilted stones of a
// thousand facets, convex and not, seen from above and (as a perspective
// record places the eye) from below. And the tree itself: a facet it passes over lies
// outside a plane with every corner.

#include "optics/FacetCornerTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cuts/UserDiamond.h"
#include "optics/FacetImageTracer.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/OpticsFixtures.h"
#include "tests/support/RegistryStones.h"

namespace {

using namespace gem;
using optics_test::kDegree;
using optics_test::PlacedStone;

// The picture pass's depth and least piece area, and the eye's distance
// in stone radii.
constexpr int kDepth = 2;
constexpr double kMinArea = 0.01;
constexpr double kEyeDistance = 12.0;

std::vector<Frame> Placements() {
  return {Frame(), Frame(Quat::FromAxisAngle(Vec3{1.0, 0.3, 0.0}, 35.0 * kDegree))};
}

double Radius(const StoneMesh& mesh) {
  double r = 0.0;
  for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) r = std::max(r, std::sqrt(LengthSquared(mesh.vertices[v])));
  return r;
}

// Every piece the tracer hands out through every facet facing the eye:
// per piece its facet and the coordinates of its corners.
std::vector<std::vector<double>> TraceEveryFacet(const StoneMesh& mesh, const FacetBounds& bounds, double s,
                                                 const Vec3& eye) {
  const CIsotropicCrystal material = optics_test::MaterialOfIndex(2.42f);
  std::vector<std::vector<double>> traced;
  RList spare;
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    const Plane3& plane = bounds.FacetPlane(f);
    if (!(s * (Dot(plane.normal, eye) + plane.offset) >= kFacetFacingMargin)) continue;
    PieceList pieces;
    TraceFacetImage(s, static_cast<int>(f), mesh, eye, kDepth, material, kMinArea, bounds, spare, pieces, false);
    for (RList* piece = pieces.First(); piece; piece = PieceList::NextOf(piece)) {
      std::vector<double> record{static_cast<double>(f), static_cast<double>(piece->Info())};
      for (const Rebro* e = piece->First(); e; e = RList::NextOf(e))
        record.insert(record.end(), {e->start.x, e->start.y, e->start.z, e->end.x, e->end.y, e->end.z});
      traced.push_back(record);
      piece->MoveAllToLast(spare);
    }
  }
  return traced;
}

// Traces the stone with the tree and with every facet visited; returns
// the pieces compared.
std::size_t CompareWithTheFullVisit(const POLYHEDRON& polyhedron, const Frame& placement) {
  StoneMesh mesh;
  mesh.BuildFromPolyhedron(polyhedron, placement);
  const FacetBounds indexed = BuildFacetBounds(mesh, FacetIndexing::kAlways);
  const FacetBounds plain = BuildFacetBounds(mesh, FacetIndexing::kNone);
  EXPECT_TRUE(indexed.CornerTree().IsBuilt());
  EXPECT_FALSE(plain.CornerTree().IsBuilt());
  const double distance = kEyeDistance * Radius(mesh);
  std::size_t pieces = 0;
  for (const double s : {1.0, -1.0}) {
    const Vec3 eye{0.0, 0.0, s * distance};
    const auto expected = TraceEveryFacet(mesh, plain, s, eye);
    const auto found = TraceEveryFacet(mesh, indexed, s, eye);
    EXPECT_EQ(found, expected) << "eye at z = " << eye.z;
    pieces += expected.size();
  }
  return pieces;
}

TEST(FacetCornerTree, TheTracerSeesThePiecesOfTheFullVisitForEveryRegistryCut) {
  const std::vector<NamedStone> cuts = RegistryStones();
  ASSERT_GE(cuts.size(), 15u);
  for (const NamedStone& cut : cuts)
    for (const Frame& placement : Placements()) {
      SCOPED_TRACE(cut.name);
      EXPECT_GT(CompareWithTheFullVisit(*cut.cut, placement), static_cast<std::size_t>(cut.cut->facetCount));
    }
}

TEST(FacetCornerTree, TheTracerSeesThePiecesOfTheFullVisitOnStonesOfAThousandFacets) {
  const std::unique_ptr<POLYHEDRON> convex = EllipsoidStone(1000);
  const POLYHEDRON concave = MeshToPolyhedron(BumpyStoneMesh(21, 25));
  ASSERT_FALSE(USERDIAMOND::IsClosedConvexPolyhedron(&concave));
  const POLYHEDRON* stones[] = {convex.get(), &concave};
  // Tilted only: the full visit of a thousand facets is slow.
  const Frame tilted = Placements().back();
  for (const POLYHEDRON* polyhedron : stones) {
    SCOPED_TRACE(polyhedron->facetCount);
    // The picture pass builds the tree for such stones.
    EXPECT_TRUE(PlacedStone(*polyhedron, tilted).bounds.CornerTree().IsBuilt());
    EXPECT_GT(CompareWithTheFullVisit(*polyhedron, tilted), 1000u);
  }
}

// Random pyramids from points about the stone through three of its
// corners: every facet left out lies beyond one side with each corner, and
// most facets are left out (the tree does its work).
TEST(FacetCornerTree, PassesOverOnlyFacetsWhollyBeyondOneSide) {
  const PlacedStone stone(*EllipsoidStone(1000), Frame());
  const StoneMesh& mesh = stone.mesh;
  FacetCornerTree tree;
  tree.BuildTree(mesh);
  std::mt19937_64 rng(5);
  std::uniform_int_distribution<std::uint32_t> corner(0, mesh.vertexCount - 1);
  constexpr double kBeyond = 1e-9;
  std::size_t listed = 0, total = 0;
  std::vector<std::uint32_t> out;
  for (int trial = 0; trial < 200; ++trial) {
    const Vec3 apex = 4.0 * mesh.vertices[corner(rng)];
    const Vec3 a = mesh.vertices[corner(rng)], b = mesh.vertices[corner(rng)], c = mesh.vertices[corner(rng)];
    std::vector<Plane3> sides;
    for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
      Vec3 m = Cross(p - apex, q - apex);
      if (LengthSquared(m) == 0.0) continue;
      m.SetLength(1.0);
      sides.push_back({m, -Dot(m, p)});
    }
    tree.FacetsNotBeyond(sides.data(), sides.size(), kBeyond, out);
    ASSERT_TRUE(std::is_sorted(out.begin(), out.end()));
    std::vector<bool> kept(mesh.facetCount, false);
    for (std::uint32_t f : out) kept[f] = true;
    for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
      if (kept[f]) continue;
      bool beyondOne = false;
      for (const Plane3& side : sides) {
        bool allBeyond = true;
        const std::uint32_t* ring = mesh.facets[f].ring;
        for (const std::uint32_t* r = ring; allBeyond && (r == ring || *r != ring[0]); ++r)
          allBeyond = Dot(side.normal, mesh.vertices[*r]) + side.offset > kBeyond;
        beyondOne = beyondOne || allBeyond;
      }
      EXPECT_TRUE(beyondOne) << "facet " << f << " in trial " << trial;
    }
    listed += out.size();
    total += mesh.facetCount;
  }
  EXPECT_LT(listed, total / 2);
}

TEST(FacetCornerTree, AnUnbuiltTreeListsEveryFacet) {
  FacetCornerTree tree;
  tree.BuildNone(7);
  const Plane3 side{{1.0, 0.0, 0.0}, -1e300};
  std::vector<std::uint32_t> out;
  tree.FacetsNotBeyond(&side, 1, 0.0, out);
  EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6}));
}

}  // namespace
