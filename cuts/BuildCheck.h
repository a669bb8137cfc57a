#pragma once
// The guard around the build of the parametric cuts. Their constructions
// intersect lines and planes, and a block can pass a cut's validity test and
// still meet parallel lines, planes that do not meet in a point, a facet
// that collapses or a stone that folds. Such a build must not reach the
// stone: the vertices keep their previous places (the caller marks the cut
// as failed). A cut that has never been built has no previous places worth
// keeping; it gets the stone of its default block instead. What a build
// must give is the build rule (cuts/StoneCheck.h, DIAMOND::CheckBuiltStone),
// which DIAMOND::Recalculate applies once more to every cut.

#include "cuts/Diamond.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace gem {

// True when every value is a finite number. A validity test that compares
// each value with its limits rejects NaN by itself; this one is for the
// values it does not compare, since no stone has a NaN proportion.
inline bool AllFinite(std::initializer_list<double> values) {
  for (double x : values)
    if (!std::isfinite(x)) return false;
  return true;
}

// build(const Block&, Vector3d* vertices) -> bool places every vertex of the
// cut's topology. True when block itself was built.
template <class Block, class Build>
bool BuildGuarded(DIAMOND& cut, const Block& block, const Block& fallback, Build build) {
  const auto attempt = [&](const Block& b) {
    std::vector<Vector3d> previous(cut.vertices, cut.vertices + cut.vertexCount);
    if (build(b, cut.vertices)) {
      cut.ComputePlanes();
      if (cut.CheckBuiltStone() == StoneFault::kSound) return true;
    }
    std::copy(previous.begin(), previous.end(), cut.vertices);
    cut.ComputePlanes();
    return false;
  };
  if (attempt(block)) return true;
  if (cut.CheckBuiltStone() != StoneFault::kSound) attempt(fallback);
  return false;
}

}  // namespace gem
