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

}  // namespace

SampleGrid::SampleGrid(int gridWidth, int gridRows, int extra) { Init(gridWidth, gridRows, extra); }

SampleGrid::~SampleGrid() { Release(); }

bool SampleGrid::Init(int newWidth, int newRows, int extra) {
  Release();
  if (newWidth < 0 || newRows < 0 || extra < 0 || newWidth > kMaxDimension || newRows > kMaxDimension ||
      extra > kMaxDimension)
    return false;
  pointRows = NewZeroed<Vec3*>(newRows);
  directionRows = NewZeroed<Vec3*>(newRows);
  exitPoints = NewZeroed<Vec3>(newRows);
  exitWeights = NewZeroed<double>(newRows);
  oddFlags = NewZeroed<std::uint8_t>(newRows);
  exitFlags = NewZeroed<std::uint8_t>(newRows);
  vertices = NewZeroed<Vec3>(newWidth);
  for (int r = 0; r < newRows; ++r) {
    pointRows[r] = NewZeroed<Vec3>(newWidth);
    directionRows[r] = NewZeroed<Vec3>(newWidth);
  }
  if (extra > 0) {
    extraPoints = NewZeroed<Vec3>(extra);
    extraDirections = NewZeroed<Vec3>(extra);
    extraFlags = NewZeroed<std::uint8_t>(extra);
    extraWeights = NewZeroed<double>(extra);
  }
  extraCount = extraCapacity = extra;
  width = newWidth;
  rows = newRows;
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
