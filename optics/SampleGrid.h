#pragma once
// SampleGrid: the record in which the facet-image pass hands the samples of
// one facet region to the HDR renderer. The renderer is a library of its own
// that reads the record through the address it is given, so the layout is
// declared once, here, for both sides: the fields in their historical order
// with pointer-sized pointers and natural alignment (a 64-bit layout of 168
// bytes; the offsets are pinned below).
//
// What the filling pass writes (counts, rows, flags, the sample index) is
// the pass's business; the grid only owns the arrays. Init allocates them
// zero-filled, so a reader that trusts a count the pass did not write reads
// zeros rather than leftovers.

#include <cstddef>
#include <cstdint>

#include "geometry/Vec3.h"

namespace gem {

struct SampleGrid {
  std::uint32_t vertexCount = 0;   // entries of `vertices` in use
  Vec3* vertices = nullptr;        // width points: the region's outline
  Vec3 centre{0.0, 0.0, 0.0};      // the region's centroid
  std::uint32_t exitCount = 0;     // rows in use
  Vec3** pointRows = nullptr;      // rows pointers, each to width points
  Vec3* exitPoints = nullptr;      // one point per row
  Vec3** directionRows = nullptr;  // rows pointers, each to width directions
  std::int32_t extraCount = 0;     // extra entries in use
  Vec3* extraPoints = nullptr;     // extraCapacity entries each
  Vec3* extraDirections = nullptr;
  std::uint8_t* extraFlags = nullptr;
  double* extraWeights = nullptr;
  std::uint8_t* exitFlags = nullptr;  // rows entries each
  std::uint8_t* oddFlags = nullptr;
  double* exitWeights = nullptr;
  std::int32_t width = 0;          // points per row
  std::int32_t rows = 0;           // number of rows
  std::int32_t extraCapacity = 0;  // length of the four extra arrays
  std::uint32_t reserved1 = 0;
  std::uint32_t reserved2 = 0;
  std::uint32_t sampleIndex = 0;  // written by the filling pass before each hand-off
  std::uint8_t ready = 0;
  std::uint8_t free = 1;
  std::uint8_t reserved3[2] = {0, 0};

  // No arrays: the grids of the worker pool start so.
  SampleGrid() = default;
  // As Init(width, rows, extra).
  SampleGrid(int gridWidth, int gridRows, int extra);
  ~SampleGrid();  // Release
  SampleGrid(const SampleGrid&) = delete;
  SampleGrid& operator=(const SampleGrid&) = delete;

  // Releases what the grid holds, then allocates the per-row arrays, the
  // outline of width points, both sets of rows and, when extra > 0, the
  // four extra arrays with extraCount = extraCapacity = extra. False, with
  // the grid empty, for a negative size or one beyond kMaxDimension; when
  // memory runs out it throws, the grid empty.
  bool Init(int width, int rows, int extra);
  // Frees every array and sets the sizes and the extra count to 0.
  void Release();

  // Bounds of Init: far above the 100 x 101 grids of the passes.
  static constexpr int kMaxDimension = 1 << 16;
};

// The layout the renderer reads.
static_assert(offsetof(SampleGrid, vertexCount) == 0);
static_assert(offsetof(SampleGrid, vertices) == 8);
static_assert(offsetof(SampleGrid, centre) == 16);
static_assert(offsetof(SampleGrid, exitCount) == 40);
static_assert(offsetof(SampleGrid, pointRows) == 48);
static_assert(offsetof(SampleGrid, exitPoints) == 56);
static_assert(offsetof(SampleGrid, directionRows) == 64);
static_assert(offsetof(SampleGrid, extraCount) == 72);
static_assert(offsetof(SampleGrid, extraPoints) == 80);
static_assert(offsetof(SampleGrid, extraDirections) == 88);
static_assert(offsetof(SampleGrid, extraFlags) == 96);
static_assert(offsetof(SampleGrid, extraWeights) == 104);
static_assert(offsetof(SampleGrid, exitFlags) == 112);
static_assert(offsetof(SampleGrid, oddFlags) == 120);
static_assert(offsetof(SampleGrid, exitWeights) == 128);
static_assert(offsetof(SampleGrid, width) == 136);
static_assert(offsetof(SampleGrid, rows) == 140);
static_assert(offsetof(SampleGrid, extraCapacity) == 144);
static_assert(offsetof(SampleGrid, sampleIndex) == 156);
static_assert(offsetof(SampleGrid, ready) == 160);
static_assert(offsetof(SampleGrid, free) == 161);
static_assert(sizeof(SampleGrid) == 168);
static_assert(sizeof(Vec3) == 24);

// Whoever receives finished grids: the HDR renderer. It is called on the
// thread that runs the pass, never on a worker.
class SampleReceiver {
public:
  virtual ~SampleReceiver() = default;
  virtual void ReceiveSamples(SampleGrid& grid, int spectralMode, std::uint32_t sampleIndex) = 0;
};

}  // namespace gem
