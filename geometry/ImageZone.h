#pragma once
// ImageZone: one zone of a traced picture, a closed 2-D polygon in the
// picture plane with the colour the ray pass found for it.

#include <cstdint>

#include "geometry/Vector2d.h"

namespace gem {

class ImageZone {
public:
  ImageZone() = default;
  ~ImageZone() { delete[] points; }
  ImageZone(const ImageZone&) = delete;
  ImageZone& operator=(const ImageZone&) = delete;

  // Replaces the polygon by n points with unset coordinates; returns them.
  Vector2d* AllocatePoints(std::uint32_t n);

  // Shoelace area, positive counter-clockwise; 0 without vertices.
  double SignedArea() const;
  // Largest distance between two vertices; 0 with fewer than two.
  double Diameter() const;

  std::uint32_t attribute = 0;  // for the zone's users; the pass ignores it
  std::uint32_t pointCount = 0;
  double colour[3] = {0, 0, 0};  // tristimulus X, Y, Z; Y weighs overlaps
  Vector2d* points = nullptr;    // pointCount vertices, first not repeated; owned
  double value = 0.0;
  std::uint32_t word1 = 0;
  std::uint32_t word2 = 0;
  // The facet of the traced stone the zone is seen through; -1 for a zone
  // not made by the picture ray pass.
  std::int32_t facet = -1;
};

}  // namespace gem
