#pragma once
// Chords of a line through an outline, the parts of a segment inside an
// outline and the boundary of the intersection of two outlines.
//
// The line is (ux, uy, c): a unit direction u and an offset; a point's side
// value ux * y - uy * x + c is positive on the left of u, and within 1e-9 of
// 0 counts as on the line. The ToSpare forms take the segments they need
// from a caller's spare list and park the ones they drop at its tail, so a
// long run of intersections allocates nothing once the spare is stocked.
// Input lists' cursors stand wherever the walks left them.

#include "geometry/OList.h"

namespace gem {

struct ChordLine {
  double ux = 1.0;
  double uy = 0.0;
  double c = 0.0;
};

// Appends to the (empty) output the pieces of the line inside the outline,
// each running along u, in order along u.
void LineChordsInOutline(const OList& outline, const ChordLine& line, OList& out);
void LineChordsInOutlineToSpare(const OList& outline, const ChordLine& line, OList& out, OList& spare);

// Moves into the output (after its cursor) the pieces of the segment inside
// the outline, in reverse order along it, each in the segment's direction.
void SegmentPartsInside(const OList& outline, const Otrezok& segment, OList& out);
void SegmentPartsInsideToSpare(const OList& outline, const Otrezok& segment, OList& out, OList& spare);

// Replaces the output by the unordered boundary segments of the region
// inside both outlines (chain them with OList::ChainFrom).
void IntersectOutlines(OList& a, OList& b, OList& out);
void IntersectOutlinesToSpare(OList& a, OList& b, OList& out, OList& spare);

}  // namespace gem
