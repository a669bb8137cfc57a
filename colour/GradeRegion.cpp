/*
 * Turns polylines into sets of half-planes and gives a point its class by testing it against these
 * sets in a fixed order. The shape and vertex tables feed BuildRegions, which runs once;
 * afterwards the classifiers share the array read-only through GradeRegions. ClassifyGradeRegion
 * is the entry for a colour: it picks the classifier and first converts the second coordinate to
 * what that set's regions expect, saturation or chroma.
 */
#include "colour/GradeRegion.h"

#include <cmath>
#include <utility>

namespace gem {

GradeRegion::GradeRegion(int n, const double vertices[], double sx, double sy) {
  // Fewer than two vertices leave the edge list empty, and such a region contains every point.
  if (n < 2) return;
  std::vector<double> scaled(2 * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // Scaling has to come before the edges are derived, because unequal scales change their
    // directions. In region 0 the vertex (0.793711141, 1.3) becomes (79.3711141, 1.3): only x is
    // stretched.
    scaled[2 * i] = vertices[2 * i] * sx;
    scaled[2 * i + 1] = vertices[2 * i + 1] * sy;
  }
  edges_.reserve(n - 1);
  for (int i = 0; i + 1 < n; ++i) {
    const double px = scaled[2 * i], py = scaled[2 * i + 1];
    double dx = scaled[2 * i + 2] - px, dy = scaled[2 * i + 3] - py;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A repeated vertex keeps the direction (0, 0). Its edge then has zero coefficients, which
    // every finite point satisfies, and EdgeCount still counts it.
    if (length != 0.0) {
      dx /= length;
      dy /= length;
    }
    // (dy, -dx) is the unit normal to the right of the direction of travel, and c makes the
    // expression 0 at p. An edge going straight up from (0, 0) to (0, 1) gives (1, 0, 0), so the
    // inside is x >= 0. The order of the vertices therefore decides which side counts as inside.
    edges_.push_back({dy, -dx, -(dy * px - dx * py)});
  }
}

bool GradeRegion::Contains(const double point[2]) const {
  // For an edge of non-zero length the expression is the signed distance from its line, in scaled
  // units. A NaN coordinate makes the comparison false and would pass every edge, so the
  // classifiers test for finite points first.
  for (const Edge& e : edges_)
    if (e.a * point[0] + e.b * point[1] + e.c < 0.0) return false;
  return true;
}

namespace {

// Per region: vertex count and scales; the vertices follow one another in
// kRegionVertices as (x, y) pairs, region by region.
struct RegionShape {
  int n;
  double sx, sy;
};

// clang-format off
constexpr RegionShape kRegionShapes[kGradeRegionCount] = {
    {11, 100, 1},
    {14, 100, 1},
    {20, 100, 1},
    {21, 100, 1},
    {7, 100, 1},
    {4, 100, 100},
    {5, 100, 100},
    {6, 100, 100},
    {6, 100, 100},
    {3, 100, 100},
    {3, 100, 100},
    {4, 100, 100},
    {4, 100, 100},
    {4, 100, 100},
    {5, 100, 100},
    {6, 100, 100},
    {3, 100, 100},
    {3, 100, 100},
    {4, 100, 100},
    {4, 100, 100},
    {4, 100, 100},
    {5, 100, 100},
    {8, 100, 100},
    {3, 100, 100},
    {3, 100, 100},
    {4, 100, 100},
};

constexpr double kRegionVertices[] = {
    // region 0
    1.05, 1.029508391, 1.0, 1.029508391, 0.967953336, 1.051984491, 0.918834491, 1.091745346,
    0.89324438, 1.115736822, 0.8505609, 1.165726463, 0.828406415, 1.199780981,
    0.807795691, 1.241785302, 0.797231522, 1.279628259, 0.793711141, 1.3, 0.793711141, 1.35,
    // region 1
    1.05, 0.752549797, 1.0, 0.752549797, 0.930255296, 0.806233167, 0.893071842, 0.844306982,
    0.865502086, 0.879030396, 0.831324426, 0.932548021, 0.814149327, 0.966602539,
    0.795288199, 1.016959185, 0.7810523, 1.070169, 0.772564641, 1.110788173,
    0.763044781, 1.167520052, 0.754557122, 1.230798828, 0.747440686, 1.3, 0.747440686, 1.35,
    // region 2
    1.05, 0.344576316, 1.0, 0.344576316, 0.84918665, 0.380140291, 0.734370176, 0.42174209,
    0.681897434, 0.446733951, 0.623591696, 0.483961287, 0.518043843, 0.567005061,
    0.454583154, 0.626566431, 0.418770924, 0.663290615, 0.399449695, 0.68980969,
    0.371108057, 0.734264658, 0.348781034, 0.781572794, 0.325079761, 0.850853879,
    0.320784473, 0.86628585, 0.302492417, 0.94915796, 0.287635987, 1.053499867,
    0.282656601, 1.10567378, 0.274756177, 1.266540385, 0.274199212, 1.3, 0.274199212, 1.35,
    // region 3
    1.05, 0.240731642, 1.0, 0.240731642, 0.846610688, 0.26523219, 0.700274245, 0.299949685,
    0.659658193, 0.311362358, 0.578713654, 0.34023145, 0.502657691, 0.377991535,
    0.445892687, 0.416763844, 0.404392757, 0.455370409, 0.362205702, 0.509420783,
    0.32970499, 0.573196792, 0.299008361, 0.680285317, 0.284088364, 0.770083168,
    0.276714634, 0.838565129, 0.267969682, 0.957066327, 0.264624866, 1.015982478,
    0.261622099, 1.079930151, 0.258967436, 1.148749519, 0.256479256, 1.222263001,
    0.254505663, 1.3, 0.254505663, 1.35,
    // region 4
    0.659658193, 0.311362358, 0.681897434, 0.446733951, 0.700534565, 0.542522272,
    0.720715458, 0.635794832, 0.736431551, 0.702057004, 0.775588597, 0.84548495,
    0.814149327, 0.966602539,
    // region 5
    1.0, 0.945, 0.8, 0.87, 0.76, 0.93, 0.76, 1.3,
    // region 6
    1.0, 0.72, 0.765, 0.67, 0.71596, 0.745342998, 0.66, 1.0, 0.66, 1.3,
    // region 7
    1.0, 0.3975, 0.76, 0.383870395, 0.71596, 0.381363254, 0.66, 0.46, 0.66, 1.0, 0.66, 1.3,
    // region 8
    1.0, 0.3975, 0.76, 0.383870395, 0.71596, 0.381369362, 0.51576, 0.37, 0.33, 0.62, 0.33, 1.3,
    // region 9
    1.0, 0.1771875, 0.76, 0.1576875, 0.76, 0.383870395,
    // region 10
    0.76, 0.1576875, 0.51576, 0.137843, 0.51576, 0.37,
    // region 11
    0.1, 0.1040625, 0.51576, 0.137843, 0.76, 0.1576875, 1.0, 0.1771875,
    // region 12
    1.0, 0.945, 0.83, 0.883, 0.81347, 0.91, 0.81347, 1.3,
    // region 13
    1.0, 0.72, 0.755, 0.66, 0.71596, 0.705342998, 0.71596, 1.3,
    // region 14
    1.0, 0.3975, 0.81347, 0.386906957, 0.67, 0.378756, 0.61697, 0.450478018, 0.61697, 1.3,
    // region 15
    1.0, 0.3975, 0.81347, 0.386906957, 0.67, 0.378756, 0.51576, 0.37, 0.33, 0.62, 0.33, 1.3,
    // region 16
    1.0, 0.1771875, 0.81347, 0.162031938, 0.81347, 0.386906957,
    // region 17
    0.81347, 0.162031938, 0.51576, 0.137843, 0.51576, 0.37,
    // region 18
    0.1, 0.1040625, 0.51576, 0.137843, 0.81347, 0.162031938, 1.0, 0.1771875,
    // region 19
    1.0, 0.91, 0.89, 0.9, 0.85, 0.97255023, 0.85, 1.3,
    // region 20
    1.0, 0.62, 0.78, 0.6, 0.7, 0.745342998, 0.7, 1.3,
    // region 21
    1.0, 0.32, 0.85, 0.309655172, 0.71, 0.3, 0.55, 0.65, 0.55, 1.3,
    // region 22
    1.0, 0.32, 0.85, 0.309655172, 0.71, 0.3, 0.595, 0.287232, 0.51576, 0.341149452,
    0.41216, 0.470888678, 0.33, 0.62, 0.33, 1.3,
    // region 23
    1.0, 0.1771875, 0.85, 0.165, 0.85, 0.309655172,
    // region 24
    0.85, 0.165, 0.51576, 0.137843, 0.51576, 0.341149452,
    // region 25
    0.1, 0.1040625, 0.51576, 0.137843, 0.85, 0.165, 1.0, 0.1771875,
};
// clang-format on

constexpr int VertexOffset(int region) {
  // Each vertex takes two numbers, so region 1 starts at 2 x 11 = 22. The shapes and the vertex
  // list must stay in the same region order.
  int offset = 0;
  for (int i = 0; i < region; ++i) offset += 2 * kRegionShapes[i].n;
  return offset;
}
// Catches a vertex added or dropped without its count, but not two wrong counts that cancel out in
// the total.
static_assert(VertexOffset(kGradeRegionCount) == sizeof kRegionVertices / sizeof kRegionVertices[0]);

// GradeRegion has no default constructor, so the array cannot be created empty and filled in a
// loop; the index pack expands to one constructor call per region.
template <size_t... I>
std::array<GradeRegion, kGradeRegionCount> BuildRegions(std::index_sequence<I...>) {
  return {GradeRegion(kRegionShapes[I].n, kRegionVertices + VertexOffset(I), kRegionShapes[I].sx,
                      kRegionShapes[I].sy)...};
}

bool In(int region, const double point[2]) { return GradeRegions()[region].Contains(point); }

bool IsFinitePoint(const double point[2]) { return std::isfinite(point[0]) && std::isfinite(point[1]); }

// The chroma sets: six regions for classes 0..5, then the region of class 7
// below the lowest boundary; anything else is class 6.
int ClassifyChromaSet(int firstRegion, const double point[2]) {
  // Without this test a NaN point would pass the first region and get the best class, 0.
  if (!IsFinitePoint(point)) return kWorstGradeClass;
  // The first region that contains the point wins, so the order of the regions in the table is
  // part of the result.
  for (int k = 0; k < 6; ++k)
    if (In(firstRegion + k, point)) return k;
  // The polyline of this last region runs towards larger x, so its right-hand side is the area
  // below it. In set 1 the point (50, 5) lies in none of regions 5 to 10 but below region 11's
  // line, which is near 13.7 there, and gets class 7.
  return In(firstRegion + 6, point) ? 7 : 6;
}

}  // namespace

const std::array<GradeRegion, kGradeRegionCount>& GradeRegions() {
  // A function-local static also serves start-up code of other files that calls this before the
  // reference below is initialised. The returned reference stays valid until static objects are
  // destroyed at exit.
  static const std::array<GradeRegion, kGradeRegionCount> regions =
      BuildRegions(std::make_index_sequence<kGradeRegionCount>());
  return regions;
}

namespace {
// Built during start-up, so that every thread finds them ready.
[[maybe_unused]] const auto& kRegionsAtStartUp = GradeRegions();
}  // namespace

int ClassifyGradeDefault(const double point[2]) {
  if (!IsFinitePoint(point)) return kWorstGradeClass;
  if (In(0, point)) return 0;
  if (In(1, point)) return 1;
  // Region 4 lies on the lighter side of a rising line and splits two bands: inside region 2 it
  // separates class 2 from 3, and in the rest of region 3 class 4 from 6. Class 5 does not occur
  // in this set.
  if (In(2, point)) return In(4, point) ? 2 : 3;
  if (!In(3, point)) return 7;
  if (In(4, point)) return 4;
  return 6;
}

int ClassifyGradeSet1(const double point[2]) { return ClassifyChromaSet(5, point); }
int ClassifyGradeSet2(const double point[2]) { return ClassifyChromaSet(12, point); }
int ClassifyGradeSet3(const double point[2]) { return ClassifyChromaSet(19, point); }

int ClassifyGradeRegion(int regionSet, int inputForm, double a, double b) {
  if (inputForm != 1 && inputForm != 6) return kWorstGradeClass;
  // The index is regionSet - 1, so the range test must come before the array is used.
  int (*const chromaSets[])(const double*) = {ClassifyGradeSet1, ClassifyGradeSet2, ClassifyGradeSet3};
  if (regionSet >= 1 && regionSet <= 3) {
    // Saturation is chroma over L*, so multiplying by L* gives chroma. In set 1 with form 1, (80,
    // 1.25) becomes (80, 100), which lies in region 5 and gets class 0.
    const double point[2] = {a, inputForm == 1 ? a * b : b};
    return chromaSets[regionSet - 1](point);
  }
  // Written as a negation so that a NaN lightness is caught too, along with zero and negative
  // values.
  if (inputForm == 6 && !(a > 0.0)) return kWorstGradeClass;
  // Form 6 with (90, 54) and form 1 with (90, 0.6) both give the point (90, 0.6), which is class
  // 2.
  const double point[2] = {a, inputForm == 1 ? b : b / a};
  return ClassifyGradeDefault(point);
}

}  // namespace gem
