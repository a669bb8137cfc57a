#pragma once
// CPath: the play state and the tilt curve of the rotation movie, kept in
// the document. While a movie plays, frame i of N turns the stone (from its
// default placement) by
//   A = amplitude A cos(turns A i / N + phase A) about the x axis, then
//   B = amplitude B cos(turns B i / N + phase B) about the y axis,
// so that the stone wobbles through two turns of A and one of B.
//
// The picture view paces the frames at idle time: AdvanceMoviePacing.

#include <cstdint>
#include <numbers>

namespace gem {

struct TiltCurve {
  double turnsA = 4.0 * std::numbers::pi;
  double amplitudeA = 0.08726646259971647;  // 5 degrees
  double phaseA = std::numbers::pi / 2.0;
  double turnsB = -2.0 * std::numbers::pi;
  double amplitudeB = 0.05235987755982988;  // 3 degrees
  double phaseB = std::numbers::pi / 2.0;
};

class CPath {
public:
  static constexpr double kFramesPerSecond = 12.0;
  static constexpr std::int32_t kLastFrameAfterReset = 99;

  virtual ~CPath() = default;

  // Last frame 99, current frame 0, the curve's defaults; the frame rate and
  // the play flags stay.
  void Reset();

  // The two angles (radians) of frame `frame` of lastFrame + 1.
  void AnglesOfFrame(std::int32_t frame, double& angleA, double& angleB) const;

  double framesPerSecond = kFramesPerSecond;
  std::uint32_t playing = 0;
  std::uint32_t running = 0;
  std::int32_t currentFrame = 0;
  std::int32_t lastFrame = kLastFrameAfterReset;
  TiltCurve curve;
};

// The pause between two frames in milliseconds, truncated (83 at 12 frames
// per second).
std::uint32_t MovieFrameInterval(double framesPerSecond);

// Whether the next frame is due at `now` (milliseconds of a clock that may
// wrap around) with the start tick `start` (0: not started, taken as now).
// When it is, start moves on by one interval, or to now - interval when the
// picture has fallen two intervals behind: missed frames are not caught up.
bool AdvanceMoviePacing(std::uint32_t& start, std::uint32_t now, std::uint32_t interval);

}  // namespace gem
