/*
 * Derives each view's tilt from its index alone, and its frame and weight from that tilt, so the
 * two cannot disagree.
 */
#include "quality/TiltedViews.h"

#include <numbers>

namespace gem {

Quat TiltQuat(int i, int n, double maxDegrees) {
  const double step = maxDegrees * std::numbers::pi / 180.0 / n;
  // View 5 of 15 at 30 degrees: step 2, so +2.5 about x, -10 about y.
  const double xSign = (i % 4 == 0 || i % 4 == 1) ? 1.0 : -1.0;
  const double ySign = i % 2 == 0 ? 1.0 : -1.0;
  const Quat aboutX = Quat::FromAxisAngle(Vec3{1.0, 0.0, 0.0}, xSign * i * step / 4.0);
  const Quat aboutY = Quat::FromAxisAngle(Vec3{0.0, 1.0, 0.0}, ySign * i * step);
  return MultiplyQuats(aboutY, aboutX);
}

Frame TiltedViewFrame(int view) { return Frame(TiltQuat(view, kTiltedViewCount, kTiltMaxDegrees)); }

double TiltedViewWeight(int view) { return TiltedViewFrame(view).rotation.Rotate(Vec3{0.0, 0.0, 1.0}).z; }

}  // namespace gem
