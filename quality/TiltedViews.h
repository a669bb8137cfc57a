#pragma once
// The fifteen slightly tilted views of the second estimation pass. View i
// turns the stone by i x 2 degrees about y and i x 0.5 degrees about x,
// alternating from side to side with growing amplitude, so that the mean
// over the views stands for a stone rocked gently in the hand.

#include "geometry/Frame.h"
#include "geometry/Quat.h"

namespace gem {

inline constexpr int kTiltedViewCount = 15;
inline constexpr double kTiltMaxDegrees = 30.0;

// The tilt of view i of n views reaching maxDegrees about y: about x by
// +-i step / 4 (plus for i mod 4 of 0 and 1), then about y by +-i step (plus
// for even i), with step = maxDegrees pi / 180 / n.
Quat TiltQuat(int i, int n, double maxDegrees);

// The frame of tilted view i: TiltQuat(i, 15, 30), no translation, scale 1.
Frame TiltedViewFrame(int view);

// How much view i counts in the mean: the z component of (0, 0, 1) turned
// by its tilt, cos(x angle) cos(y angle). The fifteen weights sum to
// 14.3537749.
double TiltedViewWeight(int view);

}  // namespace gem
