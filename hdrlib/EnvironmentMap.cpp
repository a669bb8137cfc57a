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
constexpr FaceBasis kFaces[6] = {
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};

// The lighting is asked from just outside the centre along the direction,
// so that a lighting that tests the start point sees it on the right side.
constexpr double kQueryStart = 0.001;
constexpr double kDegree = 0.017453292519943295;
// The viewer looks at the stone along -z: the observer's disc is about +z.
constexpr Vec3 kTowardsViewer{0.0, 0.0, 1.0};

double Radiance(IOVLighting& lighting, const EnvironmentRequest& request, int s, const Vec3& d, double ambient) {
  const std::uint32_t wavelength = request.wavelengths ? request.wavelengths[s] : 0u;
  return lighting.GetRadiance(request.spectralMode, wavelength, kQueryStart * d, d) + ambient;
}

// The observer's picture over its disc: a factor of mean 1, so that the disc
// keeps its brightness on the whole.
double ObserverFactor(const EnvironmentRequest& request, const Vec3& d) {
  const HdrImage* image = request.observer;
  if (!image || image->Mean() <= 0.0f || request.observerAngle <= 0.0) return 1.0;
  const double c = Dot(d, kTowardsViewer);
  if (c <= std::cos(request.observerAngle * kDegree)) return 1.0;
  const double reach = std::tan(request.observerAngle * kDegree);
  const double u = 0.5 + 0.5 * (d.x / c) / reach, v = 0.5 - 0.5 * (d.y / c) / reach;
  return static_cast<double>(image->Sample(u, v) / image->Mean());
}

}  // namespace

Vec3 CubeTexelDirection(int face, int column, int row, int size) {
  const FaceBasis& b = kFaces[face];
  const double u = 2.0 * (column + 0.5) / size - 1.0, v = 2.0 * (row + 0.5) / size - 1.0;
  Vec3 d = b.axis + u * b.u + v * b.v;
  return d.SetLength(1.0);
}

bool EnvironmentMap::Build(IOVLighting& lighting, const EnvironmentRequest& request) {
  size_ = samples_ = 0;
  texels_.clear();
  const int samples = std::max(request.sampleCount, 1);
  try {
    texels_.assign(static_cast<std::size_t>(6) * request.faceSize * request.faceSize * samples, 0.0f);
  } catch (const std::bad_alloc&) {
    texels_.clear();
    return false;
  }
  size_ = request.faceSize;
  samples_ = samples;
  Radiance(lighting, request, 0, kTowardsViewer, 0.0);  // the lighting prepares itself here, on this thread
  RunOnWorkers(6 * size_, request.workers, [&](int piece) { BuildRow(lighting, request, piece / size_, piece % size_); });
  return true;
}

void EnvironmentMap::BuildRow(IOVLighting& lighting, const EnvironmentRequest& request, int face, int row) {
  const double ambient = lighting.GetAmbient();
  for (int column = 0; column < size_; ++column) {
    const Vec3 d = CubeTexelDirection(face, column, row, size_);
    const double factor = ObserverFactor(request, d);
    float* texel = &texels_[((static_cast<std::size_t>(face) * size_ + row) * size_ + column) * samples_];
    for (int s = 0; s < samples_; ++s) texel[s] = static_cast<float>(factor * Radiance(lighting, request, s, d, ambient));
  }
}

void EnvironmentMap::LookupAll(const Vec3& d, float* out) const {
  if (texels_.empty()) {
    std::fill(out, out + samples_, 0.0f);
    return;
  }
  const Footprint f = Locate(d);
  for (int s = 0; s < samples_; ++s) {
    out[s] = f.weight[0] * texels_[f.texel[0] + s] + f.weight[1] * texels_[f.texel[1] + s] +
             f.weight[2] * texels_[f.texel[2] + s] + f.weight[3] * texels_[f.texel[3] + s];
  }
}

std::vector<double> EnvironmentMap::Fingerprint(IOVLighting& lighting, const EnvironmentRequest& request) {
  std::vector<double> values{lighting.GetAmbient()};
  const int samples = std::max(request.sampleCount, 1);
  for (int face = 0; face < 6; ++face) {
    for (int k = 0; k < 9; ++k) {
      const Vec3 d = CubeTexelDirection(face, k % 3, k / 3, 3);
      for (int s : {0, samples / 2, samples - 1}) values.push_back(Radiance(lighting, request, s, d, 0.0));
    }
  }
  return values;
}

}  // namespace gem::hdr
