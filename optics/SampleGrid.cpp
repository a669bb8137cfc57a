#include "optics/SampleGrid.h"

namespace gem {
namespace {

// Zero-filled arrays, so that a count the pass did not write reads zeros.
template <class T>
T* NewZeroed(int n) {
  return new T[static_cast<std::size_t>(n)]();
}

template <class T>
void Free(T*& p) {
  delete[] p;
  p = nullptr;
}

void AllocateArrays(SampleGrid& g, int width, int rows, int extra) {
  g.pointRows = NewZeroed<Vec3*>(rows);
  g.directionRows = NewZeroed<Vec3*>(rows);
  // Counted from here on, so that Release frees the rows made so far.
  g.rows = rows;
  g.exitPoints = NewZeroed<Vec3>(rows);
  g.exitWeights = NewZeroed<double>(rows);
  g.oddFlags = NewZeroed<std::uint8_t>(rows);
  g.exitFlags = NewZeroed<std::uint8_t>(rows);
  g.vertices = NewZeroed<Vec3>(width);
  for (int r = 0; r < rows; ++r) {
    g.pointRows[r] = NewZeroed<Vec3>(width);
    g.directionRows[r] = NewZeroed<Vec3>(width);
  }
  if (extra > 0) {
    g.extraPoints = NewZeroed<Vec3>(extra);
    g.extraDirections = NewZeroed<Vec3>(extra);
    g.extraFlags = NewZeroed<std::uint8_t>(extra);
    g.extraWeights = NewZeroed<double>(extra);
  }
  g.extraCount = g.extraCapacity = extra;
  g.width = width;
}

}  // namespace

SampleGrid::SampleGrid(int gridWidth, int gridRows, int extra) { Init(gridWidth, gridRows, extra); }

SampleGrid::~SampleGrid() { Release(); }

bool SampleGrid::Init(int newWidth, int newRows, int extra) {
  Release();
  if (newWidth < 0 || newRows < 0 || extra < 0 || newWidth > kMaxDimension || newRows > kMaxDimension ||
      extra > kMaxDimension)
    return false;
  try {
    AllocateArrays(*this, newWidth, newRows, extra);
  } catch (...) {
    // What was had goes again: the grid is empty, as Release leaves it.
    Release();
    throw;
  }
  return true;
}

// Frees whatever is there, whatever the sizes say, so that a grid made with
// a zero width or row count leaks nothing.
void SampleGrid::Release() {
  Free(extraPoints);
  Free(extraDirections);
  Free(extraFlags);
  Free(extraWeights);
  extraCount = extraCapacity = 0;
  for (int r = 0; r < rows; ++r) {
    if (pointRows) Free(pointRows[r]);
    if (directionRows) Free(directionRows[r]);
  }
  Free(pointRows);
  Free(directionRows);
  Free(exitPoints);
  Free(exitWeights);
  Free(oddFlags);
  Free(exitFlags);
  Free(vertices);
  width = rows = 0;
}

}  // namespace gem
