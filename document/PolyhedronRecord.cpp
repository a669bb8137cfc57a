// The stored polyhedron of a gem file (record 10008).

#include "document/GemContainerReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gem {
namespace {

constexpr std::int64_t kMaxCount = 0xFFFF;  // the facet model's counts are 16-bit
constexpr std::int64_t kVertexBytes = 3 * 8;
constexpr std::int64_t kIndexBytes = 4;

struct StoredFacets {
  std::vector<Vector3d> vertices;
  std::vector<std::vector<std::uint16_t>> loops;  // closed: the first index repeated
};

bool ReadVertices(STREAM& s, std::int64_t count, std::vector<Vector3d>& vertices) {
  if (count > kMaxCount || !StreamHas(&s, count * kVertexBytes)) return false;
  vertices.resize(static_cast<std::size_t>(count));
  for (Vector3d& v : vertices) {
    v.x = ReadF64(&s);
    v.y = ReadF64(&s);
    v.z = ReadF64(&s);
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  }
  return !s.Failed();
}

bool ReadLoop(STREAM& s, std::int64_t vertexCount, std::vector<std::uint16_t>& loop) {
  const std::int32_t k = ReadI32(&s);
  if (s.Failed() || k < 1 || !StreamHas(&s, std::int64_t{k} * kIndexBytes)) return false;
  loop.resize(static_cast<std::size_t>(k) + 1);
  for (std::int32_t i = 0; i < k; ++i) {
    const auto index = static_cast<std::uint16_t>(ReadU32(&s) & 0xFFFF);
    if (index >= vertexCount) return false;
    loop[static_cast<std::size_t>(i)] = index;
  }
  loop.back() = loop.front();
  return !s.Failed();
}

bool ReadFacets(STREAM& s, std::int64_t vertexCount, std::vector<std::vector<std::uint16_t>>& loops) {
  const std::int32_t count = ReadI32(&s);
  // Each facet holds a count and at least one index.
  if (s.Failed() || count < 0 || count > kMaxCount || !StreamHas(&s, std::int64_t{count} * 2 * kIndexBytes))
    return false;
  loops.resize(static_cast<std::size_t>(count));
  for (auto& loop : loops)
    if (!ReadLoop(s, vertexCount, loop)) return false;
  return true;
}

// The facet model with room for `edgeCapacity` edges; none when its edges
// do not fit that room (or an edge meets a third facet).
std::unique_ptr<POLYHEDRON> Assemble(const StoredFacets& stored, std::int64_t edgeCapacity) {
  const int v = static_cast<int>(stored.vertices.size());
  const int f = static_cast<int>(stored.loops.size());
  auto p =
      std::make_unique<POLYHEDRON>(v, static_cast<int>(std::clamp<std::int64_t>(edgeCapacity, 0, kMaxCount)), f);
  std::copy(stored.vertices.begin(), stored.vertices.end(), p->vertices);
  for (int i = 0; i < f; ++i) p->SetFacetLoop(i, stored.loops[static_cast<std::size_t>(i)]);
  p->ComputePlanes();
  const int built = p->BuildEdges();
  if (built < 0) return nullptr;
  p->edgeCount = static_cast<std::uint16_t>(built);
  return p;
}

}  // namespace

std::unique_ptr<POLYHEDRON> ReadPolyhedronRecord(STREAM& stream) {
  const std::int32_t v = ReadI32(&stream);
  if (stream.Failed() || v < 0) return nullptr;
  if (v == 0) {
    const std::int32_t f = ReadI32(&stream);
    return !stream.Failed() && f == 0 ? std::make_unique<POLYHEDRON>() : nullptr;
  }
  StoredFacets stored;
  if (!ReadVertices(stream, v, stored.vertices) || !ReadFacets(stream, v, stored.loops)) return nullptr;
  // A closed polyhedron without holes has V + F - 2 edges.
  const std::int64_t capacity = std::int64_t{v} + static_cast<std::int64_t>(stored.loops.size()) - 2;
  if (std::unique_ptr<POLYHEDRON> p = Assemble(stored, capacity)) return p;
  return Assemble(stored, 2 * capacity);
}

}  // namespace gem
