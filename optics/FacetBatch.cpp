#include "optics/FacetBatch.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "optics/FacetBounds.h"
#include "platform/Dcheck.h"

namespace gem {

void FacetBatch::Clear() {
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

#if defined(__SSE2__)
// Two lanes at a time; every operation rounds as its scalar form does.
void FacetBatch::TestGroupInPairs(const Group& group, const Vec3& p, const Vec3& d, bool* holds, double* lengths) {
  const __m128d dx = _mm_set1_pd(d.x), dy = _mm_set1_pd(d.y), dz = _mm_set1_pd(d.z);
  const __m128d px = _mm_set1_pd(p.x), py = _mm_set1_pd(p.y), pz = _mm_set1_pd(p.z);
  const __m128d zero = _mm_setzero_pd(), sign = _mm_set1_pd(-0.0);
  for (int j = 0; j < kLanes; j += 2) {
    const __m128d nx = _mm_loadu_pd(group.nx + j), ny = _mm_loadu_pd(group.ny + j),
                  nz = _mm_loadu_pd(group.nz + j);
    const __m128d c = _mm_add_pd(_mm_add_pd(_mm_mul_pd(nx, dx), _mm_mul_pd(ny, dy)), _mm_mul_pd(nz, dz));
    const __m128d h =
        _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(nx, px), _mm_mul_pd(ny, py)), _mm_mul_pd(nz, pz)),
                   _mm_loadu_pd(group.offset + j));
    const __m128d t = _mm_div_pd(_mm_xor_pd(h, sign), c);
    _mm_storeu_pd(lengths + j, t);
    const __m128d qx = _mm_add_pd(px, _mm_mul_pd(t, dx));
    const __m128d qy = _mm_add_pd(py, _mm_mul_pd(t, dy));
    const __m128d qz = _mm_add_pd(pz, _mm_mul_pd(t, dz));
    __m128d ok = _mm_cmpgt_pd(c, zero);
    for (int k = 0; k < group.edgePlanes; ++k) {
      const __m128d v = _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(group.ex[k] + j), qx),
                                                         _mm_mul_pd(_mm_loadu_pd(group.ey[k] + j), qy)),
                                              _mm_mul_pd(_mm_loadu_pd(group.ez[k] + j), qz)),
                                   _mm_loadu_pd(group.eo[k] + j));
      ok = _mm_and_pd(ok, _mm_cmpngt_pd(v, zero));
    }
    const int bits = _mm_movemask_pd(ok);
    holds[j] = bits & 1;
    holds[j + 1] = (bits & 2) != 0;
  }
}
#endif

// The operations of StepReachesFacet, lane by lane.
void FacetBatch::TestGroupLaneByLane(const Group& group, const Vec3& p, const Vec3& d, bool* holds,
                                     double* lengths) {
  for (int j = 0; j < kLanes; ++j) {
    const double c = group.nx[j] * d.x + group.ny[j] * d.y + group.nz[j] * d.z;
    const double t = -(group.nx[j] * p.x + group.ny[j] * p.y + group.nz[j] * p.z + group.offset[j]) / c;
    lengths[j] = t;
    const Vec3 q{p.x + t * d.x, p.y + t * d.y, p.z + t * d.z};
    holds[j] = c > 0.0;
    for (int k = 0; k < group.edgePlanes; ++k)
      holds[j] =
          holds[j] && !(group.ex[k][j] * q.x + group.ey[k][j] * q.y + group.ez[k][j] * q.z + group.eo[k][j] > 0.0);
  }
}

void FacetBatch::TestGroup(const Group& group, const Vec3& p, const Vec3& d, bool* holds, double* lengths) const {
#if defined(__SSE2__)
  if (vectorLanes_) {
    TestGroupInPairs(group, p, d, holds, lengths);
    return;
  }
#endif
  TestGroupLaneByLane(group, p, d, holds, lengths);
}

template <typename Lane>
void FacetBatch::WalkGroups(const Vec3& p, const Vec3& d, int end, Lane lane) const {
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const std::size_t first = g * kLanes;
    if (facets_[first] >= end) return;
    bool holds[kLanes];
    double lengths[kLanes];
    TestGroup(groups_[g], p, d, holds, lengths);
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
    if (f >= best) break;
    if (f != current && StepReachesFacet(table[f], p, d, c, t, q)) {
      best = f;
      break;
    }
  }
  int first = best;
  WalkGroups(p, d, best, [&](int f, bool holds, double) {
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
  WalkGroups(p, d, std::numeric_limits<int>::max(), [&](int f, bool holds, double length) {
    if (holds && f != current && NearerAhead(f, length, best, along)) best = f, along = length;
    return true;
  });
}

}  // namespace gem
