#pragma once
// Merging the areas of a traced view into clusters of adjoining areas of
// similar lightness, in three passes over the borders:
// 1. similar neighbours: areas whose lightness differs by less than the
//    step and whose common border is long compared with their size;
// 2. thin appendages: a narrow cluster joins the neighbour that it hangs
//    from;
// 3. similar clusters: neighbouring clusters whose mean lightness differs by
//    less than the step.
// The border order of each pass, the stable sorts and the merges that do not
// refresh the values they were sorted by all shape the result; they are
// kept exactly.

#include "quality/ColorArea.h"

namespace gem {

// Makes every area its own cluster (areas ends empty) and, when
// lightnessStep is above 0, merges them in the three passes.
void ClusterAreas(ColorAreaBorderList& borders, ColorAreaList& areas, double lightnessStep, double sizeRatio,
                  ColorAreaClusterList& clusters);

// Refills every cluster's outline with the border points on its edge (the
// start of an outer border, the start and end of a border between two
// clusters) and sets its diameter from them.
void BuildClusterOutlines(ColorAreaClusterList& clusters, ColorAreaBorderList& borders);

// Merges c2 into c1: areas add up, lightness is the area-weighted mean (the
// plain mean when neither has any area), the members of both belong to the
// merged cluster, which stands at c1's place in clusters with c1's outline
// and diameter. Of the two list objects the one with more members carries
// on (so that a large cluster absorbing small ones re-points only theirs);
// the other is taken out of clusters and destroyed. Returns the merged
// cluster. The order of the members within it means nothing.
ColorAreaList* MergeClusters(ColorAreaList* c1, ColorAreaList* c2, ColorAreaClusterList& clusters);

// Orders for DovrelList::Sort: true when a may stay before b.
// Smallest lightness difference first.
bool CompareBordersByDifference(const ColorAreaBorder* a, const ColorAreaBorder* b);
// Borders of the larger cluster first: by the larger area of the clusters
// on its two sides, an outer border's missing side counting 0.
bool CompareBordersByLargerCluster(const ColorAreaBorder* a, const ColorAreaBorder* b);
// Largest cluster first.
bool CompareClustersByArea(const ColorAreaList* a, const ColorAreaList* b);

}  // namespace gem
