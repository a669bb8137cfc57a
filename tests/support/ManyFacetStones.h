#pragma once
// Stones of many facets, as scans give them, for the tests and benchmarks of
// the code whose cost grows with the facets. Header-only.
//   EllipsoidStone: convex, the planes tangent to an ellipsoid (half-axes 3,
//     3 and 2 mm) at n directions spread evenly over the sphere.
//   EllipsoidUserCut: that stone as a document holds it, a user cut of its
//     facets at its own placement.
//   BumpyStoneMesh: not convex, a closed surface of triangles over a sphere
//     of radius 3 mm whose radius rises and falls by a quarter in bumps.

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>

#include "cuts/UserDiamond.h"
#include "geometry/Body.h"
#include "geometry/Polyhedron.h"
#include "tests/support/UserCutBlockWriter.h"

namespace gem {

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

inline std::unique_ptr<DIAMOND> EllipsoidUserCut(int facets) {
  auto user = std::make_unique<USERDIAMOND>();
  user->SetPolyhedron(EllipsoidStone(facets).get(), true);
  user->Recalculate();
  return user;
}

// rings - 1 circles of `segments` vertices between two poles: 2 segments
// (rings - 1) triangles, counter-clockwise seen from outside.
inline ucw::Mesh BumpyStoneMesh(int rings, int segments) {
  ucw::Mesh mesh;
  auto radius = [](double theta, double phi) {
    return 3.0 * (1.0 + 0.25 * std::sin(4.0 * theta) * std::cos(5.0 * phi));
  };
  mesh.vertices.push_back({0.0, 0.0, 3.0});
  for (int k = 1; k < rings; ++k) {
    const double theta = std::numbers::pi * k / rings;
    for (int j = 0; j < segments; ++j) {
      const double phi = 2.0 * std::numbers::pi * j / segments;
      const double r = radius(theta, phi);
      mesh.vertices.push_back(
          {r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi), r * std::cos(theta)});
    }
  }
  mesh.vertices.push_back({0.0, 0.0, -3.0});
  const auto south = static_cast<std::uint16_t>(mesh.vertices.size() - 1);
  auto at = [segments](int k, int j) { return static_cast<std::uint16_t>(1 + (k - 1) * segments + j % segments); };
  for (int j = 0; j < segments; ++j) {
    mesh.loops.push_back({0, at(1, j), at(1, j + 1), 0});
    for (int k = 1; k + 1 < rings; ++k) {
      mesh.loops.push_back({at(k, j), at(k + 1, j), at(k + 1, j + 1), at(k, j)});
      mesh.loops.push_back({at(k, j), at(k + 1, j + 1), at(k, j + 1), at(k, j)});
    }
    mesh.loops.push_back({at(rings - 1, j), south, at(rings - 1, j + 1), at(rings - 1, j)});
  }
  return mesh;
}

}  // namespace gem
