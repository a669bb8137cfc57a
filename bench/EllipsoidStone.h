#pragma once
// The user cuts of many facets the benchmarks measure: the planes tangent to
// an ellipsoid (half-axes 3, 3 and 2 mm) at n directions spread evenly over
// the sphere, cut out of a cube. Facet 0 faces straight up (the table), as a
// scanned stone's top facet does.

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "geometry/Body.h"
#include "geometry/Polyhedron.h"

namespace gem::bench {

inline std::unique_ptr<POLYHEDRON> EllipsoidStone(int facets) {
  const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
  Body body;
  body.MakeCube(1000.0);
  for (int i = 0; i < facets; ++i) {
    // Even directions on the sphere (a Fibonacci spiral); the tangent plane
    // of x^2/9 + y^2/9 + z^2/4 = 1 with that outward normal.
    const double z = 1.0 - 2.0 * (i + 0.5) / facets;
    const double r = std::sqrt(1.0 - z * z);
    const Vector3d n(r * std::cos(golden * i), r * std::sin(golden * i), z);
    const double support = std::sqrt(9.0 * n.x * n.x + 9.0 * n.y * n.y + 4.0 * n.z * n.z);
    const double plane[4] = {n.x, n.y, n.z, -support};
    body.CutByPlane(plane, static_cast<std::uint32_t>(i));
  }
  std::unique_ptr<POLYHEDRON> stone(BodyToPolyhedron(body));
  stone->ComputePlanes();
  return stone;
}

}  // namespace gem::bench
