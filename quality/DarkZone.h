#pragma once
// The dark-zone measure of one traced view, seen under a lighting with a
// light at the observer: the view's zones become areas, adjoining areas of
// similar lightness are clustered (AreaClustering.h), and the clusters are
// summed into one number. Dark clusters count little and bright ones much
// (a logistic weight of their lightness), large clusters more than their
// share (share to the power 0.2), and a lightness histogram of the clusters
// rewards views whose area is spread over bright bins.

#include "geometry/ZonePool.h"
#include "quality/AnalysisParams.h"
#include "quality/ColorArea.h"

namespace gem {

// The dark-zone sum D of zones 0 .. count - 1 of the pool, and the
// cluster-count factor (number of clusters)^-0.2 in darkZoneFactor (0 with
// no cluster). totalArea is the sum of the zones' absolute areas; the view
// analysis divides D by it. An empty pool, or a totalArea that is not a
// positive number, gives D = 0 and factor 0. Nothing outlives the call.
double AnalyseDarkZone(const ZonePool& zones, const AnalysisParams& params, double totalArea,
                       double& darkZoneFactor);

// Each area's lightness from its colour Y: Y^lightnessExponent (0 for Y <=
// 0), written as (100 Y)^e / 100^e.
void SetAreaLightness(ColorAreaList& areas, const AnalysisParams& params);

// 1 / (1 + exp((x - centre) slope)).
double LogisticWeight(double x, double centre, double slope);

// The score of a lightness bin x: near darkScore for dark bins, near
// brightScore for bright ones, with a small jump at scoreSplit; a NaN x
// scores as bright.
double BinLightnessScore(const AnalysisParams& params, double x);

// The weight of a bin holding the share y of the view: rising to shareBase
// around lowShareCentre and on to shareBase + shareRise around
// highShareCentre, with a small jump at shareSplit; a NaN y takes the upper
// branch.
double BinShareWeight(const AnalysisParams& params, double y);

}  // namespace gem
