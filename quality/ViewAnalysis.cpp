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

ViewOutcome OutcomeOf(TracePassResult pass) {
  switch (pass) {
    case TracePassResult::kTraced: return ViewOutcome::kAnalysed;
    case TracePassResult::kStopped: return ViewOutcome::kStopped;
    default: return ViewOutcome::kIncomplete;
  }
}

// Gives the scene another viewer for as long as it lives.
class ScopedEyes {
public:
  ScopedEyes(Scene& scene, Eyes* eyes) : scene_(scene), kept_(scene.GetEyes()) { scene_.SetEyes(eyes); }
  ~ScopedEyes() { scene_.SetEyes(kept_); }
  ScopedEyes(const ScopedEyes&) = delete;
  ScopedEyes& operator=(const ScopedEyes&) = delete;

private:
  Scene& scene_;
  Eyes* kept_;
};

// One eye of the pair: the view turned by `turn` about y and seen from that
// eye's side.
TracePassResult TraceOneEye(Scene& scene, const Eyes& viewer, std::int32_t eyeMode, double turn,
                            const Frame& viewFrame, int facetSelector, ZonePool& pool) {
  Eyes eye;
  eye.distance = viewer.distance;
  eye.halfAngle = viewer.halfAngle;
  eye.eyeMode = eyeMode;
  Frame frame = viewFrame;
  frame.rotation = MultiplyQuats(Quat::FromAxisAngle(Vec3{0.0, 1.0, 0.0}, turn), viewFrame.rotation);
  ScopedEyes scoped(scene, &eye);
  return scene.MeshPass(frame, facetSelector, pool);
}

// The stereo picture: the overlaps of what the two eyes see, their colours
// mixed by adaptationLevel (or its complement in the dark-zone step).
ViewOutcome TraceBothEyes(Scene& scene, const Eyes& viewer, const Frame& viewFrame, int facetSelector,
                          const AnalysisParams& params, ZonePool& overlaps) {
  ZonePool left, right;
  const ViewOutcome leftOutcome =
      OutcomeOf(TraceOneEye(scene, viewer, kLeftEye, viewer.halfAngle, viewFrame, facetSelector, left));
  if (leftOutcome != ViewOutcome::kAnalysed) return leftOutcome;
  const ViewOutcome rightOutcome =
      OutcomeOf(TraceOneEye(scene, viewer, kRightEye, -viewer.halfAngle, viewFrame, facetSelector, right));
  if (rightOutcome != ViewOutcome::kAnalysed) return rightOutcome;
  IntersectImageZones(left, right, overlaps, params.adaptationLevel, params.darkZoneAnalysis);
  // A full pool has dropped overlaps: the picture is not whole.
  return overlaps.count >= ZonePool::kCapacity ? ViewOutcome::kIncomplete : ViewOutcome::kAnalysed;
}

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
      record.luminance = zone->colour[1] / whiteLevel;
    }
    totalArea += record.area;
    meanLuminance += record.luminance * record.area;
    records.push_back(record);
  }
  if (totalArea != 0.0) meanLuminance /= totalArea;
  for (std::size_t j = records.size(); j-- > 0;)
    records[j].lightness = LightnessResponse(records[j].luminance, meanLuminance, whiteLevel, params);
  return records.size();
}

double LightnessResponse(double y, double meanY, double whiteLevel, const AnalysisParams& params) {
  const double x = kPercent * y;
  const double reference =
      kPercent * (meanY + (params.adaptationLevel / whiteLevel - meanY) * params.adaptationBlend);
  return SignedPow(x, params.lightnessExponent) +
         params.contrastWeight * SignedPow(x - reference, params.contrastExponent);
}

int FacetSelectorFor(const AnalysisParams& params) {
  if (params.tableOnly) return kTableFacetOnly;
  return params.skipTable ? kEveryFacetButTable : kEveryFacet;
}

void AnalyseTracedZones(const ZonePool& zones, const AnalysisParams& params, double whiteLevel,
                        EvaluationResult& result) {
  ZoneRecords records;
  double meanY = 0.0, area = 0.0;
  BuildZoneRecords(zones, params, whiteLevel, meanY, area, records);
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

ViewOutcome AnalyseViewInScene(Scene& scene, const Frame& viewFrame, const AnalysisParams& params,
                               EvaluationResult& result) {
  result.Clear();
  const IOVLighting* lighting = scene.GetLighting();
  if (!lighting) return ViewOutcome::kIncomplete;
  const double whiteLevel = lighting->GetLuminance() * params.whiteFraction;
  if (whiteLevel == 0.0) return ViewOutcome::kAnalysed;

  const int facetSelector = FacetSelectorFor(params);
  ZonePool zones;
  const Eyes* viewer = scene.GetEyes();
  const ViewOutcome outcome = viewer && viewer->eyeMode == kBothEyes
                                  ? TraceBothEyes(scene, *viewer, viewFrame, facetSelector, params, zones)
                                  : OutcomeOf(scene.MeshPass(viewFrame, facetSelector, zones));
  if (outcome != ViewOutcome::kAnalysed) return outcome;
  AnalyseTracedZones(zones, params, whiteLevel, result);
  return ViewOutcome::kAnalysed;
}

}  // namespace gem
