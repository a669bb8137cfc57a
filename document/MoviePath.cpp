/*
 * Turns a frame number into two tilt angles and decides from clock ticks when the next frame is
 * due.
 */
#include "document/MoviePath.h"

#include <cmath>

namespace gem {

void CPath::Reset() {
  lastFrame = kLastFrameAfterReset;
  currentFrame = 0;
  curve = TiltCurve();
}

void CPath::AnglesOfFrame(std::int32_t frame, double& angleA, double& angleB) const {
  const double n = static_cast<double>(lastFrame) + 1.0;
  const double i = static_cast<double>(frame);
  angleA = curve.amplitudeA * std::cos(curve.turnsA * i / n + curve.phaseA);
  angleB = curve.amplitudeB * std::cos(curve.turnsB * i / n + curve.phaseB);
}

std::uint32_t MovieFrameInterval(double framesPerSecond) {
  return static_cast<std::uint32_t>(1000.0 / framesPerSecond);
}

bool AdvanceMoviePacing(std::uint32_t& start, std::uint32_t now, std::uint32_t interval) {
  if (start == 0) start = now;
  const std::uint32_t elapsed = now - start;  // wraps as the tick count does
  if (elapsed < interval) return false;
  // With interval 83 and start 1000, a call at 1100 moves start to 1083 and keeps the 17 ms over;
  // one at 1200 sets 1117, so another frame is due at once.
  if (elapsed < 2 * interval) start += interval;
  else start = now - interval;
  return true;
}

}  // namespace gem
