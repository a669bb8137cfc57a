// The facet-image tracer on a box, where the pieces seen through the top
// facet have closed forms: the bottom seen straight through, the top seen
// after one mirror, the apparent eye of a refracting window.

#include "optics/FacetImageTracer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "tests/support/OpticsFixtures.h"

namespace optics_test {
namespace {

// The box [-1, 1]^3 and an eye on its axis H above the top facet.
constexpr double kEyeHeight = 4.0;
const Vec3 kEye{0.0, 0.0, 1.0 + kEyeHeight};

// What a trace handed out: per piece its facet and corners, and the area
// on the window of the pieces of each facet, clockwise from +z.
struct Traced {
  struct Piece {
    int facet;
    std::vector<Vec3> corners;
    double twiceClockwiseArea;
  };
  std::vector<Piece> pieces;
  std::map<int, double> areaByFacet;
  double total = 0.0;

  explicit Traced(const PieceList& list) {
    for (const RList* p = list.First(); p; p = PieceList::NextOf(p)) {
      Piece piece{p->Info(), {}, TwiceClockwiseArea(*p)};
      for (const Rebro* e = p->First(); e; e = RList::NextOf(e)) piece.corners.push_back(e->start);
      areaByFacet[piece.facet] += 0.5 * piece.twiceClockwiseArea;
      total += 0.5 * piece.twiceClockwiseArea;
      pieces.push_back(piece);
    }
  }
};

Traced TraceTop(const PlacedStone& box, int depth, double minArea, const Vec3& eye = kEye) {
  RList spare, window;
  PieceList pieces;
  MeshFacetToEdges(window, box.mesh.facets[kPlusZ].ring, box.mesh.vertices, spare);
  TraceReflectedImages(1.0, window, kPlusZ, box.bounds, box.mesh, eye, depth, minArea, spare, pieces);
  return Traced(pieces);
}

TEST(FacetImageTracer, DepthZeroSeesTheBottomAndTheSidesThroughTheTop) {
  const PlacedStone box(Box(1, 1, 1), Frame());
  Traced t = TraceTop(box, 0, 0.0);
  // The pieces tile the window, every one clockwise as seen from the eye.
  EXPECT_NEAR(t.total, 4.0, 1e-12);
  for (const Traced::Piece& p : t.pieces) EXPECT_GT(p.twiceClockwiseArea, 0.0);
  // The bottom square seen from H above the top, on the top's plane.
  const double w = kEyeHeight / (kEyeHeight + 2.0);
  EXPECT_NEAR(t.areaByFacet[kMinusZ], 4.0 * w * w, 1e-12);
  for (int side : {kMinusX, kMinusY, kPlusX, kPlusY})
    EXPECT_NEAR(t.areaByFacet[side], (4.0 - 4.0 * w * w) / 4.0, 1e-12) << side;
  EXPECT_EQ(t.areaByFacet.count(kPlusZ), 0u);
}

// After one mirror in the bottom the eye sees the top from inside: unfolded,
// the top lies at z = -3, so its image on the window has half-width
// H / (H + 4).
TEST(FacetImageTracer, OneReflectionShowsTheTopAsTheMirrorPutsIt) {
  const PlacedStone box(Box(1, 1, 1), Frame());
  Traced t = TraceTop(box, 1, 0.0);
  EXPECT_NEAR(t.total, 4.0, 1e-12);
  const double w = kEyeHeight / (kEyeHeight + 4.0);
  EXPECT_NEAR(t.areaByFacet[kPlusZ], 4.0 * w * w, 1e-12);
  for (const Traced::Piece& p : t.pieces) {
    if (p.facet != kPlusZ) continue;
    EXPECT_EQ(p.corners.size(), 4u);
    for (const Vec3& c : p.corners) {
      EXPECT_NEAR(std::fabs(c.x), w, 1e-12);
      EXPECT_NEAR(std::fabs(c.y), w, 1e-12);
      EXPECT_NEAR(c.z, 1.0, 1e-12);
    }
  }
}

// Seen from the eye through the top, the bottom and the four sides are
// whole, each of area exactly 4: a least area of 4 ends the recursion at
// every one of them (as depth 0 does), anything less looks into them all
// (as no least area does).
TEST(FacetImageTracer, APieceOfTheLeastAreaIsNotLookedInto) {
  const PlacedStone box(Box(1, 1, 1), Frame());
  const auto depthZero = TraceTop(box, 0, 0.0).areaByFacet;
  EXPECT_EQ(TraceTop(box, 1, 4.0).areaByFacet, depthZero);
  const auto lookedInto = TraceTop(box, 1, 0.0).areaByFacet;
  EXPECT_NE(lookedInto, depthZero);
  EXPECT_EQ(TraceTop(box, 1, std::nextafter(4.0, 0.0)).areaByFacet, lookedInto);
  // A least area above every piece stops at once, whatever the depth.
  EXPECT_EQ(TraceTop(box, 5, 100.0).areaByFacet, depthZero);
}

TEST(FacetImageTracer, AWindowThatSeesNothingComesBackReversedAndTagged) {
  // A lone square: no facet lies behind the window.
  const std::uint16_t loop[] = {0, 1, 2, 3, 0};
  POLYHEDRON square(loop, 4, 4, 1);
  const Vector3d corners[] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  for (int i = 0; i < 4; ++i) square.vertices[i] = corners[i];
  square.ComputePlanes();
  const PlacedStone stone(square, Frame());
  RList spare, window;
  MeshFacetToEdges(window, stone.mesh.facets[0].ring, stone.mesh.vertices, spare);
  PieceList out;
  TraceReflectedImages(1.0, window, 0, stone.bounds, stone.mesh, {0.3, 0.2, 10.0}, 3, 0.0, spare, out);
  ASSERT_EQ(out.Count(), 1u);
  EXPECT_EQ(out.First()->Info(), 0);
  EXPECT_EQ(out.First()->Count(), 4u);
  EXPECT_DOUBLE_EQ(TwiceClockwiseArea(*out.First()), 8.0);  // reversed: clockwise from +z
  EXPECT_TRUE(window.IsEmpty());
}

// Through a window of index n the eye appears farther: its distance to each
// corner of the window grows by n, so at height H above the top it appears
// at H' = sqrt(n^2 (2 + H^2) - 2), and the bottom shrinks on the window to
// half-width H' / (H' + 2).
TEST(FacetImageTracer, TheEyeAppearsWhereTheWindowsRefractionPutsIt) {
  const PlacedStone box(Box(1, 1, 1), Frame());
  const double n = 2.42;
  const CIsotropicCrystal material = MaterialOfIndex(static_cast<float>(n));
  const double index = material.GetRefractiveIndex(0, true);
  RList spare;
  PieceList out;
  TraceFacetImage(1.0, kPlusZ, box.mesh, kEye, 0, material, 0.0, box.bounds, spare, out, false);
  Traced t(out);
  const double apparent = std::sqrt(index * index * (2.0 + kEyeHeight * kEyeHeight) - 2.0);
  const double w = apparent / (apparent + 2.0);
  EXPECT_NEAR(t.areaByFacet[kMinusZ], 4.0 * w * w, 1e-9);
  EXPECT_NEAR(t.total, 4.0, 1e-12);
  for (const Traced::Piece& p : t.pieces) EXPECT_GE(p.corners.size(), 3u);
}

// The orientation s = -1 (an eye beyond the picture plane of a perspective
// record) turns every side test and pyramid plane: an eye below the box
// looking up through the bottom sees the top as the eye above sees the
// bottom.
TEST(FacetImageTracer, TheOppositeOrientationMirrorsTheView) {
  const PlacedStone box(Box(1, 1, 1), Frame());
  RList spare, window;
  MeshFacetToEdges(window, box.mesh.facets[kMinusZ].ring, box.mesh.vertices, spare);
  PieceList out;
  TraceReflectedImages(1.0, window, kMinusZ, box.bounds, box.mesh, -1.0 * kEye, 0, 0.0, spare, out);
  double top = 0.0;
  for (RList* p = out.First(); p; p = PieceList::NextOf(p))
    if (p->Info() == kPlusZ) top += std::fabs(0.5 * TwiceClockwiseArea(*p));
  const double w = kEyeHeight / (kEyeHeight + 2.0);
  EXPECT_NEAR(top, 4.0 * w * w, 1e-12);
}

}  // namespace
}  // namespace optics_test
