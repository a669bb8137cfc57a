#pragma once
// The reference brilliant every estimated value is a ratio to: a round
// brilliant of fixed, well-made proportions (crown 34.5 degrees, pavilion
// 40.75 degrees, table 0.53), as wide as the stone it is compared with.

#include <memory>

#include "cuts/CutRegistry.h"
#include "cuts/Diamond.h"
#include "geometry/Frame.h"
#include "geometry/Polyhedron.h"

namespace gem {

// A new brilliant from the registry with the reference proportions set (in
// the order crown angle, pavilion angle, crown height, girdle at the
// valleys, table, diameter 6 mm) and recalculated; null when the registry
// makes no brilliant.
std::unique_ptr<DIAMOND> CreateReferenceBrilliant(const CutRegistry& registry);

// The reference's own placement, where it is evaluated.
Frame ReferenceFrameOf(const DIAMOND& reference);

// Makes the reference as wide as the stone's narrowest top-view width and
// recalculates it. False, with the reference unchanged, when no width
// greater than 0 can be measured.
bool FitReferenceToStone(DIAMOND& reference, const POLYHEDRON& stone);

}  // namespace gem
