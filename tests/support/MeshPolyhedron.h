#pragma once
// Turns a fixture mesh into a POLYHEDRON with its edges and planes, for the
// tests of the code that takes facet models. Header-only: the fixture
// library itself does not link the geometry.

#include "geometry/Polyhedron.h"
#include "tests/support/UserCutBlockWriter.h"

#include <vector>

namespace gem {

inline POLYHEDRON MeshToPolyhedron(const ucw::Mesh& mesh) {
  std::vector<std::uint16_t> loops;
  for (const auto& loop : mesh.loops) loops.insert(loops.end(), loop.begin(), loop.end());
  loops.push_back(POLYHEDRON::kTemplateEnd);
  POLYHEDRON p(loops.data());
  for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    p.vertices[i] = Vector3d(mesh.vertices[i][0], mesh.vertices[i][1], mesh.vertices[i][2]);
  p.ComputePlanes();
  return p;
}

}  // namespace gem
