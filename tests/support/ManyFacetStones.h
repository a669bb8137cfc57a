#pragma once
// Stones of many facets, as scans give them, for the tests and benchmarks of
// the code whose cost grows with the facets. Header-only.
//   EllipsoidStone: convex, the planes tangent to an ellipsoid (half-axes 3,
//     3 and 2 mm) at n directions spread evenly over the sphere.
//   EllipsoidUserCut: that stone as a document holds it, a user cut of its
//     facets at its own placement.
//   BumpyStoneMesh: not convex, a closed surface of triangles over a sphere
//     of radius 3 mm whose radius rises and falls by a quarter in bumps.
//   BumpyUserCutModel: that surface as a stored user cut's model, of any
//     size.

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
// (rings - 1) triangles, counter-clockwise seen from outside. Each loop is
// closed and handed to addLoop; each vertex to addVertex.
template <class AddVertex, class AddLoop>
void BuildBumpyStone(int rings, int segments, AddVertex addVertex, AddLoop addLoop) {
  auto radius = [](double theta, double phi) {
    return 3.0 * (1.0 + 0.25 * std::sin(4.0 * theta) * std::cos(5.0 * phi));
  };
  addVertex(ucw::Point{0.0, 0.0, 3.0});
  for (int k = 1; k < rings; ++k) {
    const double theta = std::numbers::pi * k / rings;
    for (int j = 0; j < segments; ++j) {
      const double phi = 2.0 * std::numbers::pi * j / segments;
      const double r = radius(theta, phi);
      addVertex(ucw::Point{r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi),
                           r * std::cos(theta)});
    }
  }
  addVertex(ucw::Point{0.0, 0.0, -3.0});
  const int south = 1 + (rings - 1) * segments;
  auto at = [segments](int k, int j) { return 1 + (k - 1) * segments + j % segments; };
  for (int j = 0; j < segments; ++j) {
    addLoop(0, at(1, j), at(1, j + 1));
    for (int k = 1; k + 1 < rings; ++k) {
      addLoop(at(k, j), at(k + 1, j), at(k + 1, j + 1));
      addLoop(at(k, j), at(k + 1, j + 1), at(k, j + 1));
    }
    addLoop(at(rings - 1, j), south, at(rings - 1, j + 1));
  }
}

inline ucw::Mesh BumpyStoneMesh(int rings, int segments) {
  ucw::Mesh mesh;
  BuildBumpyStone(
      rings, segments, [&](const ucw::Point& p) { mesh.vertices.push_back(p); },
      [&](int a, int b, int c) {
        const auto i = [](int v) { return static_cast<std::uint16_t>(v); };
        mesh.loops.push_back({i(a), i(b), i(c), i(a)});
      });
  return mesh;
}

// The bumpy stone as the model of a user cut used as it is, built at its
// own size (scale and diameter 6 mm), with 32-bit indices: it may have more
// points and facets than a stone can hold.
inline ucw::UserCutFields BumpyUserCutModel(int rings, int segments) {
  ucw::UserCutFields f;
  BuildBumpyStone(
      rings, segments, [&](const ucw::Point& p) { f.points.push_back(p); },
      [&](int a, int b, int c) {
        const auto i = [](int v) { return static_cast<std::uint32_t>(v); };
        f.loops.push_back({i(a), i(b), i(c), i(a)});
      });
  f.values[0] = 6.0;
  f.diameter = 6.0;
  return f;
}

}  // namespace gem
