#pragma once
// The fixed plan of an estimate: two passes of eight steps, what each step
// evaluates under which set-up, and the progress shown before each step.
// Steps 0, 1 and 2 compute the light return (mono and stereo) and the dark
// zone in both passes; step 7 the fish eye in the first pass only; steps 3
// to 6 do nothing.

#include <optional>

#include "quality/AnalysisParams.h"

namespace gem {

inline constexpr int kEstimationPassCount = 2;
inline constexpr int kEstimationStepCount = 8;
inline constexpr int kProgressComplete = 100;

// Percent shown before step s of a pass: 25 s / 8 in the first pass (0, 3,
// ..., 21), 25 + 75 s / 8 in the second (25, 34, ..., 90), integer division.
int StepProgress(int pass, int step);

// The scene set-up of one step of one pass.
struct StepSetup {
  int lightingStringId = 0;      // the lighting preset text in the string table
  double viewingDistance = 0.0;  // the viewer's distance and the lighting's observer distance
  int eyeMode = 0;               // 9: both eyes traced and intersected
  bool darkZone = false;         // dark-zone or fish-eye step: off-side facets lit
  bool observerLights = false;   // light 2 sits at the observer, 3 to 5 follow it
  int facetImageDepth = 0;
  int maxRaySegments = 0;
};

// The lights of the dark-zone lighting that move with the observer.
inline constexpr int kObserverLight = 2;
inline constexpr int kFirstFollowerLight = 3;
inline constexpr int kLastFollowerLight = 5;
// Distance between the eyes, in the units of the viewing distance.
inline constexpr double kEstimationEyeSeparation = 66.0;
// The fish-eye step looks again with the stone turned this far about y
// (5 degrees).
inline constexpr double kFishEyeTurnAngle = 0.08726646259971647;

// The set-up of step s in pass p; none for a step that does nothing in that
// pass. For the fish eye the depth and segments are those its evaluations
// run with (2 and 2).
std::optional<StepSetup> EstimationStepSetup(int step, int pass);

// The step's analysis parameters: the defaults with the step's lightness
// exponent, contrast weight, adaptation and normalisation set. The crown
// selection (tableOnly, skipTable) is set per evaluation by the estimator.
AnalysisParams StepAnalysisParams(int step);
// The fish eye's parameters: the step's, with full adaptation blend,
// adaptation level 0.1 and the table alone.
AnalysisParams FishEyeAnalysisParams();

}  // namespace gem
