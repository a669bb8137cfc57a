#pragma once
// FacetCornerTree: a tree of boxes about the corners of a mesh's facets, so
// that a tracer looking through a pyramid of planes visits the facets that
// may reach into it, not every facet of the stone.
//
// A facet passed over lies wholly beyond one of the planes, in the very
// sense of the tracer's own test: each corner q of its ring gives
// Dot(plane.normal, q) + plane.offset > beyond, evaluated in doubles as
// written. A box is passed over only when its nearest corner lies beyond
// the plane by more than the rounding of both evaluations can take back,
// so the facets listed are always at least those the corner-by-corner test
// keeps. Facets with a corner that is not finite are always listed.
//
// Built once per stone snapshot; a tree that is not built lists every
// facet.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Plane3.h"
#include "optics/BoxTree.h"
#include "optics/StoneMesh.h"

namespace gem {

class FacetCornerTree {
public:
  // The mesh is read, never kept. Stones of few facets, where the tree
  // saves no time, get none.
  void Build(const StoneMesh& mesh);
  // The same with the tree whatever the number of facets.
  void BuildTree(const StoneMesh& mesh);
  // Lists every facet of a stone of facetCount facets.
  void BuildNone(std::uint32_t facetCount);
  bool IsBuilt() const { return !tree_.nodes.empty(); }

  // The most planes a query looks at; later ones are not used to pass over.
  static constexpr std::size_t kMostPlanes = 64;

  // Sets out to facets in increasing order: every facet that does not lie
  // wholly beyond one of the first min(count, kMostPlanes) planes, and
  // perhaps some that do.
  void FacetsNotBeyond(const Plane3* planes, std::size_t count, double beyond,
                       std::vector<std::uint32_t>& out) const;

private:
  // The level beyond which a box's nearest corner passes the box over, for
  // each of the first `used` planes.
  void PassOverLevels(const Plane3* planes, std::size_t used, double beyond, double* passOver) const;
  // Whether the box lies wholly beyond one of the open planes; clears from
  // open the planes the box lies wholly on the near side of.
  static bool BoxBeyondAPlane(const AxisBox& box, const Plane3* planes, const double* passOver, double beyond,
                              std::uint64_t& open);

  BoxTree tree_;                        // over the boxes of the facets' corners
  std::vector<std::uint32_t> unboxed_;  // facets with a corner that is not finite
  std::uint32_t facetCount_ = 0;
  double reach_ = 0.0;  // the largest |coordinate| of any boxed corner
};

}  // namespace gem
