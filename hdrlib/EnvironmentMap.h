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

  // The radiance of sample s in unit direction d.
  float Lookup(const Vec3& d, int s) const;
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
  Footprint Locate(const Vec3& d) const;
  void BuildRow(IOVLighting& lighting, const EnvironmentRequest& request, int face, int row);

  int size_ = 0;
  int samples_ = 0;
  std::vector<float> texels_;  // [face][row][column][sample]
};

// The direction of a texel centre, for tests: face 0 to 5 (+x, -x, +y, -y,
// +z, -z), column and row in 0..size-1.
Vec3 CubeTexelDirection(int face, int column, int row, int size);

}  // namespace gem::hdr
