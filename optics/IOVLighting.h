#pragma once
// IOVLighting: what the scene, the tracers and the document know of a
// lighting. Every lighting object (a single light disc, the flare, the whole
// lighting environment) is used only through these operations, declared in
// their historical order.
//
// Directions and points are in the stone's frame. A radiance query names a
// spectral mode (optics/SpectralSampling.h) and a wavelength of that mode's
// grid, or kMeanWavelength (0) for "no particular wavelength", which gives
// every spectrum the factor 1.0.
//
// The radiance query is not const: a lighting may prepare itself lazily on
// the first query (the environment sorts its lights then). A lighting
// belongs to one scene and is used by one thread at a time; a caller that
// shares one between threads must make one query first, on one thread.

#include <cstdint>

#include "colour/NonLinTrans3d.h"
#include "geometry/Frame.h"
#include "geometry/Vec3.h"

namespace gem {

class IOVLighting {
public:
  // Always 2.
  virtual int GetVersion() const = 0;

  // Adds a latitude-longitude preview of the lighting to an image: `rows`
  // holds `height` row pointers, each to `width` pixels of four floats; the
  // XYZ seen in each direction goes through the converter's Transform and is
  // added to the first three floats of the pixel (the fourth is untouched).
  // Nothing happens for null rows, a null converter or a height below 1.
  virtual void RenderLatLong(float** rows, int width, int height, const NonLinTrans3d* converter) = 0;

  // The luminance the lighting sheds on the stone (ambient term included).
  virtual double GetLuminance() const = 0;
  // The ambient radiance, which the callers add to every radiance query.
  virtual double GetAmbient() const = 0;
  // The radiance arriving along the ray from point p in unit direction d,
  // without the ambient term.
  virtual double GetRadiance(int mode, std::uint32_t wavelength, const Vec3& p, const Vec3& d) = 0;
  // GetRadiance along one ray at `count` wavelengths of one mode, into
  // radiances[0..count-1]: the same values, in one query, so that a lighting
  // can work out what does not depend on the wavelength once for the ray.
  virtual void GetRadiances(int mode, int count, const std::uint32_t* wavelengths, const Vec3& p, const Vec3& d,
                            double* radiances) {
    for (int i = 0; i < count; ++i) radiances[i] = GetRadiance(mode, wavelengths[i], p, d);
  }

  // Follows a turn of the stone (the observer-bound parts move with it).
  virtual void Transform(const FrameMatrix& m) = 0;
  // Turns the current light directions by m; two calls compound.
  virtual void TransformDirections(const FrameMatrix& m) = 0;
  // Returns every direction to the one last set by its angles.
  virtual void RestoreDirections() = 0;

  virtual ~IOVLighting() = default;

  virtual bool IsModified() const = 0;
  virtual void SetModified(bool modified) = 0;

  // Works out now what the radiance queries would work out on the first of
  // them after a change, so that several threads may then query at once
  // (until the lighting changes again). A lighting whose queries change
  // nothing needs to do nothing.
  virtual void PrepareQueries() {}

protected:
  IOVLighting() = default;
  IOVLighting(const IOVLighting&) = default;
  IOVLighting& operator=(const IOVLighting&) = default;
};

}  // namespace gem
