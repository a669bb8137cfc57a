#pragma once
// The environment image the stone is lit by: the document's lighting taken
// in every direction and at every sample wavelength of the spectral mode,
// as a cube map (six square faces, no trigonometry in a lookup), read with
// bilinear interpolation. The observer's picture may texture the disc of
// the observer about the viewing axis.
//
// It is made on the workers once the lighting has been asked one question
// on the calling thread (a lighting prepares itself on its first query),
// and is only read afterwards, by any number of threads.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Vec3.h"
#include "hdrlib/ObserverImage.h"
#include "optics/IOVLighting.h"

namespace gem::hdr {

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
  // Takes the lighting (radiance plus its ambient term) in every texel's
  // direction; false when memory runs out (the map is then empty).
  bool Build(IOVLighting& lighting, const EnvironmentRequest& request);
  bool Empty() const { return texels_.empty(); }
  int SampleCount() const { return samples_; }
  int FaceSize() const { return size_; }

  // The radiance of sample s in direction d (of any length but 0). Inline:
  // a tracer looks up every sample wherever its light leaves the stone.
  float Lookup(const Vec3& d, int s) const {
    if (texels_.empty()) return 0.0f;
    const Footprint f = Locate(d);
    return f.weight[0] * texels_[f.texel[0] + s] + f.weight[1] * texels_[f.texel[1] + s] +
           f.weight[2] * texels_[f.texel[2] + s] + f.weight[3] * texels_[f.texel[3] + s];
  }
  // Every sample's radiance in direction d.
  void LookupAll(const Vec3& d, float* out) const;

  // A few radiance values of the lighting, to tell whether a map made
  // earlier still shows it (asks the lighting on the calling thread).
  static std::vector<double> Fingerprint(IOVLighting& lighting, const EnvironmentRequest& request);

private:
  struct Footprint {
    std::size_t texel[4];
    float weight[4];
  };
  Footprint Locate(const Vec3& d) const {
    // The face the direction points at, and where on it: (u, v) in -1..1
    // along the face's column and row directions (see CubeTexelDirection).
    const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    int face;
    double u, v;
    if (ax >= ay && ax >= az) {
      const double inverse = 1.0 / ax;
      face = d.x >= 0.0 ? 0 : 1;
      u = (d.x >= 0.0 ? -d.z : d.z) * inverse, v = -d.y * inverse;
    } else if (ay >= az) {
      const double inverse = 1.0 / ay;
      face = d.y >= 0.0 ? 2 : 3;
      u = d.x * inverse, v = (d.y >= 0.0 ? d.z : -d.z) * inverse;
    } else {
      const double inverse = 1.0 / az;
      face = d.z >= 0.0 ? 4 : 5;
      u = (d.z >= 0.0 ? d.x : -d.x) * inverse, v = -d.y * inverse;
    }
    // Texel centres sit at (i + 0.5) / size; clamped at the face's rim.
    const double x = std::clamp((u + 1.0) * 0.5 * size_ - 0.5, 0.0, size_ - 1.0);
    const double y = std::clamp((v + 1.0) * 0.5 * size_ - 0.5, 0.0, size_ - 1.0);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, size_ - 1), y1 = std::min(y0 + 1, size_ - 1);
    const float fx = static_cast<float>(x - x0), fy = static_cast<float>(y - y0);
    const std::size_t base = static_cast<std::size_t>(face) * size_ * size_;
    auto at = [&](int cx, int cy) { return (base + static_cast<std::size_t>(cy) * size_ + cx) * samples_; };
    return {{at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)},
            {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy}};
  }
  void BuildRow(IOVLighting& lighting, const EnvironmentRequest& request, int face, int row);

  int size_ = 0;
  int samples_ = 0;
  std::vector<float> texels_;  // [face][row][column][sample]
};

// The direction of a texel centre, for tests: face 0 to 5 (+x, -x, +y, -y,
// +z, -z), column and row in 0..size-1.
Vec3 CubeTexelDirection(int face, int column, int row, int size);

}  // namespace gem::hdr
