#pragma once
// FacetBatch: facets that a search tests on every ray, kept as flat arrays
// of their planes and edge planes, eight facets side by side, so that the
// test of a ray against them runs as a few vector loops. A facet with more
// edge planes than a batch holds is tested from its block, one by one.
// Both give the bits of StepReachesFacet (the same operations in the same
// order). Where the processor has SSE2 a group's lanes are tested two at a
// time in vector registers (Lanes<2>), unless the batch is told to test them
// one by one (Lanes<1>): one kernel, the same bits either way.

#include <cstdint>
#include <vector>

#include "geometry/Plane3.h"
#include "geometry/Vec3.h"

namespace gem {

class FacetBatch {
public:
  // Facets are added in table order.
  void Add(int facet, const Plane3* block);
  void Clear();
  std::uint32_t Count() const { return static_cast<std::uint32_t>(facets_.size() + oneByOne_.size()); }
  // Whether groups are tested in vector registers where the processor
  // allows (the default), or lane by lane.
  void SetVectorLanes(bool on) { vectorLanes_ = on; }

  // The lower of `best` and the first facet added, other than `current`,
  // that the ray from p along d runs towards and that holds the point where
  // the ray's line meets its plane.
  int FirstHolding(const Plane3* const* table, int current, const Vec3& p, const Vec3& d, int best) const;
  // Improves on best, a facet at length along (-1 and infinity for none),
  // with the facets added: the nearest ahead of p, other than `current`,
  // that the ray runs towards and that holds the point where it meets its
  // plane; the lower-numbered of equals.
  void NearestHolding(const Plane3* const* table, int current, const Vec3& p, const Vec3& d, int& best,
                      double& along) const;

private:
  static constexpr int kLanes = 8;
  static constexpr int kMostEdgePlanes = 8;
  // One group of kLanes facets: plane and edge-plane components, lane by
  // lane; an unused edge plane (or lane) is zero, which holds every point.
  struct Group {
    double nx[kLanes], ny[kLanes], nz[kLanes], offset[kLanes];
    double ex[kMostEdgePlanes][kLanes], ey[kMostEdgePlanes][kLanes], ez[kMostEdgePlanes][kLanes],
        eo[kMostEdgePlanes][kLanes];
    int edgePlanes = 0;  // the most of any lane
  };

  // Whether each lane's facet holds the ray's point (false for unused lanes
  // only where their zero plane faces away), and the length to its plane:
  // in vector registers or lane by lane, as the batch is set.
  void TestGroup(const Group& group, const Vec3& p, const Vec3& d, bool* holds, double* lengths) const;
  template <typename L>
  static void TestGroupIn(const Group& group, const Vec3& p, const Vec3& d, bool* holds, double* lengths);
  // Tests the groups in order and hands each used lane to
  // lane(facet, holds, length) until it returns false; the walk ends
  // before a group whose first facet is `end` or beyond.
  template <typename Lane>
  void WalkGroups(const Vec3& p, const Vec3& d, int end, Lane lane) const;

  std::vector<Group> groups_;
  std::vector<int> facets_;    // lane by lane, group after group
  std::vector<int> oneByOne_;  // facets of too many edge planes, in table order
  bool vectorLanes_ = true;
};

}  // namespace gem
