#pragma once
// Fixtures of the scene tests: the stone a new document shows (the default
// brilliant of natural-diamond index 2.42, face up), placed in a scene set
// up as the picture view traces it, under a lighting of the test's choice.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "colour/ColourConstants.h"
#include "cuts/Brilliant.h"
#include "cuts/ParameterVocabulary.h"
#include "geometry/SceneConverters.h"
#include "geometry/ZonePool.h"
#include "optics/IsotropicCrystal.h"
#include "optics/LightingPresets.h"
#include "optics/Scene.h"
#include "optics/StoneBody.h"
#include "optics/StoneMesh.h"
#include "tests/support/OpticsFixtures.h"

namespace optics_test {

using namespace gem;

// The brilliant of a new document: crown 34.5, pavilion 40.75 degrees,
// table 0.57, 6 mm across.
inline std::unique_ptr<BRILLIANT> DocumentBrilliant() {
  auto cut = std::make_unique<BRILLIANT>(BRILLIANT::kDefaultBlock);
  const std::pair<int, double> parameters[] = {
      {kParamCrownAngle, 0.6021385919380436}, {kParamPavilionAngle, 0.7112216701876893},
      {kParamCrownHeight, 0.1615},            {kParamGirdleAtValleys, 0.01},
      {kParamTable, 0.57},                    {kParamDiameter, 6.0}};
  for (auto [id, value] : parameters) cut->SetParameter(id, &value);
  cut->Recalculate();
  return cut;
}

// The document's material: natural diamond with its mean index moved to 2.42.
inline CIsotropicCrystal DocumentMaterial() {
  CIsotropicCrystal m;
  m.SetRefraction(0, 2.42);
  return m;
}

// A scene as the picture view uses it: colour display, the document's
// display matrix and luminance-keeping transform, zones traced (not HDR) to
// depth 4 with paths of 30 segments, the eye 10000 mm away (as after a
// lighting preset).
struct PictureScene {
  std::unique_ptr<POLYHEDRON> stone;
  CIsotropicCrystal material;
  std::unique_ptr<StoneBody> body;
  Eyes eyes;
  std::unique_ptr<IOVLighting> lighting;
  std::unique_ptr<Scene> scene;

  // A given polyhedron is placed as a cut is by default unless placement
  // says otherwise.
  explicit PictureScene(std::unique_ptr<IOVLighting> light, std::unique_ptr<POLYHEDRON> polyhedron = nullptr,
                        const CIsotropicCrystal& m = DocumentMaterial(),
                        const std::optional<Frame>& placedAt = std::nullopt)
      : material(m), lighting(std::move(light)), scene(CreateScene()) {
    Frame placement = placedAt ? *placedAt : ToFrame(DefaultStonePlacement());
    if (!polyhedron) {
      auto cut = DocumentBrilliant();
      placement = ToFrame(cut->GetPlacement());
      polyhedron = std::move(cut);
    }
    stone = std::move(polyhedron);
    body = std::make_unique<StoneBody>(stone.get(), &material, placement, StoneBody::kDocumentCutKind);
    eyes.distance = 10000.0;
    scene->SetDisplayMode(kGreyDisplayMode);
    scene->SetDisplayMode(kColourDisplayMode);
    scene->SetStoneBody(body.get());
    scene->SetLighting(lighting.get());
    scene->SetDisplayMatrix(Colours().PrimarySetXyzToRgb[1]);
    scene->SetDisplayTransformKind(kGamutEdgeTransform);
    scene->SetEyes(&eyes);
    scene->SetTraceMode(kZoneTrace);
    scene->SetFacetImageDepth(4);
    scene->SetMaxRaySegments(30);
  }

  TracePassResult Trace(ZonePool& pool, const Frame& view = Frame()) { return scene->MeshPass(view, -1, pool); }

  // The stone as the pass sees it for that view.
  StoneMesh Mesh(const Frame& view = Frame()) const {
    StoneMesh mesh;
    mesh.BuildFromPolyhedron(*body->CurrentPolyhedron(), ComposeFrames(view, body->placement));
    return mesh;
  }
};

inline std::unique_ptr<IOVLighting> Preset(int stringId) { return LoadLightingPresetObject(stringId); }

// A grey sky brighter towards one side: base + slope (axis . d) along the
// unit direction d.
class SlopedSky : public QueryLighting {
public:
  SlopedSky(double base, double slope, const Vec3& axis) : base_(base), slope_(slope), axis_(axis) {}

protected:
  double Radiance(const Vec3&, const Vec3& d, std::uint32_t) const override { return base_ + slope_ * Dot(axis_, d); }

private:
  double base_, slope_;
  Vec3 axis_;
};

// Sum of |area| of the zones in use, and the area-weighted mean of their Y.
struct ZoneSums {
  double area = 0.0;
  double meanY = 0.0;
};

inline ZoneSums SumZones(const ZonePool& pool) {
  ZoneSums sums;
  double weighted = 0.0;
  for (std::uint32_t i = 0; i < pool.count; ++i) {
    const ImageZone* z = pool.Find(i);
    const double a = std::fabs(z->SignedArea());
    sums.area += a;
    weighted += a * z->colour[1];
  }
  sums.meanY = sums.area > 0.0 ? weighted / sums.area : 0.0;
  return sums;
}

// A hash of every zone's colour and corner coordinates, bit by bit, in pool
// order: two pictures with the same hash are the same picture.
inline std::uint64_t HashOfZones(const ZonePool& pool, std::uint64_t h = 1469598103934665603ull) {
  auto mix = [&h](double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (std::uint32_t i = 0; i < pool.count; ++i) {
    const ImageZone* z = pool.Find(i);
    for (double c : z->colour) mix(c);
    for (std::uint32_t k = 0; k < z->pointCount; ++k) {
      mix(z->points[k].x);
      mix(z->points[k].y);
    }
  }
  return h;
}

// Area of the convex hull of points (x, y): the outline of a convex stone.
inline double ConvexHullArea(std::vector<Vector2d> p) {
  std::sort(p.begin(), p.end(), [](const Vector2d& a, const Vector2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (p.size() < 3) return 0.0;
  auto cross = [](const Vector2d& o, const Vector2d& a, const Vector2d& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Vector2d> hull(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
    hull[k++] = p[i];
  }
  double area = 0.0;
  for (std::size_t i = 0; i + 1 < k; ++i) area += hull[i].x * hull[i + 1].y - hull[i + 1].x * hull[i].y;
  return 0.5 * area;
}

// The projected outline of the placed stone's vertices, as the zones are
// projected.
inline double SilhouetteArea(const StoneMesh& mesh, const EyeProjection& eye) {
  std::vector<Vector2d> points;
  for (std::uint32_t i = 0; i < mesh.vertexCount; ++i) {
    const Vec3 p = PerspectiveView::Project(eye, mesh.vertices[i]);
    points.push_back({p.x, p.y});
  }
  return ConvexHullArea(points);
}

}  // namespace optics_test
