#include "cuts/UserModel.h"

#include <cmath>
#include <map>
#include <utility>

namespace gem {

namespace {

bool LoopIsSound(const FacetLoop& loop, std::size_t pointCount) {
  if (loop.size() < 4 || loop.front() != loop.back()) return false;
  std::set<int> corners;
  for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
    const int v = loop[i];
    if (v < 0 || static_cast<std::size_t>(v) >= pointCount) return false;
    // A corner met twice would end the facet record early (its length is
    // found by looking for the first index again).
    if (!corners.insert(v).second) return false;
  }
  return true;
}

template <class Container>
bool IndicesBelow(const Container& indices, std::size_t limit) {
  for (int i : indices)
    if (i < 0 || static_cast<std::size_t>(i) >= limit) return false;
  return true;
}

bool ValuesFinite(const UserModel& m) {
  const double values[] = {m.scale,           m.crownBase,   m.pavilionBase, m.crownHeight, m.pavilionDepth,
                           m.girdleThickness, m.reserved[0], m.reserved[1],  m.reserved[2], m.reserved[3]};
  for (double v : values)
    if (!std::isfinite(v)) return false;
  if (!m.points.empty() && !(m.scale > 0.0)) return false;
  // The rebuild divides by the measured zone heights.
  if (m.convexFit && !m.points.empty() && (m.crownHeight == 0.0 || m.pavilionDepth == 0.0)) return false;
  return true;
}

}  // namespace

// Every directed edge once and its reverse once.
long ClosedMeshEdgeCount(const std::vector<FacetLoop>& loops) {
  std::map<std::pair<int, int>, int> directed;
  for (const FacetLoop& loop : loops)
    for (std::size_t i = 0; i + 1 < loop.size(); ++i)
      if (++directed[{loop[i], loop[i + 1]}] > 1) return -1;
  for (const auto& [edge, count] : directed)
    if (!directed.count({edge.second, edge.first})) return -1;
  return static_cast<long>(directed.size() / 2);
}

Vector3d LoopCrossSum(const std::vector<Vector3d>& points, const FacetLoop& loop) {
  Vector3d s;
  for (std::size_t i = 0; i + 1 < loop.size(); ++i) s += Cross(points[loop[i]], points[loop[i + 1]]);
  return s;
}

ModelFault CheckUserMesh(const std::vector<Vector3d>& points, const std::vector<FacetLoop>& loops,
                         bool closedSurface) {
  const std::size_t v = points.size();
  const std::size_t f = loops.size();
  if (v > kMostFacetModelCount || f > kMostFacetModelCount) return ModelFault::kTooLarge;
  for (const Vector3d& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return ModelFault::kNotFinite;
  for (const FacetLoop& loop : loops)
    if (!LoopIsSound(loop, v)) return ModelFault::kBadLoop;
  for (const FacetLoop& loop : loops) {
    const double len = LoopCrossSum(points, loop).Length();
    if (!(len > 0.0) || !std::isfinite(len)) return ModelFault::kDegenerateFacet;
  }
  if (!closedSurface || f == 0) return ModelFault::kModelOk;
  const long edges = ClosedMeshEdgeCount(loops);
  if (edges < 0) return ModelFault::kOpenMesh;
  if (static_cast<std::size_t>(edges) > kMostFacetModelCount) return ModelFault::kTooLarge;
  return ModelFault::kModelOk;
}

bool UserModelTooLarge(const UserModel& m) {
  const std::size_t f = m.loops.size();
  if (m.points.size() > kMostFacetModelCount || f > kMostFacetModelCount) return true;
  // Every facet has three edges or more and every edge two facets, so a
  // stone of more facets than this has more edges than its 16-bit counts
  // hold: a convex fit of them would be cut out of the cube plane by plane
  // only to be refused.
  if (m.convexFit) return f > 2 * kMostFacetModelCount / 3;
  // Used as it is, the stone's edges are the loops' edges, each run once
  // each way.
  std::size_t runs = 0;
  for (const FacetLoop& loop : m.loops) runs += loop.empty() ? 0 : loop.size() - 1;
  return runs > 2 * kMostFacetModelCount;
}

ModelFault CheckUserModel(const UserModel& m) {
  if (UserModelTooLarge(m)) return ModelFault::kTooLarge;
  const std::size_t v = m.points.size();
  const std::size_t f = m.loops.size();
  if (!ValuesFinite(m)) return ModelFault::kNotFinite;
  if (!IndicesBelow(m.crownFacets, f) || !IndicesBelow(m.pavilionFacets, f) || !IndicesBelow(m.girdleFacets, f) ||
      !IndicesBelow(m.crownVertices, v) || !IndicesBelow(m.pavilionVertices, v) ||
      !IndicesBelow(m.girdleVertices, v))
    return ModelFault::kBadZone;
  // The zone codes and names are held, copied and stored as they came:
  // nothing builds from them, so they need not be one per facet.
  return CheckUserMesh(m.points, m.loops, !m.convexFit);
}

}  // namespace gem
