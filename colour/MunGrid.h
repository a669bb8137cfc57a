#pragma once
// Part of the colour library's own API, kept for its users: nothing in
// the program calls it; tests/colour/MunsellTest.cpp checks it.
//
// The Munsell grid: an ordered map from Munsell grid points to their CIE
// chromaticity and luminance, and the conversion of an XYZ colour to
// Munsell notation by interpolating in it.
//
// The conversion expects grid points at integer values, at hue steps 2.5,
// 5, 7.5 and 10 of every family, at chroma 2, 4, 6 ... out to the edge of
// the data, and a neutral point (family -1, step 0, chroma 0) at every
// value; Y on the scale of MunsellValueToY. The program ships no grid data:
// TheMunGrid starts empty and is filled by whoever has the data.
//
// Every operation locks the grid, so calls from several threads are
// serialised.

#include "colour/MunColor.h"

#include <map>
#include <mutex>
#include <vector>

namespace gem {

struct MunGridPoint {
  double x, y;  // chromaticity
  double Y;     // luminance, 1.02568 at value 10
};

class MunGrid {
public:
  // Adds or replaces a point; a key with a field that is not a number is
  // ignored, since it has no place in the key order.
  void Add(const MunColor& key, const MunGridPoint& point);
  void Clear();
  int Size() const;

  bool Contains(const MunColor& key) const;
  // When the grid holds the key and its neighbour (hue + 2.5, hue - 2.5,
  // chroma + 2, chroma - 2), the key becomes the neighbour and the answer is
  // true; otherwise the key stays and the answer is false. The hue wraps
  // round the circle; chroma 2 - 2 is the neutral point.
  bool NextHueNeighbour(MunColor* key) const;
  bool PrevHueNeighbour(MunColor* key) const;
  bool NextChromaNeighbour(MunColor* key) const;
  bool PrevChromaNeighbour(MunColor* key) const;

  // The grid point at exactly this value nearest to (x, y); the first in
  // key order wins ties. (0, 0, 0, 0) for a value outside 0..10, and the
  // invalid colour (10, 0, value, 0) when the grid has no point at it.
  MunColor FindNearestAtValue(double x, double y, double value) const;
  // The hue and chroma at the start's value whose interpolation between the
  // start and its grid neighbours reaches (x, y).
  MunColor RefineAtValue(const MunColor& start, double x, double y, double Y) const;
  // The Munsell notation of an XYZ colour (Y = 1 for the equal-energy
  // white): neutral black (-1, 0, 0, 0) for a colour without light, the
  // invalid colour (10, 0, 0, 0) when it is out of range, not a number, or
  // the grid lacks the points it needs. With a trace, the refined grid
  // colours the result was interpolated from are appended to it.
  MunColor XYZToMunsell(double X, double Y, double Z, std::vector<MunColor>* trace = nullptr) const;
  // The hue snapped to a grid hue of the value-1, chroma-2 ring.
  MunsellHue SnapHue(const MunColor& c) const;

private:
  const MunGridPoint* Find(const MunColor& key) const;
  bool MoveTo(MunColor* key, const MunColor& neighbour) const;
  MunColor NeighbourHueUp(const MunColor& key) const;
  MunColor NeighbourHueDown(const MunColor& key) const;
  MunColor RefineNeutral(const MunColor& start, double dx, double dy, double r) const;
  MunColor RefineAtValueLocked(const MunColor& start, double x, double y) const;
  MunColor NearestRefined(double x, double y, int value) const;
  MunColor AboveNine(const MunColor& r9, double x, double y, double v) const;

  std::map<MunColor, MunGridPoint> points_;
  mutable std::recursive_mutex mutex_;
};

// The one grid of the program, empty from start-up on.
MunGrid& TheMunGrid();

}  // namespace gem
