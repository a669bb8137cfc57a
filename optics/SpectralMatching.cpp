#include "optics/SpectralMatching.h"

#include <array>

#include "colour/ColourConstants.h"
#include "optics/SpectralSampling.h"
#include "optics/SpectralTables.h"

namespace gem {
namespace {

// The column sums as the program keeps them (the 39- and 77-sample x sums
// differ from a fresh sum of the CIE values in the seventh digit).
constexpr Vec3 kChannelSums{1.0, 1.0, 1.0};
constexpr Vec3 kSums20{5.345482, 5.348913, 5.32622};
constexpr Vec3 kSums39{10.683517, 10.685734, 10.6769};
constexpr Vec3 kSums77{21.371223, 21.371219, 21.37154};

// B, G and R in sample order: the columns 2, 1 and 0 of CIE RGB -> XYZ.
std::array<double[3], 3> MakeChannelMatching() {
  const Matrix3d& m = Colours().CieRgbToXyz;
  std::array<double[3], 3> table{};
  for (int sample = 0; sample < 3; ++sample) {
    const Vec3 column = m.Column(2 - sample);
    table[sample][0] = column.x;
    table[sample][1] = column.y;
    table[sample][2] = column.z;
  }
  return table;
}

}  // namespace

const double (*MatchingTable(int mode))[3] {
  static const std::array<double[3], 3> channels = MakeChannelMatching();
  switch (mode) {
    case kRgbChannels: return channels.data();
    case kSamples20: return kCieMatching20;
    case kSamples39: return kCieMatching39;
    case kSamples77: return kCieMatching77;
    default: return nullptr;
  }
}

Vec3 MatchingSums(int mode) {
  switch (mode) {
    case kRgbChannels: return kChannelSums;
    case kSamples20: return kSums20;
    case kSamples39: return kSums39;
    case kSamples77: return kSums77;
    default: return {0.0, 0.0, 0.0};
  }
}

Vec3 SpectrumWhite(const double* table, int mode) {
  const double(*matching)[3] = MatchingTable(mode);
  if (matching == nullptr || table == nullptr) return {0.0, 0.0, 0.0};
  Vec3 sum{0.0, 0.0, 0.0};
  for (int i = 0; i < SpectralSampleCount(mode); ++i) {
    sum = sum + table[i] * Vec3{matching[i][0], matching[i][1], matching[i][2]};
  }
  const Vec3 sums = MatchingSums(mode);
  return {sum.x / sums.x, sum.y / sums.y, sum.z / sums.z};
}

double SpectrumLuminance(const SpectrumTables& spectrum) {
  return SpectrumWhite(spectrum.table[kSamples20], kSamples20).y;
}

}  // namespace gem
