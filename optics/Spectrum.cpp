/*
 * Looks up values in the stored samples by binary search and resamples them onto a wavelength
 * grid. Nearest is the base: Interpolate falls back on it at the ends and on exact hits, and
 * MeanOver averages it. ResampleOnto uses MinSpacing to choose between averaging and point lookup.
 * Sort has to run first, since the search assumes ascending wavelengths.
 */
#include "optics/Spectrum.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Dcheck.h"

namespace gem {
namespace {

// The first sample whose wavelength is not below w.
std::vector<SpectrumSample>::const_iterator FirstNotBelow(const std::vector<SpectrumSample>& s, int w) {
  return std::lower_bound(s.begin(), s.end(), w,
                          [](const SpectrumSample& a, int x) { return static_cast<int>(a.wavelength) < x; });
}

}  // namespace

void Spectrum::Sort() {
  std::stable_sort(samples_.begin(), samples_.end(),
                   [](const SpectrumSample& a, const SpectrumSample& b) { return a.wavelength < b.wavelength; });
}

float Spectrum::Nearest(int w) const {
  if (samples_.empty()) return 0.0f;
  if (samples_.size() == 1) return samples_.front().value;
  const auto upper = FirstNotBelow(samples_, w);
  if (upper == samples_.end()) return samples_.back().value;
  // Testing for the first sample here keeps the step back below inside the vector. Among equal
  // wavelengths the search lands on the first stored.
  if (upper == samples_.begin() || upper->wavelength == w) return upper->value;
  const auto lower = upper - 1;
  // With samples at 400 and 410, w = 405 gives 5 >= 5 and takes 400; w = 406 gives 4 >= 6, false,
  // and takes 410.
  return upper->wavelength - w >= w - lower->wavelength ? lower->value : upper->value;
}

float Spectrum::Interpolate(int w) const {
  if (samples_.size() < 2) return Nearest(w);
  const auto upper = FirstNotBelow(samples_, w);
  if (upper == samples_.end() || upper == samples_.begin() || upper->wavelength == w) return Nearest(w);
  // The sample before lies strictly below w, so the span is not zero.
  const auto lower = upper - 1;
  const double fraction = static_cast<double>(w - lower->wavelength) / (upper->wavelength - lower->wavelength);
  const auto below = static_cast<double>(lower->value), above = static_cast<double>(upper->value);
  return static_cast<float>(below + (above - below) * fraction);
}

// Each sample counts for as many nanometres as it is nearest to: values 1 at 400 and 3 at 410 give
// (6 x 1 + 5 x 3) / 11, about 1.91.
float Spectrum::MeanOver(int a, int b) const {
  if (b < a) std::swap(a, b);
  double sum = 0.0;
  for (int w = a; w <= b; ++w) sum += static_cast<double>(Nearest(w));
  return static_cast<float>(sum / (b - a + 1));
}

SpectrumSample* Spectrum::FindExact(int w) {
  for (SpectrumSample& s : samples_)
    if (s.wavelength == w) return &s;
  return nullptr;
}

// The cast is harmless because the other overload changes nothing.
const SpectrumSample* Spectrum::FindExact(int w) const { return const_cast<Spectrum*>(this)->FindExact(w); }

int Spectrum::MinSpacing() const {
  if (samples_.size() < 2) return 0;
  int spacing = std::abs(samples_.back().wavelength - samples_.front().wavelength);
  for (std::size_t i = 1; i < samples_.size(); ++i)
    spacing = std::min(spacing, std::abs(samples_[i].wavelength - samples_[i - 1].wavelength));
  return spacing;
}

void Spectrum::ResampleOnto(std::span<float> values, std::span<const std::uint32_t> grid) const {
  GEM_DCHECK(grid.size() >= 2 && values.size() >= grid.size());
  const int step = std::abs(static_cast<int>(grid[1]) - static_cast<int>(grid[0]));
  // One duplicated wavelength makes this 0, so the whole grid is averaged. For a step of 20, a
  // spacing of 17 averages and 19 interpolates.
  const int spacing = MinSpacing();
  // A source denser than the grid (or too short to interpolate) is averaged
  // over each grid step, so that fine detail is not picked at random.
  const bool average = step - spacing > 0.1 * step;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const int w = static_cast<int>(grid[i]);
    if (average) {
      // Integer halving: a step of 5 covers w - 2 to w + 2, while a step of 20 covers 21 values,
      // sharing its end points with the neighbouring windows.
      values[i] = MeanAround(w, step / 2);
    } else {
      const SpectrumSample* exact = FindExact(w);
      values[i] = exact ? exact->value : Interpolate(w);
    }
  }
}

}  // namespace gem
