// The zone ray handlers: the colour of one image zone from the ray that
// enters the stone through the centroid of the zone's facet piece. The ray
// is refracted in with the material's mean index, its internal path is
// traced once, and the light leaving along that path towards the lighting
// is summed over the sample wavelengths into CIE XYZ.

#include "optics/ZoneRayHandlers.h"

#include <cmath>
#include <numbers>

#include "optics/Scene1.h"

namespace gem {

Vec3 RefractDirection(const Vec3& d, const Vec3& normal, double eta) {
  const double c = Dot(d, normal);
  Vec3 t = d - c * normal;
  t = c >= 0.0 ? t * eta : t / eta;
  const double q = LengthSquared(d) - LengthSquared(t);
  if (q <= 0.0) return {0.0, 0.0, 0.0};
  return t + normal * (c >= 0.0 ? std::sqrt(q) : -std::sqrt(q));
}

double ApertureEdgeFactor(double x) {
  const double theta = std::numbers::pi - 2.0 * std::asin(x);
  return 1.0 - (theta - std::sin(theta)) / (2.0 * std::numbers::pi);
}

namespace {

Vec3 Normalised(Vec3 v) { return v.SetLength(1.0); }

// Shared by both handlers: the ray from path.start in the viewing direction
// u refracted in at the entry facet, its internal path, and the colour
// along it.
void TraceZoneRay(Scene1& scene, RayPath& path, const Vec3& u, ImageZone& zone, const SpectralWeights& sampling) {
  const StoneBody& body = *scene.GetStoneBody();
  const CIsotropicCrystal& material = *body.Material();
  const bool meanIndex = scene.GetNoDispersion();
  const double n = material.GetRefractiveIndex(kMeanWavelength, meanIndex);
  const FacetBounds& bounds = *path.facetBounds;
  const Vec3& normal = bounds.FacetPlane(static_cast<std::uint32_t>(path.facet)).normal;
  // The path is traced only as far as the walks of the sample wavelengths
  // go (they stop once little energy is left); a zero direction (total
  // internal reflection at entry) finds no facet and gives an empty path.
  InternalPathTracer tracer(bounds, path.facet, path.start, RefractDirection(u, normal, n), path.maxSegments,
                            path.segmentDirs.data(), path.segmentLengths.data(), path.segmentFacets.data());
  EvaluatePath(scene.GetFlags(), path.facet, bounds, path.start, u, tracer.Path(), material, *scene.GetLighting(),
               path.facetRecords.data(), zone.colour, sampling, meanIndex);
}

}  // namespace

void Scene1::TraceSpectralZone(RayPath& path, ImageZone& zone) {
  zone.colour[0] = zone.colour[1] = zone.colour[2] = 0.0;
  const Vec3 u = Normalised(path.start + ViewingDistance() * path.viewDir);
  TraceZoneRay(*this, path, u, zone, Sampling());
}

void Scene1::TracePerspectiveZone(RayPath& path, ImageZone& zone) {
  zone.colour[0] = zone.colour[1] = zone.colour[2] = 0.0;
  const double* P = perspective_->P;
  Vec3 q = path.scale * path.start;
  const double r = std::sqrt(q.x * q.x + q.y * q.y);
  if (r > P[3] + P[2]) return;  // outside the aperture: black
  if (r > P[3] - P[2]) {
    // In the soft band the ray is pulled towards the aperture's edge.
    const double m = ((P[3] - r) + P[2]) * 0.5;
    const double pull = ((r - P[2]) + m) / r;
    q.x *= pull;
    q.y *= pull;
  }
  const Vec3 v = Normalised({q.x - path.start.x, q.y - path.start.y, -P[0] - path.start.z});
  TraceZoneRay(*this, path, v, zone, Sampling());
  const double x = (P[3] - r) / P[2];
  if (std::fabs(x) < 1.0) {
    const double f = ApertureEdgeFactor(x);
    for (double& c : zone.colour) c *= f;
  }
}

}  // namespace gem
