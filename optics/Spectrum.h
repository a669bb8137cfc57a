#pragma once
// Spectrum: the source samples of a material's refractive index or
// absorption, as a file or a dialog gives them (any order, duplicated
// wavelengths allowed), and their resampling onto the fixed grids that the
// tracers look values up in.
//
// Every lookup expects the samples sorted by wavelength (Sort()); the
// material sorts before it resamples. Results are 32-bit floats, as the
// samples are: stored materials and reference values depend on that.

#include <cstdint>
#include <span>
#include <vector>

namespace gem {

struct SpectrumSample {
  std::uint16_t wavelength;  // nanometres
  float value;               // refractive index, or absorption per unit length
};

class Spectrum {
public:
  void Append(std::uint16_t wavelength, float value) { samples_.push_back({wavelength, value}); }
  void Clear() { samples_.clear(); }
  bool Empty() const { return samples_.empty(); }
  int Count() const { return static_cast<int>(samples_.size()); }
  std::span<const SpectrumSample> Samples() const { return samples_; }
  std::span<SpectrumSample> Samples() { return samples_; }

  // Ascending by wavelength alone; equal wavelengths keep their order.
  void Sort();

  // The value of the sample nearest to w; halfway between two samples the
  // lower wavelength wins. Below the first sample the first value, above the
  // last the last; 0 for an empty spectrum.
  float Nearest(int w) const;
  // Linear between the neighbouring samples; otherwise as Nearest.
  float Interpolate(int w) const;
  // The mean of Nearest over every whole nanometre from a to b inclusive
  // (the bounds in either order).
  float MeanOver(int a, int b) const;
  float MeanAround(int w, int halfWidth) const { return MeanOver(w - halfWidth, w + halfWidth); }
  // The first sample with exactly this wavelength, in stored order; null
  // when there is none.
  SpectrumSample* FindExact(int w);
  const SpectrumSample* FindExact(int w) const;
  // The smallest distance between neighbours in stored order, or between
  // the first and the last sample if that is smaller; 0 for fewer than two
  // samples.
  int MinSpacing() const;

  // One value per grid wavelength: where the source is noticeably denser
  // than the grid, the mean over the grid step around each grid wavelength;
  // otherwise the exact sample or the interpolation. The grid is regular
  // and has at least two wavelengths.
  void ResampleOnto(std::span<float> values, std::span<const std::uint32_t> grid) const;

private:
  std::vector<SpectrumSample> samples_;
};

}  // namespace gem
