/*
 * Traces a view with one or two eyes and reduces the zones to a few numbers. The white level is
 * settled first, because luminances are divided by it; then each eye fills its own pool, and two
 * pools are intersected into one. The resulting zones pass through one analysis whichever way they
 * arose. The steps are separate functions that share no state besides the scene, so a caller can
 * trace the eyes apart and analyse the pictures afterwards.
 */
#include "quality/ViewAnalysis.h"

#include <cmath>

#include "geometry/ImageZoneIntersection.h"
#include "geometry/Numeric.h"
#include "quality/DarkZone.h"

namespace gem {

namespace {

// Luminances are analysed in percent of the white level.
constexpr double kPercent = 100.0;

enum FacetSelection : int { kTableFacetOnly = 0, kEveryFacet = -1, kEveryFacetButTable = -2 };

// Gives the scene another viewer for as long as it lives.
class ScopedEyes {
public:
  ScopedEyes(Scene& scene, Eyes* eyes) : scene_(scene), kept_(scene.GetEyes()) { scene_.SetEyes(eyes); }
  // Restores the viewer on every way out of the scope, an exception from the trace included.
  ~ScopedEyes() { scene_.SetEyes(kept_); }
  ScopedEyes(const ScopedEyes&) = delete;
  ScopedEyes& operator=(const ScopedEyes&) = delete;

private:
  Scene& scene_;
  Eyes* kept_;
};

}  // namespace

std::size_t BuildZoneRecords(const ZonePool& pool, const AnalysisParams& params, double whiteLevel,
                             double& meanLuminance, double& totalArea, ZoneRecords& records) {
  meanLuminance = 0.0;
  totalArea = 0.0;
  records.clear();
  records.reserve(pool.count);
  for (std::uint32_t i = pool.count; i-- > 0;) {
    ZoneRecord record;
    // A zone whose page was never made is an empty one.
    if (const ImageZone* zone = pool.Find(i)) {
      record.area = std::fabs(zone->SignedArea());
      // The white level must not be 0 here; AnalyseViewInScene returns before tracing in that
      // case.
      record.luminance = zone->colour[1] / whiteLevel;
    }
    totalArea += record.area;
    meanLuminance += record.luminance * record.area;
    records.push_back(record);
  }
  // Without area the sum is already 0 and stays so. The mean must be final before the next loop,
  // since every zone's lightness depends on it; hence two loops.
  if (totalArea != 0.0) meanLuminance /= totalArea;
  for (std::size_t j = records.size(); j-- > 0;)
    records[j].lightness = LightnessResponse(records[j].luminance, meanLuminance, whiteLevel, params);
  return records.size();
}

double LightnessResponse(double y, double meanY, double whiteLevel, const AnalysisParams& params) {
  const double x = kPercent * y;
  // With meanY 0.4, adaptationLevel / whiteLevel 0.2 and a blend of 0.25 the reference is 100 (0.4
  // - 0.2 x 0.25) = 35. A zone of y = 0.5 then has x = 50 and a contrast of +15; one of y = 0.2
  // has -15, and SignedPow keeps that sign, so the term lowers its lightness when contrastWeight
  // is positive.
  const double reference =
      kPercent * (meanY + (params.adaptationLevel / whiteLevel - meanY) * params.adaptationBlend);
  return SignedPow(x, params.lightnessExponent) +
         params.contrastWeight * SignedPow(x - reference, params.contrastExponent);
}

int FacetSelectorFor(const AnalysisParams& params) {
  // tableOnly is tested first and wins when skipTable is set as well.
  if (params.tableOnly) return kTableFacetOnly;
  return params.skipTable ? kEveryFacetButTable : kEveryFacet;
}

void AnalyseTracedZones(const ZonePool& zones, const AnalysisParams& params, double whiteLevel,
                        EvaluationResult& result) {
  ZoneRecords records;
  double meanY = 0.0, area = 0.0;
  BuildZoneRecords(zones, params, whiteLevel, meanY, area, records);
  // A picture without area takes the other branch even in the dark-zone step: that avoids dividing
  // by 0 and leaves darkZoneFactor as the caller had it.
  if (params.darkZoneAnalysis && area != 0.0) {
    result.viewValue = AnalyseDarkZone(zones, params, area, result.darkZoneFactor) / area;
  } else {
    double sum = 0.0;
    for (std::size_t j = records.size(); j-- > 0;) sum += records[j].lightness * records[j].area;
    result.viewValue = area != 0.0 ? sum / area : sum;
  }
  result.meanLuminance = kPercent * meanY;
  result.zoneArea = area;
}

ViewOutcome OutcomeOf(TracePassResult pass) {
  switch (pass) {
    case TracePassResult::kTraced: return ViewOutcome::kAnalysed;
    case TracePassResult::kStopped: return ViewOutcome::kStopped;
    case TracePassResult::kFailed: return ViewOutcome::kFailed;
    default: return ViewOutcome::kIncomplete;
  }
}

int EyeCountOf(const Scene& scene) {
  const Eyes* viewer = scene.GetEyes();
  return viewer && viewer->eyeMode == kBothEyes ? 2 : 1;
}

EyeSide EyeSideOf(const Scene& scene, int eyeIndex) {
  // A single eye is the centre whatever the index; only with two eyes does index 0 mean left.
  if (EyeCountOf(scene) == 1) return EyeSide::kCentre;
  return eyeIndex == 0 ? EyeSide::kLeft : EyeSide::kRight;
}

std::optional<double> WhiteLevelOf(const Scene& scene, const AnalysisParams& params) {
  const IOVLighting* lighting = scene.GetLighting();
  if (!lighting) return std::nullopt;
  return lighting->GetLuminance() * params.whiteFraction;
}

TracePassResult TraceEye(Scene& scene, const Frame& viewFrame, const AnalysisParams& params, EyeSide eye,
                         ZonePool& pool) {
  const int facetSelector = FacetSelectorFor(params);
  const Eyes* viewer = scene.GetEyes();
  // The centre eye needs no change of viewer or frame, so the scene is traced as it stands.
  if (eye == EyeSide::kCentre || !viewer) return scene.MeshPass(viewFrame, facetSelector, pool);
  Eyes one;
  one.distance = viewer->distance;
  one.halfAngle = viewer->halfAngle;
  one.eyeMode = eye == EyeSide::kLeft ? kLeftEye : kRightEye;
  const double turn = eye == EyeSide::kLeft ? viewer->halfAngle : -viewer->halfAngle;
  Frame frame = viewFrame;
  // The turn is the left factor, so it acts after the view's own rotation, about the y axis of the
  // view and not of the stone.
  frame.rotation = MultiplyQuats(Quat::FromAxisAngle(Vec3{0.0, 1.0, 0.0}, turn), viewFrame.rotation);
  // Declared after the temporary viewer and so destroyed before it: the scene never keeps a
  // pointer to a viewer that is gone.
  ScopedEyes scoped(scene, &one);
  return scene.MeshPass(frame, facetSelector, pool);
}

ViewOutcome AnalyseEyePictures(const ZonePool& first, const ZonePool* second, const AnalysisParams& params,
                               double whiteLevel, EvaluationResult& result) {
  if (!second) {
    AnalyseTracedZones(first, params, whiteLevel, result);
    return ViewOutcome::kAnalysed;
  }
  ZonePool overlaps;
  IntersectImageZones(first, *second, overlaps, params.adaptationLevel, params.darkZoneAnalysis);
  // A full pool has dropped overlaps: the picture is not whole.
  if (overlaps.count >= ZonePool::kCapacity) return ViewOutcome::kIncomplete;
  AnalyseTracedZones(overlaps, params, whiteLevel, result);
  return ViewOutcome::kAnalysed;
}

ViewOutcome AnalyseViewInScene(Scene& scene, const Frame& viewFrame, const AnalysisParams& params,
                               EvaluationResult& result) {
  result.Clear();
  const std::optional<double> whiteLevel = WhiteLevelOf(scene, params);
  if (!whiteLevel) return ViewOutcome::kIncomplete;
  // Nothing can be expressed relative to a white level of 0, so the view counts as analysed with
  // its cleared values and no ray is traced.
  if (*whiteLevel == 0.0) return ViewOutcome::kAnalysed;
  const int eyeCount = EyeCountOf(scene);
  ZonePool pictures[2];
  for (int e = 0; e < eyeCount; ++e) {
    const ViewOutcome traced = OutcomeOf(TraceEye(scene, viewFrame, params, EyeSideOf(scene, e), pictures[e]));
    // The first eye that is not traced whole decides the outcome; the other is not begun, and
    // result stays cleared.
    if (traced != ViewOutcome::kAnalysed) return traced;
  }
  return AnalyseEyePictures(pictures[0], eyeCount == 2 ? &pictures[1] : nullptr, params, *whiteLevel, result);
}

}  // namespace gem
