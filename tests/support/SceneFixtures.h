#pragma once
// Fixtures of the scene tests: the stone a new document shows (the default
// brilliant of natural-diamond index 2.42, face up) in the scene of the
// picture view, either the program's own under one of its lighting
// commands, or one set up by hand under a lighting of the test's choice.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "colour/ColourConstants.h"
#include "cuts/Brilliant.h"
#include "cuts/CutRegistry.h"
#include "cuts/ParameterVocabulary.h"
#include "geometry/SceneConverters.h"
#include "document/DocumentCommands.h"
#include "document/GemDocument.h"
#include "document/GemFileContents.h"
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
  const std::pair<int, double> parameters[] = {{kParamCrownAngle, 0.6021385919380436},
                                               {kParamPavilionAngle, 0.7112216701876893},
                                               {kParamCrownHeight, 0.1615},
                                               {kParamGirdleAtValleys, 0.01},
                                               {kParamTable, 0.57},
                                               {kParamDiameter, 6.0}};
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

// The built-in cuts of the program, registered once (no plug-ins).
inline CutRegistry& BuiltInCuts() {
  static CutRegistry* registry = [] {
    auto* r = new CutRegistry();
    r->RegisterCutTypes();
    return r;
  }();
  return *registry;
}

// A cut of the registry at its default proportions, recalculated; null
// when the entry makes none.
inline std::unique_ptr<DIAMOND> RegistryCut(int index) {
  std::unique_ptr<DIAMOND> cut(BuiltInCuts().CreateCut(index));
  if (cut) cut->Recalculate();
  return cut;
}

// A lighting command of the program (kCmdLightingOffice, ...).
struct LightingCommand {
  int id;
};
inline LightingCommand Preset(int command) { return {command}; }
// Only the lighting of a preset text, for tests that watch the lighting
// object itself.
inline std::unique_ptr<IOVLighting> PresetLighting(int stringId) { return LoadLightingPresetObject(stringId); }

// The scene of the picture view. Under a lighting command it is the
// program's own: a new document (the default brilliant, or the cut given)
// after that command, with the picture view's scene settings, so that what
// a test measures is what the user sees (the traced picture: the view's
// zone trace of depth 4 with paths of 30 segments). Under a lighting of the test's
// own it is set up by hand as the picture view traces it: colour display,
// the document's display matrix and luminance-keeping transform, zones
// traced (not HDR) to depth 4 with paths of 30 segments, the eye 10000 mm
// away.
struct PictureScene {
  // The document, when the scene is the program's.
  std::unique_ptr<CGemDoc> document;
  // What the tests read and change, wherever it is held.
  POLYHEDRON* stone = nullptr;
  CIsotropicCrystal* material = nullptr;
  StoneBody* body = nullptr;
  Eyes* eyes = nullptr;
  IOVLighting* lighting = nullptr;
  Scene* scene = nullptr;

  explicit PictureScene(LightingCommand command, std::unique_ptr<DIAMOND> cut = nullptr, HdrFactory makeHdr = {}) {
    DocumentServices services;
    services.cutRegistry = &BuiltInCuts();
    services.makeHdr = std::move(makeHdr);
    document = std::make_unique<CGemDoc>(services);
    if (cut) {
      // As a file of that cut opens.
      GemFileContents file;
      file.cut = std::move(cut);
      document->TakeFile(std::move(file));
    }
    document->OnLightingPreset(command.id);
    // As the picture view draws its traced picture.
    document->ApplyViewSceneSettings(0);
    document->GetScene()->SetTraceMode(kZoneTrace);
    stone = document->GetCutModel();
    material = document->GetMaterial();
    body = document->GetStoneBody();
    eyes = document->GetEyes();
    lighting = document->GetTestLight();
    scene = document->GetScene();
  }

  explicit PictureScene(std::unique_ptr<IOVLighting> light, std::unique_ptr<POLYHEDRON> polyhedron = nullptr,
                        const CIsotropicCrystal& m = DocumentMaterial())
      : ownMaterial_(m), ownLighting_(std::move(light)), ownScene_(CreateScene()) {
    Frame placement = ToFrame(DefaultStonePlacement());
    if (!polyhedron) {
      auto cut = DocumentBrilliant();
      placement = ToFrame(cut->GetPlacement());
      polyhedron = std::move(cut);
    }
    ownStone_ = std::move(polyhedron);
    ownBody_ = std::make_unique<StoneBody>(ownStone_.get(), &ownMaterial_, placement, StoneBody::kDocumentCutKind);
    ownEyes_.distance = 10000.0;
    stone = ownStone_.get(), material = &ownMaterial_, body = ownBody_.get(), eyes = &ownEyes_;
    lighting = ownLighting_.get(), scene = ownScene_.get();
    scene->SetDisplayMode(kGreyDisplayMode);
    scene->SetDisplayMode(kColourDisplayMode);
    scene->SetStoneBody(body);
    scene->SetLighting(lighting);
    scene->SetDisplayMatrix(Colours().PrimarySetXyzToRgb[1]);
    scene->SetDisplayTransformKind(kGamutEdgeTransform);
    scene->SetEyes(eyes);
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

private:
  // The parts of a scene set up by hand.
  std::unique_ptr<POLYHEDRON> ownStone_;
  CIsotropicCrystal ownMaterial_;
  std::unique_ptr<StoneBody> ownBody_;
  Eyes ownEyes_;
  std::unique_ptr<IOVLighting> ownLighting_;
  std::unique_ptr<Scene> ownScene_;
};

// A grey sky brighter towards one side: base + slope (axis . d) along the
// unit direction d.
class SlopedSky : public QueryLighting {
public:
  SlopedSky(double base, double slope, const Vec3& axis) : base_(base), slope_(slope), axis_(axis) {}

protected:
  double Radiance(const Vec3&, const Vec3& d, std::uint32_t) const override {
    return base_ + slope_ * Dot(axis_, d);
  }

private:
  double base_, slope_;
  Vec3 axis_;
};

// Sum of |area| of the zones in use, and the area-weighted mean of their Y.
struct ZoneSums {
  double area = 0.0;
  double meanY = 0.0;
};

// A hash of every bit of the zones' colours and corners, in pool order.
inline std::uint64_t HashOfZones(const ZonePool& pool) {
  std::uint64_t h = 1469598103934665603ull;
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

// Area of the convex hull of points (x, y): the outline of a convex stone.
inline double ConvexHullArea(std::vector<Vector2d> p) {
  std::sort(p.begin(), p.end(),
            [](const Vector2d& a, const Vector2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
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
