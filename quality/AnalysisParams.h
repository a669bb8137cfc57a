#pragma once
// AnalysisParams: the tuning of one evaluation. The constructor gives the
// defaults; the estimator sets a few fields per step (EstimationSteps.h) and
// per evaluation (which facets are traced). The evaluation only reads it, so
// one record may serve views analysed on several threads.

namespace gem {

struct AnalysisParams {
  // Lightness of a traced zone (view analysis, dark-zone areas).
  double lightnessExponent = 0.45;
  double contrastWeight = 0.65;
  double contrastExponent = 0.2;
  // The white level of a view is the lighting's luminance times this.
  double whiteFraction = 0.70462;
  // Absolute adaptation luminance of the lightness response; in the
  // two-eye view also the weight that mixes the two eyes' colours.
  double adaptationLevel = 0.1;
  double adaptationBlend = 1.0;

  bool tableOnly = false;          // trace the table facet alone
  bool normaliseByRatio = false;   // values as plain ratios to the reference
  bool darkZoneAnalysis = false;   // the view value is the dark-zone value
  bool normaliseDarkZone = false;  // dark-zone values against the reference
  bool skipTable = false;          // trace every facet but the table
  bool histogramTerm = true;       // the dark-zone sum includes the histogram term

  // Dark-zone clustering of the traced areas.
  double clusterSizeRatio = 0.2;
  double clusterLightnessStep = 0.13;
  double clusterWeightCentre = 0.65;
  double clusterWeightSlope = -16.0;
  double histogramWeight = 0.2;

  // Score of a lightness bin: dark bins near darkScore, bright near
  // brightScore, two logistic steps split at scoreSplit.
  double darkScore = -1.0;
  double brightScore = 1.0;
  double darkSlope = 35.0;
  double brightSlope = -35.0;
  double scoreSplit = 0.6;
  double darkCentre = 0.43;
  double brightCentre = 0.72;

  // Weight of a bin by the share of the view it holds: two logistic rises
  // split at shareSplit.
  double shareBase = 0.3;
  double shareRise = 0.7;
  double lowShareSlope = -25.0;
  double highShareSlope = -30.0;
  double shareSplit = 0.3;
  double lowShareCentre = 0.15;
  double highShareCentre = 0.45;
};

}  // namespace gem
