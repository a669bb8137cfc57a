#pragma once
// Fixtures of the optics tests: facet models with their mesh and bounds,
// the default brilliant, two small lightings behind the lighting interface
// (a uniform sky and a single disc) that count their queries, and a sky
// whose query fails.

#include <atomic>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

#include "cuts/Brilliant.h"
#include "geometry/Polyhedron.h"
#include "optics/FacetBounds.h"
#include "optics/IOVLighting.h"
#include "optics/IsotropicCrystal.h"
#include "optics/StoneMesh.h"
#include "tests/support/MeshPolyhedron.h"

namespace optics_test {

// The program's types, whichever namespace they are declared in.
using namespace gem;
using gem::FacetBounds;
using gem::IOVLighting;
using gem::MeshFacet;
using gem::StoneMesh;

// Facets of ucw::BoxMesh in loop order.
enum BoxFacet { kMinusX = 0, kMinusY = 1, kMinusZ = 2, kPlusX = 3, kPlusY = 4, kPlusZ = 5 };

// A polyhedron with its snapshot and bounds in one frame.
struct PlacedStone {
  POLYHEDRON polyhedron;
  StoneMesh mesh;
  FacetBounds bounds;

  PlacedStone(const POLYHEDRON& p, const Frame& frame) : polyhedron(p) {
    mesh.BuildFromPolyhedron(polyhedron, frame);
    bounds = gem::BuildFacetBounds(mesh);
  }
};

inline POLYHEDRON Box(double hx, double hy, double hz) { return MeshToPolyhedron(ucw::BoxMesh(hx, hy, hz)); }

// The stone a new document shows: the brilliant with its default proportions.
inline std::unique_ptr<BRILLIANT> DefaultBrilliant() {
  auto cut = std::make_unique<BRILLIANT>(BRILLIANT::kDefaultBlock);
  cut->Recalculate();
  return cut;
}

constexpr double kDegree = std::numbers::pi / 180.0;

// A material of one index at every wavelength.
inline gem::CIsotropicCrystal MaterialOfIndex(float n) {
  gem::CIsotropicCrystal m;
  gem::Spectrum s;
  s.Append(560, n);
  m.SetRefractionSpectrum(s);
  return m;
}

// A lighting that only answers radiance queries; the rest does nothing.
class QueryLighting : public IOVLighting {
public:
  int GetVersion() const override { return 2; }
  void RenderLatLong(float**, int, int, const NonLinTrans3d*) override {}
  double GetLuminance() const override { return luminance; }
  double GetAmbient() const override { return ambient; }
  void Transform(const FrameMatrix&) override {}
  void TransformDirections(const FrameMatrix&) override {}
  void RestoreDirections() override {}
  bool IsModified() const override { return false; }
  void SetModified(bool) override {}

  double GetRadiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) override {
    ++queries;
    lastMode = mode;
    lastWavelength = wavelength;
    return Radiance(p, d, wavelength);
  }

  double ambient = 0.0;
  double luminance = 1.0;
  int queries = 0;
  int lastMode = -1;
  std::uint32_t lastWavelength = 0;

protected:
  virtual double Radiance(const Vec3& p, const Vec3& d, std::uint32_t wavelength) const = 0;
};

// A uniform sky whose n-th radiance query (counted over every thread that
// asks, from 1) throws, as a query that runs out of memory would.
class FailingSky final : public IOVLighting {
public:
  explicit FailingSky(long failingQuery) : failingQuery_(failingQuery) {}
  int GetVersion() const override { return 2; }
  void RenderLatLong(float**, int, int, const NonLinTrans3d*) override {}
  double GetLuminance() const override { return 1.0; }
  double GetAmbient() const override { return 0.0; }
  double GetRadiance(int, std::uint32_t, const Vec3&, const Vec3&) override {
    if (queries.fetch_add(1, std::memory_order_relaxed) + 1 == failingQuery_) throw std::bad_alloc();
    return 1.0;
  }
  void Transform(const FrameMatrix&) override {}
  void TransformDirections(const FrameMatrix&) override {}
  void RestoreDirections() override {}
  bool IsModified() const override { return false; }
  void SetModified(bool) override {}

  // No query fails from here on.
  void Heal() { failingQuery_ = 0; }

  std::atomic<long> queries{0};

private:
  long failingQuery_;
};

// The same radiance from every direction.
class UniformSky : public QueryLighting {
public:
  explicit UniformSky(double radiance) : radiance_(radiance) {}

protected:
  double Radiance(const Vec3&, const Vec3&, std::uint32_t) const override { return radiance_; }

private:
  double radiance_;
};

// One hard-edged disc of constant radiance, its centre at `distance` along
// the unit `towards` from the stone's centre, facing the stone.
class SingleDisc : public QueryLighting {
public:
  SingleDisc(const Vec3& towards, double distance, double radius, double radiance)
      : towards_(towards), distance_(distance), radius_(radius), radiance_(radiance) {}

protected:
  double Radiance(const Vec3& p, const Vec3& d, std::uint32_t) const override {
    const double c = Dot(towards_, d);
    if (c <= 0.0) return 0.0;
    const double t = (distance_ - Dot(towards_, p)) / c;
    const Vec3 q = p + t * d - distance_ * towards_;
    return LengthSquared(q) < radius_ * radius_ ? radiance_ : 0.0;
  }

private:
  Vec3 towards_;
  double distance_;
  double radius_;
  double radiance_;
};

}  // namespace optics_test
