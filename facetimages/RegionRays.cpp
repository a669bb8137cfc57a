#include "facetimages/RegionRays.h"

#include <algorithm>
#include <cmath>

#include "optics/Fresnel.h"

namespace gem {
namespace {

// Refraction through the plane of outward normal n at relative index r of
// a ray entering (d . n < 0): the tangential part shrinks by r, then the
// normal part makes it unit (when it can).
Vec3 RefractIn(const Vec3& d, const Vec3& n, double r) {
  const double c = Dot(d, n);
  Vec3 t = (d - c * n) / r;
  const double squared = LengthSquared(t);
  if (squared < 1.0) t = t - std::sqrt(1.0 - squared) * n;
  return t;
}

// A ray leaving through the plane (t . n > 0): the tangential part grows by
// r; false when nothing can leave.
bool RefractOut(const Vec3& t, const Vec3& n, double r, Vec3& out) {
  out = (t - Dot(t, n) * n) * r;
  const double squared = LengthSquared(out);
  if (squared > 1.0) return false;
  out = out + std::sqrt(1.0 - squared) * n;
  return true;
}

Vec3 Unit(Vec3 v) { return v.SetLength(1.0); }

// The facet the ray from p along t leaves the current one for, by the
// stone's facet search (FacetBounds::NextFacet); the distance to it in s.
bool FindExitFacet(const FacetBounds& bounds, int current, const Vec3& p, const Vec3& t, int& next, double& s) {
  const int found = bounds.NextFacet(current, p, t);
  if (found < 0) return false;
  const Plane3& plane = bounds.FacetPlane(static_cast<std::uint32_t>(found));
  next = found;
  s = -(Dot(plane.normal, p) + plane.offset) / Dot(t, plane.normal);
  return true;
}

// The mean of a region's edge start points.
Vec3 CentroidOf(const RList& region) {
  Vec3 sum{0.0, 0.0, 0.0};
  int count = 0;
  for (const Rebro* e = region.First(); e; e = RList::NextOf(e), ++count) sum = sum + e->start;
  return count ? sum / static_cast<double>(count) : sum;
}

// The central ray and the vertex rays of one region on their way through
// the stone.
class RegionWalk {
public:
  RegionWalk(const RegionRayRequest& request, SampleGrid& grid, const std::vector<int>* path)
      : q_(request), grid_(grid), path_(path) {
    const Vec3& n = q_.bounds->FacetPlane(static_cast<std::uint32_t>(q_.facet)).normal;
    t_ = RefractIn(q_.direction, n, q_.index);
    w_ = 1.0 - FresnelReflectance(Dot(q_.direction, n), q_.index);
    current_ = q_.facet;
    int v = 0;
    for (const Rebro* e = q_.region->First(); e && v < grid_.width; e = RList::NextOf(e), ++v) {
      vertexPoints_.push_back(e->start);
      vertexRays_.push_back(RefractIn(Unit(e->start + q_.eyeOffset), n, q_.index));
    }
    p_ = CentroidOf(*q_.region);
  }

  // The image segments, then the extra ones; true when an exit was recorded.
  bool Run() {
    const int imageSegments = std::min(q_.imageSegments, grid_.rows);
    const int extras = std::min(q_.extraSegments, grid_.extraCapacity);
    int lastImage = -1, lastExtra = -1;
    for (int i = 0; i < imageSegments && w_ > kRegionPathCutoff; ++i) {
      if (!Advance(step_++)) break;
      if (ImageSegment(i)) lastImage = i;
    }
    for (int j = 0; j < extras && w_ > kRegionPathCutoff; ++j) {
      if (!Advance(step_++)) break;
      if (ExtraSegment(j)) lastExtra = j;
    }
    grid_.exitCount = static_cast<std::uint32_t>(lastImage + 1);
    grid_.extraCount = lastExtra + 1;
    return lastImage >= 0 || lastExtra >= 0;
  }

private:
  // Moves the central ray to the next facet (searched, or the path's); its
  // plane becomes the current one.
  bool Advance(int step) {
    int next = -1;
    double s = 0.0;
    if (path_) {
      if (step >= static_cast<int>(path_->size())) return false;
      next = (*path_)[step];
      const Plane3& plane = q_.bounds->FacetPlane(static_cast<std::uint32_t>(next));
      const double dn = Dot(t_, plane.normal);
      if (!(dn > 0.0)) return false;
      s = -(Dot(plane.normal, p_) + plane.offset) / dn;
    } else if (!FindExitFacet(*q_.bounds, current_, p_, t_, next, s)) {
      return false;
    }
    p_ = p_ + s * t_;
    if (q_.absorption != 0.0) w_ *= std::exp(-q_.absorption * std::fabs(s));
    current_ = next;
    return true;
  }

  const Vec3& Normal() const { return q_.bounds->FacetPlane(static_cast<std::uint32_t>(current_)).normal; }

  bool ImageSegment(int i) {
    const Vec3& n = Normal();
    const double r = FresnelReflectance(Dot(t_, n), q_.index);
    bool recorded = false;
    if (r < 1.0) {
      Vec3 e;
      if (RefractOut(t_, n, q_.index, e)) {
        const double weight = (1.0 - r) * w_;
        if (weight > kLeastExitWeight && i >= q_.imageOrder) {
          recorded = true;
          grid_.exitWeights[i] = weight;
          grid_.exitPoints[i] = p_;
        }
      }
      w_ *= r;
    }
    grid_.exitFlags[i] = recorded;
    grid_.oddFlags[i] = recorded && i % 2 == 1;
    CarryVertices(i, recorded);
    Reflect();
    return recorded;
  }

  bool ExtraSegment(int j) {
    const Vec3& n = Normal();
    const double r = FresnelReflectance(Dot(t_, n), q_.index);
    bool recorded = false;
    Vec3 e;
    if (r < 1.0 && (1.0 - r) * w_ > kLeastExitWeight && RefractOut(t_, n, q_.index, e)) {
      recorded = true;
      grid_.extraPoints[j] = p_;
      grid_.extraDirections[j] = Unit(e);
      grid_.extraWeights[j] = (1.0 - r) * w_;
    }
    grid_.extraFlags[j] = recorded;
    if (r < 1.0) w_ *= r;
    Reflect();
    return recorded;
  }

  // Each vertex ray to the current plane (row i of the points); for a
  // recorded exit, its way out (row i of the directions); then reflected.
  void CarryVertices(int i, bool recorded) {
    const Plane3& plane = q_.bounds->FacetPlane(static_cast<std::uint32_t>(current_));
    for (std::size_t v = 0; v < vertexPoints_.size(); ++v) {
      Vec3& point = vertexPoints_[v];
      Vec3& ray = vertexRays_[v];
      const double dn = Dot(ray, plane.normal);
      if (dn != 0.0) point = point + (-(Dot(plane.normal, point) + plane.offset) / dn) * ray;
      grid_.pointRows[i][v] = point;
      if (recorded) {
        Vec3 out;
        // A vertex ray that cannot leave keeps its scaled tangential part.
        RefractOut(ray, plane.normal, q_.index, out);
        grid_.directionRows[i][v] = Unit(out);
      }
      ray = ray - 2.0 * dn * plane.normal;
    }
  }

  void Reflect() { t_ = t_ - 2.0 * Dot(t_, Normal()) * Normal(); }

  const RegionRayRequest& q_;
  SampleGrid& grid_;
  const std::vector<int>* path_;
  Vec3 t_{0.0, 0.0, 0.0};
  Vec3 p_{0.0, 0.0, 0.0};
  double w_ = 0.0;
  int current_ = -1;
  int step_ = 0;
  std::vector<Vec3> vertexPoints_, vertexRays_;
};

}  // namespace

bool TraceRegionRay(const RegionRayRequest& request, SampleGrid& grid) {
  return RegionWalk(request, grid, nullptr).Run();
}

bool TraceRegionRayOnPath(const RegionRayRequest& request, const std::vector<int>& path, SampleGrid& grid) {
  return RegionWalk(request, grid, &path).Run();
}

std::vector<int> TraceRegionPath(const RegionRayRequest& request, int segments) {
  // The facets only: every segment is followed, whatever the light left.
  std::vector<int> path;
  const Plane3& entry = request.bounds->FacetPlane(static_cast<std::uint32_t>(request.facet));
  Vec3 t = RefractIn(request.direction, entry.normal, request.index);
  Vec3 p = CentroidOf(*request.region);
  int current = request.facet;
  while (static_cast<int>(path.size()) < segments) {
    int next = -1;
    double s = 0.0;
    if (!FindExitFacet(*request.bounds, current, p, t, next, s)) break;
    p = p + s * t;
    const Vec3& n = request.bounds->FacetPlane(static_cast<std::uint32_t>(next)).normal;
    t = t - 2.0 * Dot(t, n) * n;
    path.push_back(next);
    current = next;
  }
  return path;
}

}  // namespace gem
