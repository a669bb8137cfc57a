#include "optics/FacetSearch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "optics/BoxTree.h"
#include "optics/FacetBounds.h"
#include "optics/TreeFromFacets.h"

namespace gem {
namespace {

// The sizes below are fractions or multiples of the stone's scale: the
// largest |offset| of any facet or edge plane (the distance of the farthest
// plane from the origin).
//
// A start point further than this from the origin in any coordinate takes
// the plain walk; the widening below is worked out for points nearer.
constexpr double kNearReach = 4.0;
// Edge planes are clipped against a square of this half size about the
// facet plane's nearest point to the origin; a polygon that reaches its
// border counts as open.
constexpr double kPolygonReach = 8.0;
// A polygon vertex this close to the square's border (as a fraction of its
// half size) lies on it.
constexpr double kOnTheBorder = 0.999;
// Every polygon and box is widened by this. Where the walk's hit point can
// lie: within about 1e-5 of the plane (the length along a ray that meets
// the plane at a cosine of 1e-9 or more carries the rounding of the
// plane's height at the start point, 1e-15 relative, 1e6 times over; at
// smaller cosines the hit point is either near the plane or so far along
// the line that no bounded polygon holds it) and within rounding of the
// edge planes. The widening is some ten times that.
constexpr double kWidening = 1e-4;
// Facet normals farther than this from unit length, and edge planes whose
// normal leans out of the facet plane by more than this (as a cosine), are
// always tested: the polygon of the plane would not tell where they hold.
constexpr double kUnitTolerance = 1e-9;
constexpr double kLeanTolerance = 1e-9;
// Edge normals are unit length, or zero for a zero edge; anything far
// from that is always tested.
constexpr double kLeastEdgeNormalSquared = 0.25;
constexpr double kMostEdgeNormalSquared = 4.0;
// Facets per leaf of the tree.
constexpr std::size_t kLeafSize = 4;
// The whole line, any sign of the length.
constexpr LineStretch kWholeLine{-HUGE_VAL, HUGE_VAL};

bool IsFinite(const Plane3& plane) {
  return std::isfinite(plane.normal.x) && std::isfinite(plane.normal.y) && std::isfinite(plane.normal.z) &&
         std::isfinite(plane.offset);
}

struct Point2 {
  double a, b;
};

// Keeps the part of the convex polygon where A a + B b + C <= 0.
void ClipPolygon(std::vector<Point2>& polygon, double A, double B, double C, std::vector<Point2>& kept) {
  kept.clear();
  const std::size_t n = polygon.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Point2& from = polygon[k];
    const Point2& to = polygon[(k + 1) % n];
    const double sFrom = A * from.a + B * from.b + C;
    const double sTo = A * to.a + B * to.b + C;
    if (sFrom <= 0.0) kept.push_back(from);
    if ((sFrom <= 0.0) != (sTo <= 0.0)) {
      const double f = sFrom / (sFrom - sTo);
      kept.push_back({from.a + f * (to.a - from.a), from.b + f * (to.b - from.b)});
    }
  }
  polygon.swap(kept);
}

double LargestOffset(const Plane3* const* table, std::uint32_t count) {
  double scale = 0.0;
  auto widen = [&scale](const Plane3& plane) {
    if (IsFinite(plane)) scale = std::max(scale, std::fabs(plane.offset));
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    widen(table[i][0]);
    for (const Plane3* edge = table[i] + 1; !IsFacetBoundsEnd(*edge); ++edge) widen(*edge);
  }
  return scale;
}

// The facet's edge planes in its own plane: false when one of them is not
// a plane perpendicular to the facet.
bool EdgePlanesStandUpright(const Plane3* block) {
  const Vec3& n = block[0].normal;
  for (const Plane3* edge = block + 1; !IsFacetBoundsEnd(*edge); ++edge) {
    if (!IsFinite(*edge)) return false;
    const double squared = LengthSquared(edge->normal);
    if (squared == 0.0 && edge->offset <= 0.0) continue;  // a zero edge's plane holds everything
    if (squared < kLeastEdgeNormalSquared || squared > kMostEdgeNormalSquared) return false;
    if (std::fabs(Dot(edge->normal, n)) > kLeanTolerance * std::sqrt(squared)) return false;
  }
  return true;
}

// The widened box about the polygon that the facet's edge planes bound in
// its plane; none when the facet must be tested on every search.
std::optional<AxisBox> PolygonBox(const Plane3* block, double scale) {
  const Plane3& plane = block[0];
  if (!IsFinite(plane) || std::fabs(LengthSquared(plane.normal) - 1.0) > kUnitTolerance) return std::nullopt;
  if (!EdgePlanesStandUpright(block)) return std::nullopt;
  const Vec3& n = plane.normal;
  const Vec3 u = n.Perpendicular();
  const Vec3 v = Cross(n, u);
  const Vec3 origin = -plane.offset * n;
  const double half = kPolygonReach * scale;
  const double widening = kWidening * scale;
  std::vector<Point2> polygon{{-half, -half}, {half, -half}, {half, half}, {-half, half}}, kept;
  for (const Plane3* edge = block + 1; !IsFacetBoundsEnd(*edge) && !polygon.empty(); ++edge) {
    if (LengthSquared(edge->normal) == 0.0) continue;
    const double A = Dot(edge->normal, u), B = Dot(edge->normal, v);
    const double C = Dot(edge->normal, origin) + edge->offset - widening * std::sqrt(A * A + B * B);
    ClipPolygon(polygon, A, B, C, kept);
  }
  if (polygon.empty()) return std::nullopt;
  AxisBox box;
  for (int k = 0; k < 3; ++k) box.lo[k] = HUGE_VAL, box.hi[k] = -HUGE_VAL;
  for (const Point2& corner : polygon) {
    if (std::fabs(corner.a) >= kOnTheBorder * half || std::fabs(corner.b) >= kOnTheBorder * half)
      return std::nullopt;
    const Vec3 x = origin + corner.a * u + corner.b * v;
    const double c[3] = {x.x, x.y, x.z};
    for (int k = 0; k < 3; ++k)
      box.lo[k] = std::min(box.lo[k], c[k] - widening), box.hi[k] = std::max(box.hi[k], c[k] + widening);
  }
  return box;
}

}  // namespace

int FirstFacetInTableOrder(const Plane3* const* table, int current, const Vec3& p, const Vec3& d) {
  double c = 0.0, t = 0.0;
  Vec3 q{};
  for (int i = 0; table[i]; ++i)
    if (i != current && StepReachesFacet(table[i], p, d, c, t, q)) return i;
  return -1;
}

int NearestFacetAhead(const Plane3* const* table, int current, const Vec3& p, const Vec3& d) {
  double c = 0.0, t = 0.0, along = HUGE_VAL;
  Vec3 q{};
  int best = -1;
  for (int i = 0; table[i]; ++i)
    if (i != current && StepReachesFacet(table[i], p, d, c, t, q) && NearerAhead(i, t, best, along))
      best = i, along = t;
  return best;
}

int WalkFacetTable(const Plane3* const* table, NextFacetRule rule, int current, const Vec3& p, const Vec3& d) {
  return rule == NextFacetRule::kNearestAhead ? NearestFacetAhead(table, current, p, d)
                                              : FirstFacetInTableOrder(table, current, p, d);
}

void FacetSearch::Build(const Plane3* const* table, std::uint32_t count, NextFacetRule rule) {
  if (count >= kFacetSearchTreeFromFacets) return BuildTree(table, count, rule);
  *this = FacetSearch(rule);
}

void FacetSearch::BuildTree(const Plane3* const* table, std::uint32_t count, NextFacetRule rule) {
  nodes_.clear();
  leafFacets_.clear();
  leafNormals_.clear();
  alwaysTested_.Clear();
  indexedCount_ = 0;
  rule_ = rule;
  built_ = true;
  const double scale = LargestOffset(table, count);
  nearLimit_ = kNearReach * scale;

  std::vector<AxisBox> boxes(count);
  std::vector<std::uint32_t> indexed;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::optional<AxisBox> box = scale > 0.0 ? PolygonBox(table[i], scale) : std::nullopt;
    if (box) {
      boxes[i] = *box;
      indexed.push_back(i);
    } else {
      alwaysTested_.Add(static_cast<int>(i), table[i]);
    }
  }
  indexedCount_ = static_cast<std::uint32_t>(indexed.size());
  const BoxTree tree = BuildBoxTree(std::move(indexed), boxes, kLeafSize);
  // Children come after their parent: from the last node back, each
  // inner node's children already know their lowest facet.
  nodes_.resize(tree.nodes.size());
  for (std::size_t i = tree.nodes.size(); i-- > 0;) {
    const BoxTreeNode& from = tree.nodes[i];
    Node& node = nodes_[i];
    for (int k = 0; k < 3; ++k) node.lo[k] = from.box.lo[k], node.hi[k] = from.box.hi[k];
    node.start = static_cast<int>(from.start);
    node.count = static_cast<int>(from.count);
    node.firstFacet = from.count > 0 ? static_cast<int>(tree.leafItems[from.start])
                                     : std::min(nodes_[from.start].firstFacet, nodes_[from.start + 1].firstFacet);
  }
  leafFacets_.assign(tree.leafItems.begin(), tree.leafItems.end());
  for (int f : leafFacets_) leafNormals_.push_back(table[f][0].normal);
}

bool FacetSearch::NearTheStone(const Vec3& p, const Vec3& d) const {
  return std::fabs(p.x) <= nearLimit_ && std::fabs(p.y) <= nearLimit_ && std::fabs(p.z) <= nearLimit_ &&
         std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z);
}

// The first facet in table order: a node whose facets all come after the
// best so far, or whose box the line misses, holds no better one.
int FacetSearch::FirstInTree(const Plane3* const* table, int current, const Vec3& p, const Vec3& d) const {
  const BoxTestLine line = LineForBoxTests(p, d);
  double c = 0.0, t = 0.0;
  Vec3 q{};
  int best = INT_MAX;
  const auto enter = [&](const Node& node, NoState) {
    if (node.firstFacet >= best) return false;
    const LineStretch stretch = StretchInBox(node.lo, node.hi, line, kWholeLine);
    return stretch.enter <= stretch.leave;
  };
  const auto visit = [&](const Node& leaf, NoState) {
    ForEachLeafEntry(leaf, [&](std::size_t entry, int f) {
      if (f >= best) return false;
      // The ray must run towards the plane: told from the leaf's own copy
      // of the normal before the facet's block is read.
      if (!(Dot(leafNormals_[entry], d) > 0.0)) return true;
      if (f == current || !StepReachesFacet(table[f], p, d, c, t, q)) return true;
      best = f;
      return false;
    });
  };
  WalkBoxTree(nodes_, NoState{}, enter, visit, LowerFirstFacetFirst);
  return best;
}

// The nearest facet ahead: best and along, the best facet so far and its
// length, are improved on. A hit point lies in its facet's widened box, so
// a box the line leaves behind the start point, or enters beyond the best
// length, holds no better facet.
void FacetSearch::NearestInTree(const Plane3* const* table, int current, const Vec3& p, const Vec3& d, int& best,
                                double& along) const {
  const BoxTestLine line = LineForBoxTests(p, d);
  double c = 0.0, t = 0.0;
  Vec3 q{};
  const auto enter = [&](const Node& node, NoState) {
    const LineStretch stretch = StretchInBox(node.lo, node.hi, line, kWholeLine);
    return stretch.enter <= stretch.leave && !(stretch.leave < 0.0) && !(stretch.enter > along);
  };
  const auto visit = [&](const Node& leaf, NoState) {
    ForEachLeafEntry(leaf, [&](std::size_t entry, int f) {
      if (!(Dot(leafNormals_[entry], d) > 0.0) || f == current) return true;
      if (StepReachesFacet(table[f], p, d, c, t, q) && NearerAhead(f, t, best, along)) best = f, along = t;
      return true;
    });
  };
  WalkBoxTree(nodes_, NoState{}, enter, visit, LowerFirstFacetFirst);
}

// The child with the lower first facet is searched first: a hit there
// rules out more of the other.
bool FacetSearch::LowerFirstFacetFirst(const Node& left, const Node& right) {
  return left.firstFacet <= right.firstFacet;
}

int FacetSearch::Next(const Plane3* const* table, int current, const Vec3& p, const Vec3& d) const {
  if (!built_ || !NearTheStone(p, d)) return WalkFacetTable(table, rule_, current, p, d);
  if (rule_ == NextFacetRule::kNearestAhead) {
    int best = -1;
    double along = HUGE_VAL;
    if (!nodes_.empty()) NearestInTree(table, current, p, d, best, along);
    alwaysTested_.NearestHolding(table, current, p, d, best, along);
    return best;
  }
  // The tree first: the facet it finds spares the tests of every facet
  // after it in the always-tested ones.
  int best = nodes_.empty() ? INT_MAX : FirstInTree(table, current, p, d);
  best = alwaysTested_.FirstHolding(table, current, p, d, best);
  return best == INT_MAX ? -1 : best;
}

}  // namespace gem
