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
//   ScannedRoundStone: a round brilliant as a scanner gives it, its facet
//     planes slightly tilted and its girdle of many small facets.
//   UserCutModelOf: any stone as the stored model of a user cut, written
//     as another program would from the documented layout.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// The crown and pavilion planes of the brilliant (facets more than 10
// degrees from vertical) and `girdleFacets` vertical planes whose corners
// lie on the circle of its diameter, each normal tilted by up to `tilt` in
// every component by a fixed pseudo-random sequence, cut out of a cube.
inline std::unique_ptr<POLYHEDRON> ScannedRoundStone(const DIAMOND& brilliant, int girdleFacets, double tilt) {
  std::uint32_t seed = 12345;
  auto jitter = [&] {
    seed = seed * 1664525u + 1013904223u;  // a linear congruence: the same on every machine
    return tilt * ((seed >> 8) / double(1u << 24) - 0.5) * 2.0;
  };
  auto tilted = [&](const Vector3d& n) {
    const Vector3d t = n + Vector3d(jitter(), jitter(), jitter());
    return t / t.Length();
  };
  Body body;
  body.MakeCube(1000.0);
  std::uint32_t tag = 0;
  const double girdleBand = std::sin(10.0 * std::numbers::pi / 180.0);
  for (int f = 0; f < brilliant.facetCount; ++f) {
    const Plane& p = brilliant.facets[f].plane;
    if (std::fabs(p.normal.z) < girdleBand) continue;
    const Vector3d n = tilted(p.normal);
    const double plane[4] = {n.x, n.y, n.z, p.offset};
    body.CutByPlane(plane, tag++);
  }
  const double radius = 0.5 * brilliant.Diameter() * std::cos(std::numbers::pi / girdleFacets);
  for (int i = 0; i < girdleFacets; ++i) {
    const double a = 2.0 * std::numbers::pi * (i + 0.5) / girdleFacets;
    const Vector3d n = tilted(Vector3d(std::cos(a), std::sin(a), 0.0));
    const double plane[4] = {n.x, n.y, n.z, -radius};
    body.CutByPlane(plane, tag++);
  }
  std::unique_ptr<POLYHEDRON> stone(BodyToPolyhedron(body));
  stone->ComputePlanes();
  return stone;
}

// The stone's points and loops as a user cut's model at its own size
// (scale and diameter both `diameter`), its facets sorted into zones by
// their inclination (within 10 degrees of vertical the girdle, above it the
// crown, below it the pavilion) with their zone codes. Convex-fit, it also
// carries the heights measured from the zones, and cut parameters equal to
// them: the stone as it was scanned.
inline ucw::UserCutFields UserCutModelOf(const POLYHEDRON& stone, double diameter, bool convexFit) {
  ucw::UserCutFields f;
  for (int i = 0; i < stone.vertexCount; ++i)
    f.points.push_back({stone.vertices[i].x, stone.vertices[i].y, stone.vertices[i].z});
  // By zone code - 1: the girdle, the crown, the pavilion.
  std::set<std::uint32_t> girdle, crown, pavilion;
  std::vector<std::uint32_t>* zoneFacets[] = {&f.girdleFacets, &f.crownFacets, &f.pavilionFacets};
  std::set<std::uint32_t>* zoneVertices[] = {&girdle, &crown, &pavilion};
  for (int k = 0; k < stone.facetCount; ++k) {
    const std::uint16_t* loop = stone.facets[k].loop;
    f.loops.emplace_back(loop, loop + FacetLoopLength(loop));
    const double inclination =
        std::acos(std::clamp(stone.facets[k].plane.normal.z, -1.0, 1.0)) * 180.0 / std::numbers::pi;
    const int zone = std::fabs(inclination - 90.0) <= 10.0 ? 0 : inclination > 90.0 ? 1 : 2;
    zoneFacets[zone]->push_back(static_cast<std::uint32_t>(k));
    zoneVertices[zone]->insert(f.loops.back().begin(), f.loops.back().end());
    f.zoneCodes.push_back(static_cast<std::uint32_t>(zone + 1));
  }
  f.crownVertices.assign(crown.begin(), crown.end());
  f.pavilionVertices.assign(pavilion.begin(), pavilion.end());
  f.girdleVertices.assign(girdle.begin(), girdle.end());
  f.names.assign(f.loops.size(), std::string());
  f.distance.assign(f.loops.size(), 0.0);
  f.inclination = f.distance;
  f.azimuth = f.distance;
  f.values[0] = diameter;
  f.diameter = diameter;
  f.convexFit = convexFit ? 1 : 0;
  if (convexFit) {
    auto range = [&](const std::set<std::uint32_t>& zone) {
      double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
      for (std::uint32_t v : zone) {
        lo = std::min(lo, f.points[v][2]);
        hi = std::max(hi, f.points[v][2]);
      }
      return std::pair<double, double>(lo, hi);
    };
    const auto [crownTop, crownBase] = range(crown);  // the crown lies toward -z
    const auto [pavilionBase, pavilionBottom] = range(pavilion);
    const double measured[3] = {(crownBase - crownTop) / diameter, (pavilionBottom - pavilionBase) / diameter,
                                (pavilionBase - crownBase) / diameter};
    f.values[1] = crownBase;
    f.values[2] = pavilionBase;
    for (int i = 0; i < 3; ++i) f.parameters[i] = f.values[3 + i] = measured[i];
  }
  return f;
}

}  // namespace gem
