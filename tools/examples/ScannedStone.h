#pragma once
// A round brilliant as a scanner gives it: the planes of the brilliant's
// facets each tilted, turned and shifted a little, as no cutter places them
// exactly, and a girdle of many narrow facets that is a little out of round,
// as a scanner sees a polished girdle. The stone is a user cut of those
// facets (a few hundred), and its measured parameters are what the scan's
// report gives: sizes, angles, heights and girdle thicknesses, each with the
// smallest and the largest value measured round the stone.

#include <memory>
#include <optional>

#include "MeasuredParameterBlock.h"
#include "cuts/Diamond.h"

namespace gem::examples {

struct ScannedStone {
  std::unique_ptr<DIAMOND> cut;
  MeasuredValues measured;
};

// From a brilliant built with its full topology (table, stars, bezels, upper
// halves, girdle, lower halves, pavilion mains, culet); none when the cut is
// not laid out so or the scan loses a facet.
std::optional<ScannedStone> ScanOfBrilliant(const DIAMOND& brilliant);

}  // namespace gem::examples
