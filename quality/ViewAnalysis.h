#pragma once
// The analysis of one traced view of a stone: the scene traces it into image
// zones (with both eyes and their overlaps for the stereo view), and the
// zones become the values of one EvaluationResult: 100 x the area-weighted
// mean luminance relative to the lighting's white level, the area-weighted
// mean lightness (or, for the dark-zone step, the dark-zone value of
// DarkZone.h) and the traced area.
//
// Everything a view depends on (lighting, viewer, traced facets, depth) is
// set in the scene and the parameters beforehand; the analysis changes
// nothing that outlives the call. One scene serves one thread at a time.

#include <cstddef>
#include <optional>
#include <vector>

#include "geometry/Frame.h"
#include "geometry/ZonePool.h"
#include "optics/Scene.h"
#include "quality/AnalysisParams.h"
#include "quality/EvaluationResult.h"

namespace gem {

// One traced zone as the analysis sees it.
struct ZoneRecord {
  double lightness = 0.0;  // LightnessResponse of the zone
  double area = 0.0;       // absolute area of the zone polygon
  double luminance = 0.0;  // the zone's Y divided by the white level
};
using ZoneRecords = std::vector<ZoneRecord>;

// The records of zones count - 1 down to 0, in that order; meanLuminance is
// the area-weighted mean of their luminance (0 without area) and totalArea
// their summed area. Returns the number of records.
std::size_t BuildZoneRecords(const ZonePool& pool, const AnalysisParams& params, double whiteLevel,
                             double& meanLuminance, double& totalArea, ZoneRecords& records);

// The lightness of a zone of luminance y (in units of the white level) in a
// picture of mean luminance meanY: a power law of x = 100 y plus a contrast
// term against the adaptation reference r, a blend of the picture's mean and
// the absolute level adaptationLevel:
//   r = 100 (meanY + (adaptationLevel / whiteLevel - meanY) adaptationBlend),
//   s(x, lightnessExponent) + contrastWeight s(x - r, contrastExponent),
// with s(v, e) = |v|^e with the sign of v.
double LightnessResponse(double y, double meanY, double whiteLevel, const AnalysisParams& params);

// Which facets a view traces, as MeshPass takes it: 0 (the table alone)
// with tableOnly, else -2 (all but the table) with skipTable, else -1.
int FacetSelectorFor(const AnalysisParams& params);

// The values of a traced picture under a lighting of the given white level
// (> 0): meanLuminance, viewValue and zoneArea, and with darkZoneAnalysis
// darkZoneFactor. A picture without zones gives 0, 0 and area 0.
void AnalyseTracedZones(const ZonePool& zones, const AnalysisParams& params, double whiteLevel,
                        EvaluationResult& result);

// How a view's trace went.
enum class ViewOutcome {
  kAnalysed,    // the result holds the view's values
  kIncomplete,  // no stone, no lighting, or a pass that could not make every zone
  kStopped,     // the scene's stop flag ended a pass
  kFailed,      // a part of the trace or the analysis failed (out of memory)
};
// What a ray pass's result means for the view.
ViewOutcome OutcomeOf(TracePassResult pass);

// The eyes a view is traced with: the centre, or for the stereo view (the
// viewer in eye mode kBothEyes) the left and the right eye, whose pictures
// are overlapped.
enum class EyeSide { kCentre, kLeft, kRight };
int EyeCountOf(const Scene& scene);
EyeSide EyeSideOf(const Scene& scene, int eyeIndex);

// The lighting's luminance times whiteFraction; none without a lighting.
std::optional<double> WhiteLevelOf(const Scene& scene, const AnalysisParams& params);

// Traces the stone that the scene holds, seen through viewFrame by one eye,
// into the pool. The left and right eyes look at the view turned by
// +-halfAngle about y, with the viewer in eye mode kLeftEye or kRightEye;
// the scene gets its own viewer back before the call returns.
TracePassResult TraceEye(Scene& scene, const Frame& viewFrame, const AnalysisParams& params, EyeSide eye,
                         ZonePool& pool);

// The values of a view from the pictures its eyes traced: one picture, or
// the overlaps of two (their colours mixed by adaptationLevel, or by its
// complement in the dark-zone step). The pools are not changed.
ViewOutcome AnalyseEyePictures(const ZonePool& first, const ZonePool* second, const AnalysisParams& params,
                               double whiteLevel, EvaluationResult& result);

// Traces and analyses one view: result is cleared, then each eye the scene
// asks for is traced and the pictures analysed. A lighting without
// luminance leaves the cleared result (kAnalysed).
ViewOutcome AnalyseViewInScene(Scene& scene, const Frame& viewFrame, const AnalysisParams& params,
                               EvaluationResult& result);

}  // namespace gem
