#pragma once
// Two steps of the scene drawing that act on one zone or one colour, and
// what the drawing tells the user when its ray pass fails.

#include "geometry/ImageZone.h"
#include "geometry/Vec3.h"

namespace gem {

// Shown when the picture's ray pass failed (TracePassResult::kFailed): the
// stone layer is left empty rather than part-drawn.
inline constexpr char kPicturePassFailedText[] = "The picture could not be made: its ray pass failed.";

// Grows a zone of three or more points by d: every point moves by d along
// the bisector of its corner, outwards for a convex corner (u = unit(p_i -
// p_(i+1)), w = unit(p_i - p_(i-1)), the move (u + w) scaled to length d;
// a zero vector stays zero). Each new point is made from the old ones, so
// neighbouring zones overlap a little and no background shows between them.
void OffsetZonePolygon(ImageZone& zone, double d);

// Divides all three by the largest component when it exceeds 1: the colour
// keeps its hue at full scale.
Vec3 NormaliseToMax(const Vec3& c);

}  // namespace gem
