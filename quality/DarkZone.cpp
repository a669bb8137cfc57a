#include "quality/DarkZone.h"

#include <cmath>
#include <cstdint>
#include <map>

#include "geometry/Numeric.h"
#include "quality/AreaBorders.h"
#include "quality/AreaClustering.h"

namespace gem {

namespace {

// Larger clusters count more than their share of the view.
constexpr double kShareExponent = 0.2;
// Width of a bin of the cluster lightness histogram.
constexpr double kLightnessBinWidth = 0.05;
// The cluster-count factor is the mean cluster share to this power.
constexpr double kClusterCountExponent = 0.2;
constexpr double kPercent = 100.0;

// Lightness bin key -> share of the view in it; keys in ascending order.
using LightnessHistogram = std::map<double, double>;

// Spreads a cluster's share over the two bin keys around its lightness, in
// proportion to its closeness to each.
void AddToHistogram(LightnessHistogram& histogram, double lightness, double share) {
  // A key that is not a number would break the map's order.
  if (!std::isfinite(lightness)) return;
  const double k = std::floor(lightness / kLightnessBinWidth);
  const double lo = kLightnessBinWidth * k;
  const double hi = kLightnessBinWidth * (k + 1.0);
  histogram[lo] += share * (hi - lightness) / kLightnessBinWidth;
  histogram[hi] += share * (lightness - lo) / kLightnessBinWidth;
}

// The weighted sum S over the clusters (largest first) and their histogram.
double SumClusters(const ColorAreaClusterList& clusters, const AnalysisParams& params, double totalArea,
                   LightnessHistogram& histogram) {
  double sum = 0.0;
  for (const ColorAreaList* c = clusters.First(); c; c = ColorAreaClusterList::NextOf(c)) {
    const double share = c->area / totalArea;
    const double w = LogisticWeight(c->lightness, params.clusterWeightCentre, params.clusterWeightSlope);
    sum += SafePow(share, kShareExponent) * c->area * w;
    AddToHistogram(histogram, c->lightness, share);
  }
  return sum;
}

double HistogramTerm(const LightnessHistogram& histogram, const AnalysisParams& params) {
  double h = 0.0;
  for (const auto& [key, weight] : histogram) h += BinShareWeight(params, weight) * BinLightnessScore(params, key);
  return h;
}

}  // namespace

double AnalyseDarkZone(const ZonePool& zones, const AnalysisParams& params, double totalArea,
                       double& darkZoneFactor) {
  darkZoneFactor = 0.0;
  if (!(totalArea > 0.0) || !std::isfinite(totalArea)) return 0.0;

  ColorAreaList areas;
  ColorAreaBorderList borders;
  ColorAreaClusterList clusters;
  BuildAreaBorders(zones, areas, borders);
  SetAreaLightness(areas, params);
  ClusterAreas(borders, areas, params.clusterLightnessStep, params.clusterSizeRatio, clusters);
  clusters.SortBy(CompareClustersByArea);

  const std::uint32_t clusterCount = clusters.Count();
  const double meanClusterArea = clusterCount > 0 ? totalArea / clusterCount : 0.0;
  LightnessHistogram histogram;
  const double sum = SumClusters(clusters, params, totalArea, histogram);
  // Nothing of the analysis outlives it: the clusters go with their areas.
  clusters.Clear();

  const double darkZone =
      params.histogramTerm ? (params.histogramWeight * HistogramTerm(histogram, params) + 1.0) * sum : sum;
  darkZoneFactor = SafePow(meanClusterArea / totalArea, kClusterCountExponent);
  return darkZone;
}

void SetAreaLightness(ColorAreaList& areas, const AnalysisParams& params) {
  const double k = 1.0 / SafePow(kPercent, params.lightnessExponent);
  for (ColorArea* a = areas.First(); a; a = ColorAreaList::NextOf(a))
    a->lightness = SafePow(kPercent * a->colour[1], params.lightnessExponent) * k;
}

double LogisticWeight(double x, double centre, double slope) {
  return 1.0 / (1.0 + std::exp((x - centre) * slope));
}

double BinLightnessScore(const AnalysisParams& params, double x) {
  if (x <= params.scoreSplit)
    return params.darkScore / (std::exp((x - params.darkCentre) * params.darkSlope) + 1.0);
  return params.brightScore / (std::exp((x - params.brightCentre) * params.brightSlope) + 1.0);
}

double BinShareWeight(const AnalysisParams& params, double y) {
  if (y <= params.shareSplit)
    return params.shareBase / (std::exp((y - params.lowShareCentre) * params.lowShareSlope) + 1.0);
  return params.shareBase +
         params.shareRise / (std::exp((y - params.highShareCentre) * params.highShareSlope) + 1.0);
}

}  // namespace gem
