#pragma once
// The rule every built stone passes before a cut takes it. The tracers, the
// estimate and the report that follow a build all assume a stone that is
// finite, made of flat facets with area and unit normals, closed, convex and
// of positive volume. A few stones fold on purpose (the heart along its
// cleft; a mesh model is used as it is), and say where through a
// FoldAllowance. A build that breaks the rule anywhere else is refused: the
// cut keeps the stone it had (see DIAMOND::Recalculate).
//
// Flatness and convexity are judged relative to the stone's size (the
// largest side of its bounding box), so that the rule means the same at
// every diameter.

#include "geometry/Polyhedron.h"

#include <utility>
#include <vector>

namespace gem {

// Why a built stone cannot be taken; kSound when it can.
enum class StoneFault {
  kSound,
  kNotFinite,      // a vertex, a facet plane or the size of the stone is not finite
  kBadLoop,        // a facet without a loop of three corners or more that name vertices
  kNoArea,         // a facet without area
  kNotUnitNormal,  // a facet normal that is not of unit length (a length that overflowed)
  kNotFlat,        // a facet corner off the facet's plane
  kOpen,           // an edge not on two facets running opposite ways, an edge table that
                   // disagrees with the loops, or a surface with holes, handles or pieces
  kFolded,         // a concave edge or corner
  kNoVolume,       // a volume that is not positive
};

// How far a facet corner may lie off its plane, relative to the size; also
// how far a unit normal's length may differ from 1.
inline constexpr double kFlatTolerance = 1e-9;
// How far a corner may rise above the plane of a neighbouring facet,
// relative to the size. The girdle trimming of the cuts scales a point to
// 1e-6 of its distance from the axis past the line where two facet planes
// meet, which leaves folds of that order on stones that are convex as
// designed; no fold that small shows in any picture or weight.
inline constexpr double kFoldTolerance = 1e-6;

// Where a stone may fold inward. Edges are vertex index pairs in either
// order; at their ends the corner test is left out too.
struct FoldAllowance {
  bool anywhere = false;  // a model whose own mesh is the stone, concave or not
  std::vector<std::pair<int, int>> edges;
};

// The rule. A facet model without facets is no stone at all, which nothing
// can trace wrongly: it passes.
StoneFault CheckStone(const POLYHEDRON& stone, const FoldAllowance& folds = {});

// A short text naming the fault, for messages and test output.
const char* StoneFaultText(StoneFault fault);

}  // namespace gem
