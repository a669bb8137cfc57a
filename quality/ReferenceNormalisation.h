#pragma once
// Turning the values of one view of the stone into ratios to the same view
// of the reference brilliant.

#include "quality/AnalysisParams.h"
#include "quality/EvaluationResult.h"

namespace gem {

// Expresses the stone's view values against the reference's view:
// - with normaliseByRatio, plain ratios; a reference viewValue of exactly 0
//   compares v + 1e-7 with 1e-7, a reference meanLuminance of exactly 0
//   gives +infinity (the estimator grades viewValue only);
// - otherwise, with normaliseDarkZone, exp(-1.2 (v - v_ref) / f) with f the
//   reference's cluster-count factor: 1 for the reference itself, above 1
//   for a stone with less dark zone;
// - otherwise nothing changes.
// zoneArea and darkZoneFactor are never changed. Returns false, "not
// computed", when the reference has no cluster-count factor (a view without
// zones or clusters) or the normalised viewValue is not a finite number;
// result is then left as it was.
bool NormaliseAgainstReference(EvaluationResult& result, const EvaluationResult& reference,
                               const AnalysisParams& params);

}  // namespace gem
