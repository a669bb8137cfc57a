#pragma once
// A tree of boxes about the facet polygons of a placed stone, so that the
// tracer's searches (where a ray enters the stone, which facet it meets
// next inside) test the few facets near the ray instead of every one: the
// cost of a search grows with log(facets).
//
// Each box holds its facet's polygon widened by far more than rounding moves
// a hit point, so a facet the ray meets (or a plane it starts on) always
// lies in a box the ray crosses. The searches compare the facets they test
// exactly as a walk over every facet does (same arithmetic, ties to the
// lower facet number): they return the walk's facet.
//
// Built once per tracer, only read afterwards (any number of threads).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/Plane3.h"
#include "geometry/Vec3.h"
#include "optics/BoxTree.h"
#include "optics/StoneMesh.h"

namespace gem::hdr {

class FacetTree {
public:
  // A facet plane as a leaf stores it.
  struct Entry {
    double nx, ny, nz, offset;
    int facet;
  };

  void Build(const StoneMesh& mesh);
  bool Empty() const { return nodes_.empty(); }

  // Calls visit(entries, count, limit) for the leaves whose boxes the ray
  // from o along d crosses between the lengths `from` and `limit`, nearer
  // boxes first; the visitor may lower limit (a hit found) and so spare
  // the boxes beyond.
  template <typename Visit>
  void Along(const Vec3& o, const Vec3& d, double from, double limit, Visit&& visit) const;

private:
  struct Ray {
    double origin[3], reciprocal[3];
  };
  static Ray MakeRay(const Vec3& o, const Vec3& d);
  // The stretch of the ray inside the node's box, within [enter, leave].
  static bool Crosses(const BoxTreeNode& node, const Ray& ray, double& enter, double& leave);

  std::vector<BoxTreeNode> nodes_;  // as built; a leaf's start and count pick its entries
  std::vector<Entry> entries_;      // each leaf's facets, in facet order
};

template <typename Visit>
void FacetTree::Along(const Vec3& o, const Vec3& d, double from, double limit, Visit&& visit) const {
  if (nodes_.empty()) return;
  // A node taken off the stack puts at most two back: the stack holds no
  // more than the (balanced) tree's depth and one.
  constexpr int kStackDepth = 64;
  const Ray ray = MakeRay(o, d);
  struct Pending {
    std::size_t node;
    double enter;
  } stack[kStackDepth];
  int top = 0;
  double enter = from, leave = limit;
  if (!Crosses(nodes_[0], ray, enter, leave)) return;
  stack[top++] = {0, enter};
  while (top > 0) {
    const Pending pending = stack[--top];
    if (pending.enter > limit) continue;
    const BoxTreeNode& node = nodes_[pending.node];
    if (node.count > 0) {
      visit(entries_.data() + node.start, static_cast<int>(node.count), limit);
      continue;
    }
    const std::size_t left = node.start;
    double enterA = from, leaveA = limit, enterB = from, leaveB = limit;
    const bool a = Crosses(nodes_[left], ray, enterA, leaveA);
    const bool b = Crosses(nodes_[left + 1], ray, enterB, leaveB);
    // The nearer child is taken first: its hit spares more of the other.
    if (a && b) {
      const bool aFirst = enterA <= enterB;
      stack[top++] = aFirst ? Pending{left + 1, enterB} : Pending{left, enterA};
      stack[top++] = aFirst ? Pending{left, enterA} : Pending{left + 1, enterB};
    } else if (a) {
      stack[top++] = {left, enterA};
    } else if (b) {
      stack[top++] = {left + 1, enterB};
    }
  }
}

inline FacetTree::Ray FacetTree::MakeRay(const Vec3& o, const Vec3& d) {
  // A component this small is taken as this small: a box test then never
  // multiplies 0 by infinity.
  constexpr double kLeastComponent = 1e-200;
  auto reciprocal = [](double c) {
    return 1.0 / (std::fabs(c) < kLeastComponent ? std::copysign(kLeastComponent, c) : c);
  };
  return {{o.x, o.y, o.z}, {reciprocal(d.x), reciprocal(d.y), reciprocal(d.z)}};
}

inline bool FacetTree::Crosses(const BoxTreeNode& node, const Ray& ray, double& enter, double& leave) {
  for (int k = 0; k < 3; ++k) {
    const double a = (node.box.lo[k] - ray.origin[k]) * ray.reciprocal[k];
    const double b = (node.box.hi[k] - ray.origin[k]) * ray.reciprocal[k];
    enter = std::max(enter, std::min(a, b));
    leave = std::min(leave, std::max(a, b));
  }
  return enter <= leave;
}

}  // namespace gem::hdr
