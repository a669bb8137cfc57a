// The rebuild of the user cut's facet model from its model. A model used as
// it is becomes the facet model scaled to the diameter; a convex-fit model
// is re-proportioned zone by zone and its adjusted facet planes cut the
// stone out of a cube. Either way the table ends up as facet 0.

#include "cuts/UserDiamond.h"

#include "geometry/Body.h"
#include "geometry/PolyhedronMeasures.h"

#include <cmath>
#include <memory>
#include <vector>

namespace gem {

namespace {

constexpr double kCubeHalfSize = 1000.0;

}  // namespace

void USERDIAMOND::InitVertex() {
  planes_.resize(model_.loops.size());
  // The model is scaled by diameter / model scale. A factor that is not a
  // positive number collapses the stone (planes of facets without area are
  // NaN) or turns it inside out; such a diameter builds no stone.
  const double s = diameter_ / model_.scale;
  if (!model_.points.empty() && !model_.loops.empty() && !(s > 0.0 && std::isfinite(s))) {
    FailBuild();
    return;
  }
  if (model_.convexFit) RebuildConvex();
  else RebuildMesh();
  PutTableFirst(*this);
  // Scaled far enough, finite points overflow.
  if (!HasFiniteModel()) FailBuild();
}

void USERDIAMOND::FailBuild() {
  Clear();
  SetBuildFailed();
}

void USERDIAMOND::RebuildMesh() {
  const UserModel& m = model_;
  const int v = static_cast<int>(m.points.size());
  const int f = static_cast<int>(m.loops.size());
  if (f == 0) {  // an empty model is an empty stone
    Clear();
    return;
  }
  // The model was checked to be a closed surface when it was adopted. The
  // edge table is sized by the edges that exist rather than by V + F - 2,
  // which leaves records unfilled when a point belongs to no facet (or the
  // surface has handles); a surface that is not closed builds no stone.
  const long closedEdges =
      CheckUserMesh(m.points, m.loops, true) == ModelFault::kModelOk ? ClosedMeshEdgeCount(m.loops) : -1;
  const int e = static_cast<int>(closedEdges);
  if (closedEdges <= 0) {
    FailBuild();
    return;
  }
  POLYHEDRON mesh(v, e, f);
  const double s = diameter_ / m.scale;
  for (int i = 0; i < v; ++i) mesh.vertices[i] = m.points[i] * s;
  for (int i = 0; i < f; ++i) {
    const FacetLoop& loop = m.loops[i];
    mesh.SetFacetLoop(i, std::vector<std::uint16_t>(loop.begin(), loop.end()));
  }
  if (mesh.BuildEdges() != e) {
    FailBuild();
    return;
  }
  mesh.ComputePlanes();
  mesh.CopyTo(*this);
  ComputeAllFacetPlanes(planes_, m.points, m.loops);
}

void USERDIAMOND::RebuildConvex() {
  const UserModel& m = model_;
  Body body;
  body.MakeCube(kCubeHalfSize);
  if (!m.loops.empty() && !m.points.empty()) {
    const double s = diameter_ / m.scale;
    std::vector<Vector3d> q(m.points.size());
    for (std::size_t i = 0; i < q.size(); ++i) q[i] = m.points[i] * s;

    // Every plane from the unmoved points first, so that a facet outside the
    // three zone lists still has its own plane; the zones then overwrite.
    ComputeAllFacetPlanes(planes_, q, m.loops);
    ComputeFacetPlanes(planes_, q, m.loops, m.girdleFacets);
    const double d = params_.girdleThickness - m.girdleThickness;
    const StretchSpec crown{params_.crownHeight / m.crownHeight, m.crownBase * s, -0.5 * d * diameter_,
                            params_.crownOffsetX / params_.crownHeight,
                            params_.crownOffsetY / params_.crownHeight};
    StretchZone(planes_, crown, q, m.crownVertices, m.crownFacets, m.loops);
    const StretchSpec pavilion{params_.pavilionDepth / m.pavilionDepth, m.pavilionBase * s, 0.5 * d * diameter_,
                               params_.pavilionOffsetX / params_.pavilionDepth,
                               params_.pavilionOffsetY / params_.pavilionDepth};
    StretchZone(planes_, pavilion, q, m.pavilionVertices, m.pavilionFacets, m.loops);
    CutBodyByPlanes(body, ApplyFacetOffsets(planes_));
  }
  std::unique_ptr<POLYHEDRON> built(BodyToPolyhedron(body));
  // Planes that cut the whole cube away leave no stone of a model that has
  // facets: no stone to take.
  const bool cutAway = built && built->facetCount == 0 && !m.loops.empty() && !m.points.empty();
  if (built && !cutAway) built->CopyTo(*this);
  else FailBuild();
}

// Works on its own copy of the points: the zones do not see each other's
// moves, and the girdle planes come from the unmoved points.
void USERDIAMOND::StretchZone(std::vector<Plane>& planes, const StretchSpec& spec, const std::vector<Vector3d>& q,
                              const std::set<int>& vertices, const std::vector<int>& facets,
                              const std::vector<FacetLoop>& loops) {
  std::vector<Vector3d> moved = q;
  for (int j : vertices) {
    Vector3d& p = moved[j];
    const double t = (p.z - spec.base) * spec.k;
    p.x += spec.shearX * t;
    p.y += spec.shearY * t;
    p.z = spec.base + t + spec.shift;
  }
  ComputeFacetPlanes(planes, moved, loops, facets);
}

// The offsets are angles of the placed, table-up stone.
std::vector<Plane> USERDIAMOND::ApplyFacetOffsets(const std::vector<Plane>& planes) const {
  const Placement placement = GetPlacement();
  const Similarity inverse = placement.Inverse();
  std::vector<Plane> adjusted(planes.size());
  for (std::size_t i = 0; i < planes.size(); ++i) {
    const Plane placed = placement.Apply(planes[i]);
    double distance = 0, inclination = 0, azimuth = 0;
    PlaneToAngles(&distance, &inclination, &azimuth, placed);
    if (i < offsets_.distance.size()) distance += offsets_.distance[i];
    if (i < offsets_.inclination.size()) inclination += offsets_.inclination[i];
    if (i < offsets_.azimuth.size()) azimuth += offsets_.azimuth[i];
    Plane moved;
    PlaneFromAngles(&moved, distance, inclination, azimuth);
    adjusted[i] = inverse.Apply(moved);
  }
  return adjusted;
}

void USERDIAMOND::PutTableFirst(POLYHEDRON& p) {
  if (p.facetCount == 0) return;
  int k = 0;
  for (int i = 1; i < p.facetCount; ++i)
    if (p.facets[i].plane.normal.z < p.facets[k].plane.normal.z) k = i;
  if (k == 0) return;
  std::swap(p.facets[0], p.facets[k]);
  p.ComputePlanes();
  p.BuildEdges();
}

}  // namespace gem
