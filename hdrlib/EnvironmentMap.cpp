#include "hdrlib/EnvironmentMap.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "hdrlib/RenderWorkers.h"

namespace gem::hdr {
namespace {

// Axis, then the directions of growing column and row, of each face.
struct FaceBasis {
  Vec3 axis, u, v;
};
constexpr FaceBasis kFaces[EnvironmentMap::kCubeFaces] = {
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};

// The lighting is asked from just outside the centre along the direction,
// so that a lighting that tests the start point sees it on the right side.
constexpr double kQueryStart = 0.001;
constexpr double kDegree = 0.017453292519943295;
// The viewer looks at the stone along -z: the observer's disc is about +z.
constexpr Vec3 kTowardsViewer{0.0, 0.0, 1.0};
// A texel is refined where its grey light differs from the interpolated
// one by more than this part of the map's mean.
constexpr double kRefineTolerance = 0.02;

// The observer's picture over its disc: a factor of mean 1, so that the disc
// keeps its brightness on the whole.
double ObserverFactor(const HdrImage* image, double angle, const Vec3& d) {
  if (!image || image->Mean() <= 0.0f || angle <= 0.0) return 1.0;
  const double c = Dot(d, kTowardsViewer);
  if (c <= std::cos(angle * kDegree)) return 1.0;
  const double reach = std::tan(angle * kDegree);
  const double u = 0.5 + 0.5 * (d.x / c) / reach, v = 0.5 - 0.5 * (d.y / c) / reach;
  return static_cast<double>(image->Sample(u, v) / image->Mean());
}

double ObserverFactor(const EnvironmentRequest& request, const Vec3& d) {
  return ObserverFactor(request.observer, request.observerAngle, d);
}

// The light of every wavelength at once (the spectral factor of every light
// 1), through the observer's picture: what tells where the lighting changes.
double GreyRadiance(IOVLighting& lighting, const EnvironmentRequest& request, const Vec3& d, double ambient) {
  return ObserverFactor(request, d) *
         (lighting.GetRadiance(request.spectralMode, 0u, kQueryStart * d, d) + ambient);
}

// The unit direction of a place (u, v) in -1..1 on a face (or beyond its
// rim, towards the faces next to it).
Vec3 FaceDirection(int face, double u, double v) {
  const FaceBasis& b = kFaces[face];
  Vec3 d = b.axis + u * b.u + v * b.v;
  return d.SetLength(1.0);
}

// Distances in texels are kept in bytes.
static_assert(EnvironmentMap::kMeasuredReach < 255);

}  // namespace

// Every sample's radiance along the ray from p in direction d (ambient
// term added), through the observer's picture: the map's texels, and what
// Exact asks.
void EnvironmentMap::Radiances(IOVLighting& lighting, const Vec3& p, const Vec3& d, double ambient, float* out,
                               float* grey) const {
  double radiances[kMaxEnvironmentSamples + 1];
  const double factor = ObserverFactor(observer_.get(), observerAngle_, d);
  // The grey light is asked with the samples: wavelength 0 after theirs.
  lighting.GetRadiances(spectralMode_, grey ? samples_ + 1 : samples_, wavelengths_.data(), p, d, radiances);
  for (int s = 0; s < samples_; ++s) out[s] = static_cast<float>(factor * (radiances[s] + ambient));
  if (grey) *grey = static_cast<float>(factor * (radiances[samples_] + ambient));
}

void EnvironmentMap::ReleaseImage::operator()(const HdrImage* image) const {
  if (image) const_cast<HdrImage*>(image)->Release();
}

Vec3 CubeTexelDirection(int face, int column, int row, int size) {
  return FaceDirection(face, 2.0 * (column + 0.5) / size - 1.0, 2.0 * (row + 0.5) / size - 1.0);
}

bool EnvironmentMap::Build(IOVLighting& lighting, const EnvironmentRequest& request) {
  size_ = samples_ = refinedCount_ = 0;
  texels_.clear();
  blocks_.clear();
  fromRefined_.clear();
  fine_.clear();
  const int samples = std::clamp(request.sampleCount, 1, kMaxEnvironmentSamples);
  const std::size_t texels = static_cast<std::size_t>(kCubeFaces) * request.faceSize * request.faceSize;
  try {
    texels_.assign(texels * samples, 0.0f);
    blocks_.assign(texels, -1);
  } catch (const std::bad_alloc&) {
    texels_.clear();
    blocks_.clear();
    return false;
  }
  size_ = request.faceSize;
  reachOnFace_ = (kMeasuredReach + 1) * 2.0 / size_;
  samples_ = samples;
  spectralMode_ = request.spectralMode;
  wavelengths_.assign(static_cast<std::size_t>(samples) + 1, 0u);  // and the grey light's
  if (request.wavelengths) std::copy_n(request.wavelengths, samples, wavelengths_.begin());
  if (request.observer) const_cast<HdrImage*>(request.observer)->AddRef();
  observer_.reset(request.observer);
  observerAngle_ = request.observerAngle;
  GreyRadiance(lighting, request, kTowardsViewer, 0.0);  // the lighting prepares itself here, on this thread
  // The texels' grey light tells where to refine; without room for it the
  // map still serves, only more coarsely.
  std::vector<float> grey;
  try {
    grey.assign(texels, 0.0f);
  } catch (const std::bad_alloc&) {
    grey.clear();
  }
  float* greyOut = grey.empty() ? nullptr : grey.data();
  RunOnWorkers(kCubeFaces * size_, request.workers,
               [&](int piece) { BuildRow(lighting, piece / size_, piece % size_, greyOut); });
  if (grey.empty() || !Refine(lighting, request, grey))
    std::fill(blocks_.begin(), blocks_.end(), -1), refinedCount_ = 0;
  if (refinedCount_ > 0) MeasureFromRefined(request.workers);
  return true;
}

void EnvironmentMap::BuildRow(IOVLighting& lighting, int face, int row, float* grey) {
  const double ambient = lighting.GetAmbient();
  for (int column = 0; column < size_; ++column) {
    const Vec3 d = CubeTexelDirection(face, column, row, size_);
    const std::size_t texel = TexelIndex(face, column, row);
    Radiances(lighting, kQueryStart * d, d, ambient, &texels_[texel * samples_], grey ? grey + texel : nullptr);
  }
}

// The texels whose grey light (all wavelengths at once) differs, at one of
// their finer texels' centres, from what interpolating the texels' grey
// light gives there are refined: their finer texels take the lighting at
// every sample.
bool EnvironmentMap::Refine(IOVLighting& lighting, const EnvironmentRequest& request,
                            const std::vector<float>& grey) {
  const std::size_t texels = blocks_.size();
  double mean = 0.0;
  for (float g : grey) mean += static_cast<double>(g);
  mean /= static_cast<double>(texels);
  if (!(mean > 0.0)) return true;
  // Each texel corner is asked once; a texel with one differing corner is
  // refined.
  const std::size_t side = static_cast<std::size_t>(size_) + 1;
  std::vector<std::uint8_t> differs;
  try {
    differs.assign(kCubeFaces * side * side, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  RunOnWorkers(kCubeFaces * (size_ + 1), request.workers, [&](int piece) {
    const int face = piece / (size_ + 1), row = piece % (size_ + 1);
    FindDifferingCorners(lighting, request, face, row, grey, kRefineTolerance * mean,
                         &differs[(static_cast<std::size_t>(face) * side + row) * side]);
  });
  for (int face = 0; face < kCubeFaces; ++face) {
    const std::uint8_t* corners = &differs[static_cast<std::size_t>(face) * side * side];
    for (int row = 0; row < size_; ++row) {
      const std::uint8_t *upper = corners + row * side, *lower = upper + side;
      for (int column = 0; column < size_; ++column)
        if (upper[column] || upper[column + 1] || lower[column] || lower[column + 1])
          blocks_[TexelIndex(face, column, row)] = 0;
    }
  }
  std::vector<std::size_t> refined;
  for (std::size_t t = 0; t < texels; ++t)
    if (blocks_[t] >= 0) blocks_[t] = static_cast<std::int32_t>(refined.size()), refined.push_back(t);
  try {
    fine_.assign(refined.size() * kFine * kFine * samples_, 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  refinedCount_ = static_cast<int>(refined.size());
  RunOnWorkers(refinedCount_, request.workers, [&](int block) { BuildBlock(lighting, refined[block]); });
  return true;
}

// The distance of every texel from the nearest refined one, face by face:
// over the face and kMeasuredReach texels beyond its rims (read from the
// faces next to it), the distance along each row, then across the rows;
// each row of either step is a piece of work of its own.
void EnvironmentMap::MeasureFromRefined(int workers) {
  const int widened = size_ + 2 * kMeasuredReach;
  std::vector<std::uint8_t> along;
  try {
    fromRefined_.assign(blocks_.size(), 0);
    along.assign(static_cast<std::size_t>(kCubeFaces) * widened * widened, kMeasuredReach + 1);
  } catch (const std::bad_alloc&) {
    fromRefined_.clear();
    std::fill(blocks_.begin(), blocks_.end(), -1), refinedCount_ = 0;
    return;
  }
  const auto faceAlong = [&](int face) { return &along[static_cast<std::size_t>(face) * widened * widened]; };
  RunOnWorkers(kCubeFaces * widened, workers,
               [&](int piece) { MeasureAlongRow(piece / widened, piece % widened, faceAlong(piece / widened)); });
  RunOnWorkers(kCubeFaces * size_, workers,
               [&](int piece) { MeasureAcrossRows(piece / size_, piece % size_, faceAlong(piece / size_)); });
}

// Per place of row y of the widened face: the steps along the row to a
// refined texel (kMeasuredReach + 1 beyond the reach).
void EnvironmentMap::MeasureAlongRow(int face, int y, std::uint8_t* along) const {
  constexpr int reach = kMeasuredReach;
  const int n = size_ + 2 * reach;
  std::uint8_t* row = along + static_cast<std::size_t>(y) * n;
  for (int x = 0; x < n; ++x) {
    const double u = 2.0 * (x - reach + 0.5) / size_ - 1.0, v = 2.0 * (y - reach + 0.5) / size_ - 1.0;
    const FacePoint p = OnFace(FaceDirection(face, u, v));
    if (blocks_[TexelIndex(p.face, TexelOf(p.u), TexelOf(p.v))] >= 0) row[x] = 0;
  }
  for (int x = 1; x < n; ++x) row[x] = std::min<int>(row[x], row[x - 1] + 1);
  for (int x = n - 1; x-- > 0;) row[x] = std::min<int>(row[x], row[x + 1] + 1);
}

void EnvironmentMap::MeasureAcrossRows(int face, int row, const std::uint8_t* along) {
  constexpr int reach = kMeasuredReach, far = kMeasuredReach + 1;
  const int n = size_ + 2 * reach;
  for (int column = 0; column < size_; ++column) {
    int steps = far;
    for (int dy = -reach; dy <= reach; ++dy) {
      const int y = row + reach + dy;
      steps =
          std::min(steps, std::max<int>(along[static_cast<std::size_t>(y) * n + column + reach], std::abs(dy)));
    }
    fromRefined_[TexelIndex(face, column, row)] = static_cast<std::uint8_t>(steps);
  }
}

void EnvironmentMap::AnswerExactlyFrom(IOVLighting* lighting) {
  exactFrom_ = lighting;
  if (lighting) lighting->GetRadiance(spectralMode_, 0u, kQueryStart * kTowardsViewer, kTowardsViewer);
}

void EnvironmentMap::Exact(const Vec3& p, const Vec3& d, float* out) const {
  Radiances(*exactFrom_, p, d, exactFrom_->GetAmbient(), out);
}

float EnvironmentMap::Exact(const Vec3& p, const Vec3& d, int s) const {
  const double radiance = exactFrom_->GetRadiance(spectralMode_, wavelengths_[s], p, d) + exactFrom_->GetAmbient();
  return static_cast<float>(ObserverFactor(observer_.get(), observerAngle_, d) * radiance);
}

// A texel is refined when the lighting at one of its corners differs from
// what its texels interpolate there: the rim of a light passes near it.
void EnvironmentMap::FindDifferingCorners(IOVLighting& lighting, const EnvironmentRequest& request, int face,
                                          int row, const std::vector<float>& grey, double tolerance,
                                          std::uint8_t* differs) {
  const double ambient = lighting.GetAmbient();
  const double v = 2.0 * row / size_ - 1.0;
  int y0, y1;
  float fy;
  Between(v, size_, y0, y1, fy);
  for (int i = 0; i <= size_; ++i) {
    const double u = 2.0 * i / size_ - 1.0;
    int x0, x1;
    float fx;
    Between(u, size_, x0, x1, fx);
    const float interpolated =
        (1 - fx) * (1 - fy) * grey[TexelIndex(face, x0, y0)] + fx * (1 - fy) * grey[TexelIndex(face, x1, y0)] +
        (1 - fx) * fy * grey[TexelIndex(face, x0, y1)] + fx * fy * grey[TexelIndex(face, x1, y1)];
    differs[i] = std::fabs(GreyRadiance(lighting, request, FaceDirection(face, u, v), ambient) -
                           static_cast<double>(interpolated)) > tolerance;
  }
}

void EnvironmentMap::BuildBlock(IOVLighting& lighting, std::size_t texel) {
  const double ambient = lighting.GetAmbient();
  const int face = static_cast<int>(texel / (static_cast<std::size_t>(size_) * size_));
  const int row = static_cast<int>(texel / size_ % size_), column = static_cast<int>(texel % size_);
  float* out = &fine_[static_cast<std::size_t>(blocks_[texel]) * kFine * kFine * samples_];
  for (int k = 0; k < kFine * kFine; ++k, out += samples_) {
    const Vec3 d = CubeTexelDirection(face, column * kFine + k % kFine, row * kFine + k / kFine, size_ * kFine);
    Radiances(lighting, kQueryStart * d, d, ambient, out);
  }
}

float EnvironmentMap::FineTexel(int face, int x, int y, int s) const {
  const std::int32_t block = blocks_[TexelIndex(face, x / kFine, y / kFine)];
  if (block >= 0)
    return fine_[((static_cast<std::size_t>(block) * kFine + y % kFine) * kFine + x % kFine) * samples_ + s];
  const double n = static_cast<double>(size_) * kFine;
  return Blend(Locate({face, 2.0 * (x + 0.5) / n - 1.0, 2.0 * (y + 0.5) / n - 1.0}), s);
}

void EnvironmentMap::LookupAll(const Vec3& d, float* out) const {
  if (texels_.empty()) {
    std::fill(out, out + samples_, 0.0f);
    return;
  }
  AllAt(OnFace(d), out);
}

void EnvironmentMap::SeenAll(const Vec3& p, const Vec3& d, const Vec3& m, double parallax, float* out) const {
  if (texels_.empty()) {
    std::fill(out, out + samples_, 0.0f);
    return;
  }
  const FacePoint f = OnFace(m);
  if (exactFrom_ && NearRim(f, parallax)) return Exact(p, d, out);
  AllAt(f, out);
}

void EnvironmentMap::AllAt(const FacePoint& p, float* out) const {
  FineFootprint fine;
  if (FineAbout(p, fine)) {
    for (int s = 0; s < samples_; ++s) out[s] = FineValue(fine, s);
    return;
  }
  const Footprint f = Locate(p);
  for (int s = 0; s < samples_; ++s) out[s] = Blend(f, s);
}

std::vector<double> EnvironmentMap::Fingerprint(IOVLighting& lighting, const EnvironmentRequest& request) {
  std::vector<double> values{lighting.GetAmbient()};
  const int samples = std::clamp(request.sampleCount, 1, kMaxEnvironmentSamples);
  for (int face = 0; face < kCubeFaces; ++face) {
    for (int k = 0; k < 9; ++k) {
      const Vec3 d = CubeTexelDirection(face, k % 3, k / 3, 3);
      for (int s : {0, samples / 2, samples - 1}) {
        const std::uint32_t wavelength = request.wavelengths ? request.wavelengths[s] : 0u;
        values.push_back(lighting.GetRadiance(request.spectralMode, wavelength, kQueryStart * d, d));
      }
    }
  }
  return values;
}

}  // namespace gem::hdr
