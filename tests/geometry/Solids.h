#pragma once
// Closed solids with loops counter-clockwise seen from outside, for the
// facet-model tests.

#include "geometry/Polyhedron.h"

#include <cmath>

namespace gem {

// The cube [-h, h]^3; vertex i has x, y, z from its bits 0, 1 and 2.
inline POLYHEDRON MakeCube(double h) {
  static const std::uint16_t loops[] = {0, 2, 3, 1, 0, 4, 5, 7, 6, 4, 0, 4, 6, 2, 0,     1,
                                        3, 7, 5, 1, 0, 1, 5, 4, 0, 2, 6, 7, 3, 2, 0xFFFF};
  POLYHEDRON p(loops);
  for (int i = 0; i < 8; ++i) p.vertices[i] = {i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h};
  p.ComputePlanes();
  return p;
}

// The regular tetrahedron on alternate corners of the cube [-1, 1]^3: edge
// 2 sqrt(2), volume 8 / 3.
inline POLYHEDRON MakeTetrahedron() {
  static const std::uint16_t loops[] = {0, 1, 2, 0, 0, 3, 1, 0, 1, 3, 2, 1, 2, 3, 0, 2, 0xFFFF};
  POLYHEDRON p(loops);
  p.vertices[0] = {1, 1, 1};
  p.vertices[1] = {1, -1, -1};
  p.vertices[2] = {-1, 1, -1};
  p.vertices[3] = {-1, -1, 1};
  p.ComputePlanes();
  return p;
}

}  // namespace gem
