#include "optics/FacetImageTracer.h"

#include "optics/Eyes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/Numeric.h"

namespace gem {
namespace {

// Edges shorter than this (squared) make no side of the viewing pyramid.
constexpr double kShortestPyramidEdge2 = 1e-8;
// The eye must lie at least this far inside a facet's plane to see it.
constexpr double kInsideFacetMargin = 1e-6;
// A facet whose corners all lie at least this far outside one side of the
// pyramid is clipped away whole, so it is passed over without being clipped.
// The margin keeps the shortcut exact under rounding: every point a clip
// makes between such corners still lies outside that side.
constexpr double kOutsidePyramidMargin = 1e-9;
// Sides of the pyramid the shortcut looks at (one bit each).
constexpr std::size_t kCullingSides = FacetCornerTree::kMostPlanes;

// Working storage of one recursion level, kept for the whole trace of a
// facet so that the levels allocate only while they first grow.
struct LevelScratch {
  std::vector<Plane3> pyramid;
  std::vector<std::uint32_t> candidates;  // the facets the corner tree keeps
  // When every facet is visited: per mesh vertex, the sides it lies
  // outside, marked once. When a tree keeps a few facets, their corners
  // are worked out as they come (marking every vertex would cost more).
  bool marked = false;
  std::vector<std::uint64_t> outside;
};

// One level per step of the recursion, made before it starts so that no
// level moves while a deeper one is in use.
struct TraceScratch {
  explicit TraceScratch(int depth) : levels(static_cast<std::size_t>(depth) + 1) {}
  std::vector<LevelScratch> levels;
};

// The planes through the eye and each edge of the window, oriented by s so
// that the inside of the pyramid is where n . p + d < 0.
void BuildViewingPyramid(double s, const RList& window, const Vec3& eye, std::vector<Plane3>& planes) {
  planes.clear();
  for (const Rebro* e = window.First(); e; e = RList::NextOf(e)) {
    if (LengthSquared(e->end - e->start) < kShortestPyramidEdge2) continue;
    Vec3 m = Cross(e->start - eye, e->end - eye);
    if (IsNearZero3d(m)) continue;
    m.SetLength(s);
    planes.push_back({m, -Dot(m, e->start)});
  }
}

// The sides of the pyramid that the point lies outside, one bit each.
std::uint64_t SidesOutside(const Vec3& q, const std::vector<Plane3>& pyramid) {
  const std::size_t sides = std::min(pyramid.size(), kCullingSides);
  std::uint64_t bits = 0;
  for (std::size_t j = 0; j < sides; ++j) {
    const Plane3& plane = pyramid[j];
    if (Dot(plane.normal, q) + plane.offset > kOutsidePyramidMargin) bits |= std::uint64_t{1} << j;
  }
  return bits;
}

void MarkVerticesOutside(const StoneMesh& mesh, const FacetBounds& bounds, LevelScratch& level) {
  level.marked = !bounds.CornerTree().IsBuilt();
  if (!level.marked) return;
  level.outside.resize(mesh.vertexCount);
  for (std::uint32_t v = 0; v < mesh.vertexCount; ++v)
    level.outside[v] = SidesOutside(mesh.vertices[v], level.pyramid);
}

std::uint64_t CornerOutside(std::uint32_t v, const Vec3* vertices, const LevelScratch& level) {
  return level.marked ? level.outside[v] : SidesOutside(vertices[v], level.pyramid);
}

bool LiesOutsideOneSide(const std::uint32_t* ring, const Vec3* vertices, const LevelScratch& level) {
  std::uint64_t common = CornerOutside(ring[0], vertices, level);
  for (const std::uint32_t* r = ring + 1; common && *r != ring[0]; ++r)
    common &= CornerOutside(*r, vertices, level);
  return common != 0;
}

// Clips the polygon by the planes from the last to the first; false when
// fewer than three edges are left (the rest then went to the spare list).
bool ClipByPyramid(RList& polygon, const std::vector<Plane3>& pyramid, RList& spare) {
  for (auto plane = pyramid.rbegin(); plane != pyramid.rend() && !polygon.IsEmpty(); ++plane)
    ClipEdgeListByPlaneToSpare(polygon, *plane, spare);
  if (polygon.Count() >= 3) return true;
  polygon.MoveAllToLast(spare);
  return false;
}

// A new piece holding all the polygon's edges, tagged with the facet.
RList* TakeAsPiece(RList& polygon, int facet) {
  auto* piece = new RList;
  polygon.MoveAllToLast(*piece);
  piece->SetInfo(facet);
  return piece;
}

void TraceImages(double s, RList& window, int windowFacet, const FacetBounds& bounds, const StoneMesh& mesh,
                 const Vec3& eye, int depth, double minArea, RList& spare, PieceList& out, TraceScratch& scratch,
                 std::size_t level) {
  if (window.IsEmpty()) return;
  LevelScratch& own = scratch.levels[level];
  BuildViewingPyramid(s, window, eye, own.pyramid);
  if (own.pyramid.size() < 3) return;
  // Facets the tree passes over lie outside one side, corner by corner,
  // as the shortcut below would find them.
  bounds.CornerTree().FacetsNotBeyond(own.pyramid.data(), own.pyramid.size(), kOutsidePyramidMargin,
                                      own.candidates);
  MarkVerticesOutside(mesh, bounds, own);

  const Plane3& windowPlane = bounds.FacetPlane(static_cast<std::uint32_t>(windowFacet));
  const std::uint32_t piecesBefore = out.Count();
  for (const std::uint32_t f : own.candidates) {
    const Plane3& plane = bounds.FacetPlane(f);
    const double v = Dot(plane.normal, eye) + plane.offset;
    if (!(v * s <= -kInsideFacetMargin)) continue;
    if (LiesOutsideOneSide(mesh.facets[f].ring, mesh.vertices, own)) continue;

    RList polygon;
    MeshFacetToEdges(polygon, mesh.facets[f].ring, mesh.vertices, spare);
    if (!ClipByPyramid(polygon, own.pyramid, spare)) continue;

    const bool terminal = depth == 0 || (minArea != 0.0 && EdgeListArea(polygon) <= minArea);
    if (terminal) {
      ProjectBeamOntoPlane(polygon, eye, windowPlane);
      out.AddLast(TakeAsPiece(polygon, static_cast<int>(f)));
      continue;
    }
    // The facet is a mirror: look into it from the eye's mirror image.
    const Vec3 mirroredEye = eye - 2.0 * v * plane.normal;
    PieceList deeper;
    TraceImages(s, polygon, static_cast<int>(f), bounds, mesh, mirroredEye, depth - 1, minArea, spare, deeper,
                scratch, level + 1);
    polygon.MoveAllToLast(spare);
    for (RList* piece = deeper.First(); piece; piece = PieceList::NextOf(piece)) {
      ProjectBeamOntoPlane(*piece, eye, windowPlane);
      piece->Reverse();
    }
    deeper.MoveAllToLast(out);
  }
  // Nothing seen through the window: the window itself is the piece.
  if (out.Count() == piecesBefore) {
    RList* piece = TakeAsPiece(window, windowFacet);
    piece->Reverse();
    out.AddLast(piece);
  }
}

}  // namespace

void ProjectBeamOntoPlane(RList& polygon, const Vec3& apex, const Plane3& plane) {
  const double apexSide = Dot(plane.normal, apex);
  auto project = [&](const Vec3& q) {
    const double t = (apexSide + plane.offset) / (apexSide - Dot(plane.normal, q));
    return apex + (q - apex) * t;
  };
  for (Rebro* e = polygon.First(); e; e = RList::NextOf(e)) e->start = project(e->start);
  for (Rebro* e = polygon.First(); e; e = RList::NextOf(e)) {
    const Rebro* next = RList::NextOf(e);
    e->end = (next ? next : polygon.First())->start;
  }
}

double TwiceClockwiseArea(const RList& polygon) {
  double sum = 0.0;
  for (const Rebro* e = polygon.First(); e; e = RList::NextOf(e))
    sum += e->end.x * e->start.y - e->start.x * e->end.y;
  return sum;
}

void TraceReflectedImages(double s, RList& window, int windowFacet, const FacetBounds& bounds,
                          const StoneMesh& mesh, const Vec3& eye, int depth, double minArea, RList& spare,
                          PieceList& out) {
  TraceScratch scratch(depth);
  TraceImages(s, window, windowFacet, bounds, mesh, eye, depth, minArea, spare, out, scratch, 0);
}

void TraceFacetImage(double s, int facet, const StoneMesh& mesh, const Vec3& eye, int depth,
                     const CCrystal& material, double minArea, const FacetBounds& bounds, RList& spare,
                     PieceList& out, bool noDispersion, std::uint32_t wavelength) {
  const MeshFacet& meshFacet = mesh.facets[facet];
  RList window;
  MeshFacetToEdges(window, meshFacet.ring, mesh.vertices, spare);

  std::vector<Vec3> corners;
  corners.reserve(window.Count());
  for (const Rebro* e = window.First(); e; e = RList::NextOf(e)) corners.push_back(e->start);
  Vec3 apparentEye = s * eye;
  if (material.ShiftPoint(corners, bounds.FacetPlane(static_cast<std::uint32_t>(facet)).normal, apparentEye,
                          wavelength, noDispersion))
    TraceReflectedImages(s, window, facet, bounds, mesh, s * apparentEye, depth, minArea, spare, out);
  window.MoveAllToLast(spare);

  for (RList* piece = out.First(); piece; piece = PieceList::NextOf(piece)) {
    piece->MergeCollinearEdges();
    if (piece->Count() < 3) piece->MoveAllToLast(spare);
  }
}

// The eye distance of a perspective record too flat to place the eye.
constexpr double kFarPerspectiveEye = 100000.0;

FacetTracerEye EyeOfFacetTracer(const PerspectiveView* perspective, double viewingDistance) {
  if (!perspective) return {{0.0, 0.0, viewingDistance}, 1.0};
  const double a = perspective->P[0], b = perspective->P[1];
  const double s = b > 0.0 ? -1.0 : 1.0;
  const double ez = std::fabs(b) * kFarPerspectiveEye > a * a ? a * a / -b : kFarPerspectiveEye * s;
  return {{0.0, 0.0, ez}, s};
}

}  // namespace gem
