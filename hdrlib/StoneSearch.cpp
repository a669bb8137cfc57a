#include "hdrlib/StoneSearch.h"

#include <algorithm>
#include <cmath>

#include "geometry/FacetRing.h"
#include "hdrlib/TracerKernelsAvx2.h"

namespace gem::hdr {
namespace {

using kernels::kEdgeTolerance;
using kernels::kHintMargin;
using kernels::kInfinity;
using kernels::kParallel;
// A point this far outside a plane lies on it (rounding along a path);
// further out, the plane is behind the ray.
constexpr double kBehindTolerance = 1e-7;

// The distance along the ray from p to a plane it runs towards (dn > 0) at
// the given height of p above it; infinitely far for a plane beside the
// ray or behind p (beyond rounding).
double DistanceAhead(double height, double dn) {
  // NOLINTNEXTLINE(bugprone-narrowing-conversions): both are double
  return dn > kParallel && height <= kBehindTolerance ? std::max(-height / dn, 0.0) : kInfinity;
}

// The terms of a ray from p along t against a plane: how fast it runs
// towards the plane (dn > 0: towards its outside) and the height of p above
// it. Every search, over the table or the tree, computes them alike.
struct PlaneTerms {
  double dn, height;
};

PlaneTerms Terms(double nx, double ny, double nz, double offset, const Vec3& p, const Vec3& t) {
  return {nx * t.x + ny * t.y + nz * t.z, nx * p.x + ny * p.y + nz * p.z + offset};
}
PlaneTerms Terms(const Plane3& plane, const Vec3& p, const Vec3& t) {
  return Terms(plane.normal.x, plane.normal.y, plane.normal.z, plane.offset, p, t);
}
PlaneTerms Terms(const FacetTree::Entry& e, const Vec3& p, const Vec3& t) {
  return Terms(e.nx, e.ny, e.nz, e.offset, p, t);
}

// The length along the ray to a plane that faces it (the ray runs against
// its normal); infinitely far for any other.
double DistanceFacing(const PlaneTerms& plane) {
  return plane.dn < -kParallel ? -plane.height / plane.dn : kInfinity;
}

// A length s to facet j is nearer than the best so far: shorter, or as
// long and of a lower facet. The searches over the table take facets in
// order, where an equal length never comes with a lower facet; those over
// the tree take them as its boxes come.
bool Nearer(double s, int j, double best, int bestFacet) {
  return s < best || (s == best && s < kInfinity && j < bestFacet);
}

// A convex stone is the meet of its facets' half-spaces: a ray is inside
// between the last plane it enters and the first it leaves, and misses the
// stone when it runs beside a plane outside it.
struct ConvexEntry {
  double enter = -kInfinity, leave = kInfinity;
  int facet = -1;
  bool outside = false;

  void Take(const PlaneTerms& plane, int j) {
    if (std::fabs(plane.dn) < kParallel) {
      outside = outside || plane.height > 0.0;
      return;
    }
    const double s = -plane.height / plane.dn;
    if (plane.dn < 0.0) {
      if (s > enter || (s == enter && j < facet)) enter = s, facet = j;
    } else if (s < leave) {
      leave = s;
    }
  }
  bool Meets() const { return !outside && facet >= 0 && enter <= leave && enter > 0.0; }
};

// The flat searches take the planes in batches of this many.
constexpr int kBatch = 64;

using OneLane = Lanes<1>;

}  // namespace

void StoneSearch::Build(const StoneMesh& mesh, int treeFromFacets, bool searchLanes) {
  bounds_ = BuildFacetBounds(mesh);
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    const Plane3& plane = bounds_.FacetPlane(f);
    planes_.push_back(plane);
    nx_.push_back(plane.normal.x), ny_.push_back(plane.normal.y), nz_.push_back(plane.normal.z);
    offset_.push_back(plane.offset);
  }
  for (int f = FacetCount(); f < PaddedFacetCount(); ++f)
    nx_.push_back(0.0), ny_.push_back(0.0), nz_.push_back(0.0), offset_.push_back(0.0);
  BuildDirectionPlanes();
  searchLanes_ = avx2::Avx2KernelsRun() && searchLanes;
  tree_.Build(mesh);
  convex_ = bounds_.StoneIsConvex();
  if (convex_) BuildFacetEdges(mesh);
  searchTree_ = FacetCount() >= std::max(treeFromFacets, 1);
  for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) centre_ = centre_ + mesh.vertices[v];
  if (mesh.vertexCount) centre_ = centre_ / static_cast<double>(mesh.vertexCount);
  for (std::uint32_t v = 0; v < mesh.vertexCount; ++v)
    radiusSquared_ = std::max(radiusSquared_, LengthSquared(mesh.vertices[v] - centre_));
  radiusSquared_ *= 1.0 + 1e-9;
}

// A path in a direction of the cell runs towards a plane only if it runs
// towards it in one of the cell's corner directions (every direction of
// the cell is a positive sum of them); the corners are taken a little
// wider, so that no rounding of the cell a direction falls in drops a
// plane. The planes keep their order, and the search its ties.
void StoneSearch::BuildDirectionPlanes() {
  constexpr double kCornerMargin = 1e-3;
  for (int cell = 0; cell < DirectionPlanes::kCells; ++cell) {
    Vec3 corners[4];
    DirectionPlanes::Corners(cell, kCornerMargin, corners);
    cellFirst_.push_back(static_cast<int>(cellNx_.size()));
    for (int f = 0; f < FacetCount(); ++f) {
      const Vec3& n = planes_[f].normal;
      const bool towards =
          std::any_of(corners, corners + 4, [&](const Vec3& c) { return Dot(n, c) > -kParallel; });
      if (!towards) continue;
      cellNx_.push_back(n.x), cellNy_.push_back(n.y), cellNz_.push_back(n.z);
      cellOffset_.push_back(planes_[f].offset), cellFacet_.push_back(f);
    }
    // Padded with planes of zero normal, which no path runs towards.
    while ((cellNx_.size() - static_cast<std::size_t>(cellFirst_.back())) % kSearchLanes != 0) {
      cellNx_.push_back(0.0), cellNy_.push_back(0.0), cellNz_.push_back(0.0);
      cellOffset_.push_back(0.0), cellFacet_.push_back(-1.0);
    }
    cellCount_.push_back(static_cast<int>(cellNx_.size()) - cellFirst_.back());
  }
}

namespace {

constexpr double kOnPlane = 1e-7;  // mm: a vertex this near a plane lies on it

bool OnPlane(const Plane3& plane, const Vec3& a, const Vec3& b) {
  return std::fabs(Dot(plane.normal, a) + plane.offset) < kOnPlane &&
         std::fabs(Dot(plane.normal, b) + plane.offset) < kOnPlane;
}

// Per vertex, the facets whose rings hold it.
std::vector<std::vector<int>> FacetsAtVertices(const StoneMesh& mesh) {
  std::vector<std::vector<int>> facets(mesh.vertexCount);
  for (std::uint32_t f = 0; f < mesh.facetCount; ++f) {
    const std::uint32_t* ring = mesh.facets[f].ring;
    const int length = FacetRingLength(ring);
    for (int k = 1; k < length; ++k)
      if (ring[k] < mesh.vertexCount) facets[ring[k]].push_back(static_cast<int>(f));
  }
  return facets;
}

}  // namespace

// An edge plane of a facet passes through both ends of one edge of its
// ring; the facet across that edge is another of the facets at its first
// end whose plane holds both ends (-1: none).
int StoneSearch::FacetAcross(const StoneMesh& mesh, const std::vector<std::vector<int>>& facetsAt, int facet,
                             const Plane3& edge) const {
  const std::uint32_t* ring = mesh.facets[facet].ring;
  const int length = FacetRingLength(ring);
  for (int k = 1; k < length; ++k) {
    if (ring[k - 1] >= mesh.vertexCount || ring[k] >= mesh.vertexCount) continue;
    const Vec3& a = mesh.vertices[ring[k - 1]];
    const Vec3& b = mesh.vertices[ring[k]];
    if (!OnPlane(edge, a, b)) continue;
    for (const int g : facetsAt[ring[k - 1]])
      if (g != facet && OnPlane(planes_[g], a, b)) return g;
  }
  return -1;
}

void StoneSearch::BuildFacetEdges(const StoneMesh& mesh) {
  const std::vector<std::vector<int>> facetsAt = FacetsAtVertices(mesh);
  const auto add = [&](const Plane3& plane, int across) {
    edgeNx_.push_back(plane.normal.x), edgeNy_.push_back(plane.normal.y), edgeNz_.push_back(plane.normal.z);
    edgeOffset_.push_back(plane.offset), edgeAcross_.push_back(across);
  };
  for (int f = 0; f < FacetCount(); ++f) {
    edgeFirst_.push_back(static_cast<int>(edgeNx_.size()));
    for (const Plane3* edge = bounds_.Facet(static_cast<std::uint32_t>(f)) + 1; !IsFacetBoundsEnd(*edge); ++edge)
      add(*edge, FacetAcross(mesh, facetsAt, f, *edge));
    // Padded with planes that every point lies well inside of.
    while ((edgeNx_.size() - static_cast<std::size_t>(edgeFirst_.back())) % kSearchLanes != 0)
      add(Plane3{{0.0, 0.0, 0.0}, -1.0}, -1);
    edgeCount_.push_back(static_cast<int>(edgeNx_.size()) - edgeFirst_.back());
  }
  edges_ = {{nx_.data(), ny_.data(), nz_.data(), offset_.data(), FacetCount()},
            edgeNx_.data(),
            edgeNy_.data(),
            edgeNz_.data(),
            edgeOffset_.data(),
            edgeFirst_.data(),
            edgeCount_.data(),
            edgeAcross_.data()};
}

bool StoneSearch::Holds(int facet, const Vec3& q) const {
  GEM_DCHECK(facet >= 0 && facet < FacetCount());
  for (const Plane3* edge = bounds_.Facet(static_cast<std::uint32_t>(facet)) + 1; !IsFacetBoundsEnd(*edge); ++edge)
    if (Dot(edge->normal, q) + edge->offset > kEdgeTolerance) return false;
  return true;
}

bool StoneSearch::HintHolds(int facet, const Vec3& o, const Vec3& v, bool entering, double& distance) const {
  if (facet < 0 || facet >= FacetCount()) return false;
  const Plane3& plane = planes_[facet];
  const double dn = Dot(plane.normal, v);
  if (entering ? !(dn < -kParallel) : !(dn > kParallel)) return false;
  const double s = -(Dot(plane.normal, o) + plane.offset) / dn;
  if (!(s > 0.0)) return false;
  if (!WellInside(facet, o + s * v)) return false;
  distance = s;
  return true;
}

bool StoneSearch::WellInside(int facet, const Vec3& q) const {
  GEM_DCHECK(facet >= 0 && facet < FacetCount());
  for (const Plane3* edge = bounds_.Facet(static_cast<std::uint32_t>(facet)) + 1; !IsFacetBoundsEnd(*edge); ++edge)
    if (!(Dot(edge->normal, q) + edge->offset < -kHintMargin)) return false;
  return true;
}

// A worker's hints outlive the stone they were kept for: a guess may name
// no facet of this one.
int StoneSearch::WalkFrom(int guess, const Vec3& p, const Vec3& t, int from, double& distance) const {
  if (guess < 0 || guess >= FacetCount()) return -1;
  if (searchLanes_) return avx2::WalkToExit(edges_, guess, p, t, from, distance);
  return hdr::WalkToExit<OneLane>(edges_, guess, p, t, from, distance);
}

// The tracer's entry search, kept in one piece for its inner loop's speed.
bool StoneSearch::Enter(const Vec3& o, const Vec3& v, StoneHit& hit, PathHint* hint) const {
  const Vec3 toCentre = centre_ - o;
  const double along = Dot(toCentre, v);
  if (LengthSquared(toCentre) - along * along > radiusSquared_) return false;
  double hinted = 0.0;
  if (convex_ && hint && HintHolds(hint->entry, o, v, true, hinted)) {
    // Seen from outside, a convex stone is entered where the ray meets the
    // inside of a facet that faces it.
    hit = {hint->entry, o + hinted * v};
    hint->clear = true;
    return true;
  }
  if (!convex_) return searchTree_ ? EnterAnyInTree(o, v, hit) : EnterAny(o, v, hit);
  if (!(searchTree_ ? EnterConvexInTree(o, v, hit) : EnterConvex(o, v, hit))) return false;
  if (hint) {
    hint->entry = hit.facet;
    hint->clear = WellInside(hit.facet, hit.point);
  }
  return true;
}

// A convex stone is entered at the last plane the ray enters (ConvexEntry).
bool StoneSearch::EnterConvex(const Vec3& o, const Vec3& v, StoneHit& hit) const {
  ConvexEntry entry;
  for (int j = 0; j < FacetCount(); ++j) {
    entry.Take(Terms(planes_[j], o, v), j);
    if (entry.outside) return false;
  }
  if (!entry.Meets()) return false;
  hit = {entry.facet, o + entry.enter * v};
  return true;
}

// The same over the planes of the facets near the ray's line: the plane it
// enters last and the one it leaves first are among them (their facets
// hold the points), so a ray that meets the stone gets the same answer. A
// ray that misses it may seem to meet it when only near planes count: the
// point found must then lie on its facet, or every plane decides.
bool StoneSearch::EnterConvexInTree(const Vec3& o, const Vec3& v, StoneHit& hit) const {
  ConvexEntry entry;
  tree_.Along(o, v, -kInfinity, kInfinity, [&](const FacetTree::Entry* e, int count, double&) {
    for (int k = 0; k < count; ++k) entry.Take(Terms(e[k], o, v), e[k].facet);
  });
  if (!entry.Meets()) return false;
  const Vec3 point = o + entry.enter * v;
  if (!Holds(entry.facet, point)) return EnterConvex(o, v, hit);
  hit = {entry.facet, point};
  return true;
}

// Any stone is entered at the nearest facet facing the ray that holds the
// point where the ray meets its plane.
bool StoneSearch::EnterAny(const Vec3& o, const Vec3& v, StoneHit& hit) const {
  double best = kInfinity;
  for (int j = 0; j < FacetCount(); ++j) {
    const double s = DistanceFacing(Terms(planes_[j], o, v));
    if (s > 0.0 && Nearer(s, j, best, hit.facet) && Holds(j, o + s * v)) best = s, hit.facet = j;
  }
  if (best == kInfinity) return false;
  hit.point = o + best * v;
  return true;
}

bool StoneSearch::EnterAnyInTree(const Vec3& o, const Vec3& v, StoneHit& hit) const {
  double best = kInfinity;
  tree_.Along(o, v, 0.0, kInfinity, [&](const FacetTree::Entry* e, int count, double& limit) {
    for (int k = 0; k < count; ++k) {
      const int j = e[k].facet;
      const double s = DistanceFacing(Terms(e[k], o, v));
      if (s > 0.0 && Nearer(s, j, best, hit.facet) && Holds(j, o + s * v)) best = s, hit.facet = j;
    }
    limit = best;
  });
  if (best == kInfinity) return false;
  hit.point = o + best * v;
  return true;
}

// The flat searches take the planes a batch at a time: each batch's
// distances along the ray are made without a branch (so that the compiler
// makes several at once), the plane the ray starts on left out; then the
// nearest one `takes` accepts wins, the first of equal ones.
template <typename DistanceTo, typename Takes>
int StoneSearch::NearestInBatches(const Vec3& p, const Vec3& t, int from, DistanceTo distanceTo, Takes takes,
                                  double& distance) const {
  const int n = FacetCount();
  double best = kInfinity;
  int next = -1;
  for (int first = 0; first < n; first += kBatch) {
    const int count = std::min(kBatch, n - first);
    double s[kBatch];
    const double* nx = nx_.data() + first;
    const double* ny = ny_.data() + first;
    const double* nz = nz_.data() + first;
    const double* off = offset_.data() + first;
    for (int j = 0; j < count; ++j) {
      const PlaneTerms plane = Terms(nx[j], ny[j], nz[j], off[j], p, t);
      s[j] = distanceTo(plane.height, plane.dn);
    }
    if (from >= first && from < first + count) s[from - first] = kInfinity;
    for (int j = 0; j < count; ++j)
      if (Nearer(s[j], first + j, best, next) && takes(first + j, s[j])) best = s[j], next = first + j;
  }
  distance = best;
  return next;
}

// Inside a convex stone the ray leaves through the nearest plane ahead.
int StoneSearch::NearestPlaneAhead(const Vec3& p, const Vec3& t, int from, double& distance) const {
  const int cell = DirectionPlanes::Of(t);
  GEM_DCHECK_LT(cell, static_cast<int>(cellFirst_.size()));
  const auto first = static_cast<std::size_t>(cellFirst_[static_cast<std::size_t>(cell)]);
  const PlaneArrays planes{cellNx_.data() + first,
                           cellNy_.data() + first,
                           cellNz_.data() + first,
                           cellOffset_.data() + first,
                           cellCount_[static_cast<std::size_t>(cell)],
                           cellFacet_.data() + first};
  if (searchLanes_) return avx2::NearestPlaneAhead(planes, p, t, from, distance);
  return hdr::NearestPlaneAhead<OneLane>(planes, p, t, from, distance);
}

// The same over the facets near the ray: the nearest plane ahead is that of
// the facet that holds the point where the ray leaves. Equal fractions go
// to the lower facet, as in the walk over every plane.
int StoneSearch::NearestPlaneAheadInTree(const Vec3& p, const Vec3& t, int from, double& distance) const {
  double bestAlong = 1.0, bestDn = 0.0;
  int next = -1;
  tree_.Along(p, t, 0.0, kInfinity, [&](const FacetTree::Entry* e, int count, double& limit) {
    for (int k = 0; k < count; ++k) {
      const double dn = e[k].nx * t.x + e[k].ny * t.y + e[k].nz * t.z;
      const int j = e[k].facet;
      if (!(dn > kParallel) || j == from) continue;
      const double along = std::max(-(e[k].nx * p.x + e[k].ny * p.y + e[k].nz * p.z + e[k].offset), 0.0);
      const double a = along * bestDn, b = bestAlong * dn;
      if (a < b || (a == b && j < next)) bestAlong = along, bestDn = dn, next = j;
    }
    if (next >= 0) limit = bestAlong / bestDn;
  });
  distance = next >= 0 ? bestAlong / bestDn : kInfinity;
  return next;
}

// In a stone that is not convex the ray goes on to the nearest facet ahead
// that holds the point where it meets its plane; planes behind or beside
// the ray are infinitely far.
int StoneSearch::NearestHoldingFacet(const Vec3& p, const Vec3& t, int from, double& distance) const {
  return NearestInBatches(
      p, t, from, DistanceAhead, [&](int j, double s) { return Holds(j, p + s * t); }, distance);
}

int StoneSearch::NearestHoldingFacetInTree(const Vec3& p, const Vec3& t, int from, double& distance) const {
  double best = kInfinity;
  int next = -1;
  tree_.Along(p, t, 0.0, kInfinity, [&](const FacetTree::Entry* e, int count, double& limit) {
    for (int k = 0; k < count; ++k) {
      const int j = e[k].facet;
      if (j == from) continue;
      const PlaneTerms plane = Terms(e[k], p, t);
      const double s = DistanceAhead(plane.height, plane.dn);
      if (Nearer(s, j, best, next) && Holds(j, p + s * t)) best = s, next = j;
    }
    limit = best;
  });
  distance = best;
  return next;
}

int StoneSearch::NextFacet(const Vec3& p, const Vec3& t, int from, double& distance) const {
  if (convex_)
    return searchTree_ ? NearestPlaneAheadInTree(p, t, from, distance) : NearestPlaneAhead(p, t, from, distance);
  return searchTree_ ? NearestHoldingFacetInTree(p, t, from, distance) : NearestHoldingFacet(p, t, from, distance);
}

int StoneSearch::NextFacet(const Vec3& p, const Vec3& t, int from, double& distance, PathHint* hint,
                           int bounce) const {
  if (!hint || !convex_ || bounce > PathHint::kBounces) return NextFacet(p, t, from, distance);
  // Inside a convex stone the ray leaves where it meets the inside of a
  // facet it runs towards.
  const int guess = hint->facets[bounce];
  if (hint->clear) {
    const int walked = WalkFrom(guess, p, t, from, distance);
    if (walked >= 0) return hint->facets[bounce] = walked;
  }
  const std::uint32_t key = PathHint::TurnKey(from, t);
  PathHint::Turn& turn = hint->TurnAt(key);
  if (hint->clear && turn.key == key && turn.facet != guess) {
    const int walked = WalkFrom(turn.facet, p, t, from, distance);
    if (walked >= 0) return hint->facets[bounce] = walked;
  }
  const int next = NextFacet(p, t, from, distance);
  turn = {key, next};
  hint->facets[bounce] = next;
  hint->clear = next >= 0 && WellInside(next, p + distance * t);
  return next;
}

}  // namespace gem::hdr
