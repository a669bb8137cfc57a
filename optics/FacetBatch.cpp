/*
 * Tests one ray against many facets at once by keeping their planes in groups of eight lanes and
 * intersecting a whole group per pass. Facets with more than eight edge planes go to a side list,
 * which is tested from the caller's table through StepReachesFacet. Both searches run the side
 * list first and carry its result into the walk over the groups. FirstHolding stops early by
 * comparing facet numbers, so facets must be added in ascending order.
 */
#include "optics/FacetBatch.h"

#include <algorithm>
#include <limits>

#include "optics/FacetBounds.h"
#include "optics/Lanes.h"
#if defined(__SSE2__)
#include "optics/LanesSse2.h"
#endif
#include "platform/Dcheck.h"

namespace gem {

void FacetBatch::Clear() {
  // The choice between vector and single lanes survives a clear.
  groups_.clear();
  facets_.clear();
  oneByOne_.clear();
}

void FacetBatch::Add(int facet, const Plane3* block) {
  int planes = 0;
  for (const Plane3* edge = block + 1; !IsFacetBoundsEnd(*edge); ++edge) ++planes;
  if (planes > kMostEdgePlanes) {
    oneByOne_.push_back(facet);
    return;
  }
  const std::size_t lane = facets_.size() % kLanes;
  // Lane 0 means that the last group is full or none exists: the ninth facet has 8 % 8 = 0 and
  // opens group 1. The new group starts zeroed, which the unused edge planes rely on.
  if (lane == 0) groups_.push_back(Group{});
  Group& group = groups_.back();
  GEM_DCHECK_EQ(facets_.size() / kLanes, groups_.size() - 1);  // the lane is of the last group
  facets_.push_back(facet);
  group.nx[lane] = block[0].normal.x;
  group.ny[lane] = block[0].normal.y;
  group.nz[lane] = block[0].normal.z;
  group.offset[lane] = block[0].offset;
  for (int k = 0; k < planes; ++k) {
    const Plane3& edge = block[1 + k];
    group.ex[k][lane] = edge.normal.x;
    group.ey[k][lane] = edge.normal.y;
    group.ez[k][lane] = edge.normal.z;
    group.eo[k][lane] = edge.offset;
  }
  group.edgePlanes = std::max(group.edgePlanes, planes);
}

// The operations of StepReachesFacet, in lanes of L: the same bits at every
// width.
template <typename L>
void FacetBatch::TestGroupIn(const Group& group, const Vec3& p, const Vec3& d, bool* holds, double* lengths) {
  using V = typename L::Value;
  const V dx = L::Broadcast(d.x), dy = L::Broadcast(d.y), dz = L::Broadcast(d.z);
  const V px = L::Broadcast(p.x), py = L::Broadcast(p.y), pz = L::Broadcast(p.z);
  const V zero = L::Broadcast(0.0);
  for (int j = 0; j < kLanes; j += L::kWidth) {
    const V nx = L::Load(group.nx + j), ny = L::Load(group.ny + j), nz = L::Load(group.nz + j);
    const V c = nx * dx + ny * dy + nz * dz;
    // No branch guards a ray parallel to the plane: c is then 0, the length is infinite or not a
    // number, and the c > 0 test below rejects the lane.
    const V t = -(nx * px + ny * py + nz * pz + L::Load(group.offset + j)) / c;
    L::Store(lengths + j, t);
    const V qx = px + t * dx, qy = py + t * dy, qz = pz + t * dz;
    auto holding = c > zero;
    for (int k = 0; k < group.edgePlanes; ++k) {
      const V outside = L::Load(group.ex[k] + j) * qx + L::Load(group.ey[k] + j) * qy +
                        L::Load(group.ez[k] + j) * qz + L::Load(group.eo[k] + j);
      // A point exactly on an edge plane still counts as inside. The zero planes of lanes with
      // fewer edges give 0 here and so reject nothing.
      holding = holding && !(outside > zero);
    }
    for (int lane = 0; lane < L::kWidth; ++lane) holds[j + lane] = L::Lane(holding, lane);
  }
}

void FacetBatch::TestGroup(const Group& group, const Vec3& p, const Vec3& d, bool* holds, double* lengths) const {
#if defined(__SSE2__)
  if (vectorLanes_) {
    TestGroupIn<Lanes<2>>(group, p, d, holds, lengths);
    return;
  }
#endif
  TestGroupIn<Lanes<1>>(group, p, d, holds, lengths);
}

template <typename Lane>
void FacetBatch::WalkGroups(const Vec3& p, const Vec3& d, int end, Lane lane) const {
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const std::size_t first = g * kLanes;
    if (facets_[first] >= end) return;
    bool holds[kLanes];
    double lengths[kLanes];
    TestGroup(groups_[g], p, d, holds, lengths);
    // The last group may be partly filled: with 11 facets, group 1 hands over min(8, 11 - 8) = 3
    // lanes.
    const std::size_t lanes = std::min<std::size_t>(kLanes, facets_.size() - first);
    GEM_DCHECK_GT(lanes, 0u);  // every group holds a facet
    for (std::size_t j = 0; j < lanes; ++j)
      if (!lane(facets_[first + j], holds[j], lengths[j])) return;
  }
}

int FacetBatch::FirstHolding(const Plane3* const* table, int current, const Vec3& p, const Vec3& d,
                             int best) const {
  double c = 0.0, t = 0.0;
  Vec3 q{};
  for (int f : oneByOne_) {
    // Numbers ascend, so no later facet can beat best. A hit here lowers best and thereby shortens
    // the group walk.
    if (f >= best) break;
    if (f != current && StepReachesFacet(table[f], p, d, c, t, q)) {
      best = f;
      break;
    }
  }
  int first = best;
  WalkGroups(p, d, best, [&](int f, bool holds, double) {
    // A group that starts below best can still contain facets beyond it.
    if (f >= best) return false;
    if (holds && f != current) first = f;
    return first == best;
  });
  return first;
}

void FacetBatch::NearestHolding(const Plane3* const* table, int current, const Vec3& p, const Vec3& d, int& best,
                                double& along) const {
  double c = 0.0, t = 0.0;
  Vec3 q{};
  for (int f : oneByOne_)
    if (f != current && StepReachesFacet(table[f], p, d, c, t, q) && NearerAhead(f, t, best, along))
      best = f, along = t;
  // No early end here, since a higher-numbered facet may be nearer.
  WalkGroups(p, d, std::numeric_limits<int>::max(), [&](int f, bool holds, double length) {
    if (holds && f != current && NearerAhead(f, length, best, along)) best = f, along = length;
    return true;
  });
}

}  // namespace gem
