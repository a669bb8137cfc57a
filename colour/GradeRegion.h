#pragma once
// Part of the colour library's own API, kept for its users: nothing in
// the program calls it; tests/colour/GradeRegionTest.cpp checks it.
//
// Colour-grade regions: the evaluation sorts the colours of image areas into
// grade classes 0 (best) to 7 by where they lie in a plane of lightness L*
// against saturation or chroma. Each region is the intersection of the
// half-planes to the right of the segments of an open polyline; the
// classifiers test fixed regions in a fixed order (they overlap, so the
// order matters).

#include <array>
#include <vector>

namespace gem {

class GradeRegion {
public:
  // n vertices (x, y), scaled to (x sx, y sy); n - 1 edges.
  GradeRegion(int n, const double vertices[], double sx, double sy);

  // On or to the right of every edge; with no edges, everywhere.
  bool Contains(const double point[2]) const;
  int EdgeCount() const { return static_cast<int>(edges_.size()); }

private:
  struct Edge {
    double a, b, c;  // inside where a x + b y + c >= 0
  };
  std::vector<Edge> edges_;
};

inline constexpr int kGradeRegionCount = 26;
// The 26 regions, built once at start-up. Regions 0..4 work in the plane
// (L*, L*u*v* saturation), regions 5..25 in (L*, L*u*v* chroma).
const std::array<GradeRegion, kGradeRegionCount>& GradeRegions();

// Class 0..7 of a point of the plane. A point with a coordinate that is not
// a finite number gets class 7.
int ClassifyGradeDefault(const double point[2]);
int ClassifyGradeSet1(const double point[2]);
int ClassifyGradeSet2(const double point[2]);
int ClassifyGradeSet3(const double point[2]);

inline constexpr int kGradeClassCount = 8;
inline constexpr int kWorstGradeClass = 7;

// The class of a colour given as (L*, b): b is the L*u*v* saturation for
// input form 1 and the chroma for form 6. Region sets 1, 2 and 3 work on
// chroma, every other set value picks the default set on saturation. Any
// other form gives class 7; so does a colour without lightness in the
// default set with form 6, whose saturation would divide by L* = 0.
int ClassifyGradeRegion(int regionSet, int inputForm, double a, double b);

}  // namespace gem
