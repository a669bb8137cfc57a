#pragma once
// The environment image the stone is lit by: the document's lighting taken
// in every direction and at every sample wavelength of the spectral mode,
// as a cube map (six square faces, no trigonometry in a lookup), read with
// bilinear interpolation. Texels where the lighting changes within them (the
// rims of small lights) are refined into finer texels, so that small lights
// are seen at their size without the cost of a fine map everywhere. The observer's picture may texture the disc of
// the observer about the viewing axis.
//
// The map is the lighting seen from the stone's centre. Near the rims of
// lights that stand nearer than the map's sphere, light leaving the stone
// off its centre sees the rim elsewhere (parallax); there a tracer asks the
// lighting itself at the true exit point, as the map was made (the same
// spectral mode, wavelengths, ambient term and observer's picture), and
// the map tells how near a refined texel (a rim) each direction lies.
//
// It is made on the workers once the lighting has been asked one question
// on the calling thread (a lighting prepares itself on its first query),
// and is only read afterwards, by any number of threads.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/Vec3.h"
#include "optics/Lanes.h"
#include "hdrlib/ObserverImage.h"
#include "optics/IOVLighting.h"
#include "platform/Dcheck.h"

namespace gem::hdr {

// The most samples a map holds per texel (the 77-sample mode).
inline constexpr int kMaxEnvironmentSamples = 77;

struct EnvironmentRequest {
  int faceSize = 128;
  int spectralMode = 2;
  int sampleCount = 20;
  const std::uint32_t* wavelengths = nullptr;  // sampleCount of them (null: the means)
  const HdrImage* observer = nullptr;          // texture of the observer's disc, or none
  double observerAngle = 7.0;                  // degrees
  int workers = 1;
};

class EnvironmentMap {
public:
  static constexpr int kCubeFaces = 6;
  // Texels of a refined texel along each side.
  static constexpr int kFine = 4;

  // Takes the lighting (radiance plus its ambient term) in every texel's
  // direction, then again at kFine x kFine points inside every texel where
  // the lighting differs from what the texels around give there (the rims
  // of small lights); false when memory runs out (the map is then empty).
  bool Build(IOVLighting& lighting, const EnvironmentRequest& request);
  bool Empty() const { return texels_.empty(); }
  // Texels refined into kFine x kFine finer ones.
  int RefinedTexels() const { return refinedCount_; }

  // The radiance of sample s in direction d (of any length but 0). Inline:
  // a tracer looks up every sample wherever its light leaves the stone.
  float Lookup(const Vec3& d, int s) const {
    if (texels_.empty()) return 0.0f;
    return ValueAt(OnFace(d), s);
  }
  // Every sample's radiance in direction d.
  void LookupAll(const Vec3& d, float* out) const;

  // The radiance of sample s met by light that leaves the stone at p in
  // unit direction d, whose direction in the map is m: the lighting asked
  // at p itself (Exact) where m may lie within `parallax` radians of a
  // light's rim (NearRim), the map elsewhere (and everywhere when parallax
  // < 0).
  float Seen(const Vec3& p, const Vec3& d, const Vec3& m, double parallax, int s) const {
    if (texels_.empty()) return 0.0f;
    return SeenAt(p, d, OnFace(m), parallax, s);
  }
  // A direction as a face and the place on it: (u, v) in -1..1 along the
  // face's column and row directions (see CubeTexelDirection). A tracer
  // that has made the place itself (OnFace's operations, for several
  // directions at once) asks Seen with it.
  struct FacePoint {
    int face;
    double u, v;
  };
  // The places of several directions at once, one per lane (see
  // optics/Lanes.h): OnFace's operations in every lane.
  template <typename L>
  struct FacePoints {
    typename L::Value u, v;
    int face[L::kWidth];
  };
  template <typename L>
  static FacePoints<L> OnFaceIn(const LaneVec3<L>& d);
  float SeenAt(const Vec3& p, const Vec3& d, const FacePoint& f, double parallax, int s) const {
    if (texels_.empty()) return 0.0f;
    if (exactFrom_ && NearRim(f, parallax)) return Exact(p, d, s);
    return ValueAt(f, s);
  }
  // The same at every sample.
  void SeenAll(const Vec3& p, const Vec3& d, const Vec3& m, double parallax, float* out) const;

  // A few radiance values of the lighting, to tell whether a map made
  // earlier still shows it (asks the lighting on the calling thread).
  static std::vector<double> Fingerprint(IOVLighting& lighting, const EnvironmentRequest& request);

  // The lighting that Exact asks (none: Exact is not to be used; the map
  // does not keep the lighting it was made from, which may be gone). It is
  // asked once here, on the calling thread, so that it is prepared before
  // the workers share it. Call it between passes, never during one.
  void AnswerExactlyFrom(IOVLighting* lighting);
  bool AnswersExactly() const { return exactFrom_ != nullptr && !texels_.empty(); }
  // Every sample's radiance along the ray from p in unit direction d, asked
  // of that lighting as the map's texels were (ambient term and observer's
  // picture included). Thread-safe once the lighting is prepared.
  void Exact(const Vec3& p, const Vec3& d, float* out) const;
  float Exact(const Vec3& p, const Vec3& d, int s) const;

  // How many texels (the larger of the steps across and along a face,
  // counted across face edges too) direction d lies from the nearest
  // refined texel: 0 in one, up to kMeasuredReach; kMeasuredReach + 1
  // farther (or where nothing is refined).
  static constexpr int kMeasuredReach = 16;
  int TexelsFromRefined(const Vec3& d) const {
    if (fromRefined_.empty()) return kMeasuredReach + 1;
    const FacePoint p = OnFace(d);
    return fromRefined_[TexelIndex(p.face, TexelOf(p.u), TexelOf(p.v))];
  }
  // The least angle (radians) that one texel step spans within
  // kMeasuredReach + 1 texels of d's texel: a step of 2 / size on the face
  // plane spans at least 1 / (1 + u^2 + v^2) of that at (u, v).
  double StepAngleNear(const Vec3& d) const { return StepAngleNear(OnFace(d)); }
  // Whether direction d may lie within `angle` radians of a light's rim:
  // a direction at angle t from a rim lies within t / StepAngleNear texels
  // of a refined texel, and one more (the texel the rim passes).
  bool NearRim(const Vec3& d, double angle) const { return NearRim(OnFace(d), angle); }

private:
  struct Footprint {
    std::size_t texel[4];
    float weight[4];
  };
  // The four fine texels about a point: face, columns and rows at the fine
  // resolution.
  struct FineFootprint {
    int face;
    int x[2], y[2];
    float fx, fy;
  };

  static FacePoint OnFace(const Vec3& d) {
    const FacePoints<Lanes<1>> p = OnFaceIn<Lanes<1>>({d.x, d.y, d.z});
    return {p.face[0], p.u, p.v};
  }
  // The column (or row) of the texel a place on a face lies in.
  int TexelOf(double u) const { return std::clamp(static_cast<int>((u + 1.0) * 0.5 * size_), 0, size_ - 1); }
  // Where a point falls between texel centres at `size` texels a side:
  // the lower texel and the part of the way to the next, clamped at the
  // face's rim (texel centres sit at (i + 0.5) / size).
  static void Between(double u, int size, int& lower, int& upper, float& part) {
    const double x = std::clamp((u + 1.0) * 0.5 * size - 0.5, 0.0, size - 1.0);
    lower = static_cast<int>(x);
    upper = std::min(lower + 1, size - 1);
    part = static_cast<float>(x - lower);
  }
  std::size_t TexelIndex(int face, int column, int row) const {
    GEM_DCHECK(face >= 0 && face < kCubeFaces);
    GEM_DCHECK(column >= 0 && column < size_ && row >= 0 && row < size_);
    return (static_cast<std::size_t>(face) * size_ + row) * size_ + column;
  }
  Footprint Locate(const FacePoint& p) const {
    int x0, x1, y0, y1;
    float fx, fy;
    Between(p.u, size_, x0, x1, fx);
    Between(p.v, size_, y0, y1, fy);
    auto at = [&](int cx, int cy) { return TexelIndex(p.face, cx, cy) * samples_; };
    return {{at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)},
            {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy}};
  }
  float ValueAt(const FacePoint& p, int s) const {
    FineFootprint fine;
    if (FineAbout(p, fine)) return FineValue(fine, s);
    return Blend(Locate(p), s);
  }
  double StepAngleNear(const FacePoint& p) const { return 1.0 / StepsPerRadianNear(p); }
  // Its inverse, made without a division: NearRim asks it wherever light
  // leaves the stone.
  double StepsPerRadianNear(const FacePoint& p) const {
    const double u = std::fabs(p.u) + reachOnFace_, v = std::fabs(p.v) + reachOnFace_;
    return 0.5 * size_ * (1.0 + u * u + v * v);
  }
  // The steps s from a refined texel within ceil(t) + 1, that is s < t + 2.
  bool NearRim(const FacePoint& p, double angle) const {
    if (!(angle >= 0.0) || fromRefined_.empty()) return false;
    const int steps = fromRefined_[TexelIndex(p.face, TexelOf(p.u), TexelOf(p.v))];
    return steps < angle * StepsPerRadianNear(p) + 2.0;
  }
  float Blend(const Footprint& f, int s) const {
    GEM_DCHECK(s >= 0 && s < samples_);
    return f.weight[0] * texels_[f.texel[0] + s] + f.weight[1] * texels_[f.texel[1] + s] +
           f.weight[2] * texels_[f.texel[2] + s] + f.weight[3] * texels_[f.texel[3] + s];
  }
  // The fine texels about the point, when one of them lies in a refined
  // texel; elsewhere the texels serve alone.
  bool FineAbout(const FacePoint& p, FineFootprint& f) const {
    if (refinedCount_ == 0) return false;
    // The fine texels about a point lie in its texel and the eight around.
    if (fromRefined_[TexelIndex(p.face, TexelOf(p.u), TexelOf(p.v))] > 1) return false;
    const int n = size_ * kFine;
    Between(p.u, n, f.x[0], f.x[1], f.fx);
    Between(p.v, n, f.y[0], f.y[1], f.fy);
    f.face = p.face;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        if (blocks_[TexelIndex(p.face, f.x[i] / kFine, f.y[j] / kFine)] >= 0) return true;
    return false;
  }
  float FineValue(const FineFootprint& f, int s) const {
    return (1 - f.fx) * (1 - f.fy) * FineTexel(f.face, f.x[0], f.y[0], s) +
           f.fx * (1 - f.fy) * FineTexel(f.face, f.x[1], f.y[0], s) +
           (1 - f.fx) * f.fy * FineTexel(f.face, f.x[0], f.y[1], s) +
           f.fx * f.fy * FineTexel(f.face, f.x[1], f.y[1], s);
  }
  // A fine texel's value: its own in a refined texel, else the texels'
  // interpolation at its centre.
  float FineTexel(int face, int x, int y, int s) const;
  void AllAt(const FacePoint& p, float* out) const;
  // Every sample's radiance, and with `grey` the grey light too (asked on
  // the same ray).
  void Radiances(IOVLighting& lighting, const Vec3& p, const Vec3& d, double ambient, float* out,
                 float* grey = nullptr) const;
  void BuildRow(IOVLighting& lighting, int face, int row, float* grey);
  bool Refine(IOVLighting& lighting, const EnvironmentRequest& request, const std::vector<float>& grey);
  // Along a row of texel corners (row 0 to size), which corners' grey light
  // differs from what the texels' grey light interpolates there.
  void FindDifferingCorners(IOVLighting& lighting, const EnvironmentRequest& request, int face, int row,
                            const std::vector<float>& grey, double tolerance, std::uint8_t* differs);
  void BuildBlock(IOVLighting& lighting, std::size_t texel);
  void MeasureFromRefined(int workers);
  void MeasureAlongRow(int face, int y, std::uint8_t* along) const;
  void MeasureAcrossRows(int face, int row, const std::uint8_t* along);

  int size_ = 0;
  double reachOnFace_ = 0.0;  // the measured reach and one texel more, on the face plane
  int samples_ = 0;
  std::vector<float> texels_;  // [face][row][column][sample]
  // Per texel: its block of fine texels, or -1.
  std::vector<std::int32_t> blocks_;
  // Per texel: TexelsFromRefined (empty when nothing is refined).
  std::vector<std::uint8_t> fromRefined_;
  int refinedCount_ = 0;
  std::vector<float> fine_;  // [block][row][column][sample]

  // What Exact asks, and how: the request's mode, wavelengths and
  // observer's picture (a reference held while the map keeps it).
  struct ReleaseImage {
    void operator()(const HdrImage* image) const;
  };
  IOVLighting* exactFrom_ = nullptr;
  int spectralMode_ = 2;
  std::vector<std::uint32_t> wavelengths_;
  std::unique_ptr<const HdrImage, ReleaseImage> observer_;
  double observerAngle_ = 0.0;
};

// The cube's face is that of the largest component; (u, v) is the
// direction's place on the plane one unit out along it.
template <typename L>
[[gnu::always_inline]] inline EnvironmentMap::FacePoints<L> EnvironmentMap::OnFaceIn(const LaneVec3<L>& d) {
  using V = typename L::Value;
  const V zero = L::Broadcast(0.0), one = L::Broadcast(1.0);
  const V ax = L::Select(d.x < zero, -d.x, d.x), ay = L::Select(d.y < zero, -d.y, d.y);
  const V az = L::Select(d.z < zero, -d.z, d.z);
  const auto onX = ax >= ay && ax >= az;
  const auto onY = !onX && ay >= az;
  const V inverse = one / L::Select(onX, ax, L::Select(onY, ay, az));
  const V u =
      L::Select(onX, L::Select(d.x >= zero, -d.z, d.z), L::Select(onY, d.x, L::Select(d.z >= zero, d.x, -d.x)));
  const V v = L::Select(onX, -d.y, L::Select(onY, L::Select(d.y >= zero, d.z, -d.z), -d.y));
  FacePoints<L> places;
  places.u = u * inverse, places.v = v * inverse;
  for (int k = 0; k < L::kWidth; ++k) {
    const bool x = L::Lane(onX, k), y = L::Lane(onY, k);
    const bool positive = L::Lane(x ? d.x : y ? d.y : d.z, k) >= 0.0;
    places.face[k] = (x ? 0 : y ? 2 : 4) + (positive ? 0 : 1);
  }
  return places;
}

// The direction of a texel centre, for tests: face 0 to 5 (+x, -x, +y, -y,
// +z, -z), column and row in 0..size-1.
Vec3 CubeTexelDirection(int face, int column, int row, int size);

}  // namespace gem::hdr
