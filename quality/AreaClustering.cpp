#include "quality/AreaClustering.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace gem {

namespace {

// Pass 1: a border joins two areas only when it is long compared with them
// and neither area is a sliver seen along it.
constexpr double kMinWidthPerBorderLength = 0.05;
constexpr double kMinWidthPerDiameter = 0.05;
constexpr double kLongBorderPerDiameter = 0.5;
// Pass 2: what counts as a thin appendage. The width limit is absolute, in
// picture-plane units.
constexpr double kThinWidthPerBorderLength = 0.1;
constexpr double kSmallAreaShare = 0.1;
constexpr double kThinAbsoluteWidth = 0.2;

// The mean width area / diameter of an area or a cluster; none when the
// diameter is 0 (a zone or outline of fewer than two distinct points), and
// every test on a missing width fails.
std::optional<double> MeanWidth(double area, double diameter) {
  if (diameter == 0.0) return std::nullopt;
  return area / diameter;
}

bool AtMost(double x, const std::optional<double>& width) { return width && x <= *width; }
bool Below(const std::optional<double>& width, double x) { return width && *width < x; }

// The border's two clusters when it joins two different ones.
struct Sides {
  ColorAreaList* c1;
  ColorAreaList* c2;
};
std::optional<Sides> SidesToMerge(const ColorAreaBorder& b) {
  if (b.IsOuter() || b.area1->cluster == b.area2->cluster) return std::nullopt;
  return Sides{b.area1->cluster, b.area2->cluster};
}

bool LongComparedWithEither(const ColorAreaBorder& b, double sizeRatio) {
  return sizeRatio * b.area1->diameter <= b.length || sizeRatio * b.area2->diameter <= b.length;
}

// The pass-1 conditions, as they pair the two areas' widths and diameters.
bool AreSimilarNeighbours(const ColorAreaBorder& b, double lightnessStep, double sizeRatio) {
  const ColorArea& a1 = *b.area1;
  const ColorArea& a2 = *b.area2;
  const double len = b.length;
  const std::optional<double> r1 = MeanWidth(a1.area, a1.diameter);
  const std::optional<double> r2 = MeanWidth(a2.area, a2.diameter);
  return LongComparedWithEither(b, sizeRatio) &&
         (AtMost(kMinWidthPerBorderLength * len, r1) || kLongBorderPerDiameter * a1.diameter <= len) &&
         (AtMost(kMinWidthPerDiameter * a1.diameter, r1) || kLongBorderPerDiameter * a2.diameter <= len) &&
         (AtMost(kMinWidthPerBorderLength * len, r2) || kLongBorderPerDiameter * a2.diameter <= len) &&
         (AtMost(kMinWidthPerDiameter * a2.diameter, r2) || kLongBorderPerDiameter * a1.diameter <= len) &&
         b.difference < lightnessStep;
}

// One side is a thin cluster whose own area is small beside the other side.
bool IsThinAppendage(const ColorAreaList& thin, const ColorArea& thinArea, const ColorAreaList& other,
                     double len) {
  const std::optional<double> q = MeanWidth(thin.area, thin.diameter);
  return Below(q, kThinWidthPerBorderLength * len) && thinArea.area < kSmallAreaShare * other.area &&
         Below(q, kThinAbsoluteWidth);
}

void MergeSimilarNeighbours(ColorAreaBorderList& borders, ColorAreaClusterList& clusters, double lightnessStep,
                            double sizeRatio) {
  for (ColorAreaBorder* b = borders.First(); b; b = ColorAreaBorderList::NextOf(b))
    if (!b->IsOuter()) b->difference = std::fabs(b->area1->cluster->lightness - b->area2->cluster->lightness);
  borders.SortBy(CompareBordersByDifference);
  for (ColorAreaBorder* b = borders.First(); b; b = ColorAreaBorderList::NextOf(b)) {
    const std::optional<Sides> s = SidesToMerge(*b);
    if (s && AreSimilarNeighbours(*b, lightnessStep, sizeRatio)) MergeClusters(s->c1, s->c2, clusters);
  }
}

void MergeThinAppendages(ColorAreaBorderList& borders, ColorAreaClusterList& clusters) {
  for (ColorAreaBorder* b = borders.First(); b; b = ColorAreaBorderList::NextOf(b)) {
    const std::optional<Sides> s = SidesToMerge(*b);
    if (!s) continue;
    if (IsThinAppendage(*s->c1, *b->area1, *s->c2, b->length) ||
        IsThinAppendage(*s->c2, *b->area2, *s->c1, b->length))
      MergeClusters(s->c1, s->c2, clusters);
  }
}

void MergeSimilarClusters(ColorAreaBorderList& borders, ColorAreaClusterList& clusters, double lightnessStep,
                          double sizeRatio) {
  for (ColorAreaBorder* b = borders.First(); b; b = ColorAreaBorderList::NextOf(b)) {
    const std::optional<Sides> s = SidesToMerge(*b);
    if (s && LongComparedWithEither(*b, sizeRatio) &&
        std::fabs(s->c1->lightness - s->c2->lightness) < lightnessStep)
      MergeClusters(s->c1, s->c2, clusters);
  }
}

void AddOutlinePoint(ColorAreaList& cluster, const Vector2d& point) {
  auto* item = new DovrelItem;
  item->SetInfoPointer(&point);
  cluster.outlinePoints.InsertAfter(item);
}

double LargerClusterArea(const ColorAreaBorder& b) {
  const double side1 = b.area1->cluster->area;
  const double side2 = b.IsOuter() ? 0.0 : b.area2->cluster->area;
  return std::max(side1, side2);
}

}  // namespace

bool CompareBordersByDifference(const ColorAreaBorder* a, const ColorAreaBorder* b) {
  return a->difference <= b->difference;
}

bool CompareBordersByLargerCluster(const ColorAreaBorder* a, const ColorAreaBorder* b) {
  return LargerClusterArea(*a) >= LargerClusterArea(*b);
}

bool CompareClustersByArea(const ColorAreaList* a, const ColorAreaList* b) { return a->area >= b->area; }

ColorAreaList* MergeClusters(ColorAreaList* c1, ColorAreaList* c2, ColorAreaClusterList& clusters) {
  const double total = c1->area + c2->area;
  // Two clusters without area (slivers) weigh alike rather than 0 / 0.
  const double w = total == 0.0 ? 0.5 : c1->area / total;
  const double lightness = w * c1->lightness + (1.0 - w) * c2->lightness;
  if (c2->Count() > c1->Count()) {
    // Fewer areas change hands when c2's list object carries on as c1: it
    // takes c1's place in the cluster list and c1's outline and diameter.
    std::swap(c1->diameter, c2->diameter);
    DovrelList::Swap(c1->outlinePoints, c2->outlinePoints);
    clusters.SetCurrent(c1);
    clusters.Remove(c2);
    clusters.InsertAfter(c2);
    std::swap(c1, c2);
  }
  c1->area = total;
  c1->lightness = lightness;
  for (ColorArea* a = c2->First(); a; a = ColorAreaList::NextOf(a)) a->cluster = c1;
  c2->MoveAllToLast(*c1);
  delete clusters.Remove(c2);
  return c1;
}

void BuildClusterOutlines(ColorAreaClusterList& clusters, ColorAreaBorderList& borders) {
  for (ColorAreaList* c = clusters.First(); c; c = ColorAreaClusterList::NextOf(c)) c->outlinePoints.Clear();
  for (ColorAreaBorder* b = borders.First(); b; b = ColorAreaBorderList::NextOf(b)) {
    ColorAreaList* c1 = b->area1->cluster;
    if (b->IsOuter()) {
      AddOutlinePoint(*c1, b->startPoint);
    } else if (b->area2->cluster != c1) {
      AddOutlinePoint(*c1, b->startPoint);
      AddOutlinePoint(*b->area2->cluster, b->endPoint);
    }
  }
  for (ColorAreaList* c = clusters.First(); c; c = ColorAreaClusterList::NextOf(c))
    c->diameter = c->ComputeDiameter();
}

void ClusterAreas(ColorAreaBorderList& borders, ColorAreaList& areas, double lightnessStep, double sizeRatio,
                  ColorAreaClusterList& clusters) {
  while (areas.Count() > 0) {
    ColorArea* a = areas.Current();
    auto* c = new ColorAreaList;
    c->area = a->area;
    c->lightness = a->lightness;
    a->cluster = c;
    clusters.InsertAfter(c);
    areas.MoveCurrentToLast(*c);
  }
  if (lightnessStep <= 0.0) return;

  MergeSimilarNeighbours(borders, clusters, lightnessStep, sizeRatio);
  BuildClusterOutlines(clusters, borders);
  borders.SortBy(CompareBordersByLargerCluster);
  MergeThinAppendages(borders, clusters);
  BuildClusterOutlines(clusters, borders);
  borders.SortBy(CompareBordersByLargerCluster);
  MergeSimilarClusters(borders, clusters, lightnessStep, sizeRatio);
}

}  // namespace gem
