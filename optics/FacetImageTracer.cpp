#include "optics/FacetImageTracer.h"

#include <cmath>
#include <vector>

#include "geometry/Numeric.h"

namespace gem {
namespace {

// Edges shorter than this (squared) make no side of the viewing pyramid.
constexpr double kShortestPyramidEdge2 = 1e-8;
// The eye must lie at least this far inside a facet's plane to see it.
constexpr double kInsideFacetMargin = 1e-6;

// The planes through the eye and each edge of the window, oriented by s so
// that the inside of the pyramid is where n . p + d < 0.
std::vector<Plane3> ViewingPyramid(double s, const RList& window, const Vec3& eye) {
  std::vector<Plane3> planes;
  planes.reserve(window.Count());
  for (const Rebro* e = window.First(); e; e = RList::NextOf(e)) {
    if (LengthSquared(e->end - e->start) < kShortestPyramidEdge2) continue;
    Vec3 m = Cross(e->start - eye, e->end - eye);
    if (IsNearZero3d(m)) continue;
    m.SetLength(s);
    planes.push_back({m, -Dot(m, e->start)});
  }
  return planes;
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
  if (window.IsEmpty()) return;
  const std::vector<Plane3> pyramid = ViewingPyramid(s, window, eye);
  if (pyramid.size() < 3) return;

  const Plane3& windowPlane = bounds.FacetPlane(static_cast<std::uint32_t>(windowFacet));
  const std::uint32_t piecesBefore = out.Count();
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    const Plane3& plane = bounds.FacetPlane(f);
    const double v = Dot(plane.normal, eye) + plane.offset;
    if (!(v * s <= -kInsideFacetMargin)) continue;

    RList polygon;
    MeshFacetToEdges(polygon, mesh.facets[f].ring, mesh.vertices, spare);
    if (!ClipByPyramid(polygon, pyramid, spare)) continue;

    const bool terminal = depth == 0 || (minArea != 0.0 && EdgeListArea(polygon) <= minArea);
    if (terminal) {
      ProjectBeamOntoPlane(polygon, eye, windowPlane);
      out.AddLast(TakeAsPiece(polygon, static_cast<int>(f)));
      continue;
    }
    // The facet is a mirror: look into it from the eye's mirror image.
    const Vec3 mirroredEye = eye - 2.0 * v * plane.normal;
    PieceList deeper;
    TraceReflectedImages(s, polygon, static_cast<int>(f), bounds, mesh, mirroredEye, depth - 1, minArea, spare,
                         deeper);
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

}  // namespace gem
