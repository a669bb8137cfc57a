#include "geometry/Polyhedron.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "platform/Dcheck.h"

namespace gem {

namespace {

// The fan of triangles from the first vertex: twice the facet's vector area.
Vector3d FanSum(const std::uint16_t* loop, int k, const Vector3d* v) {
  Vector3d sum = ZeroVector3d;
  const Vector3d& p0 = v[loop[0]];
  for (int i = 1; i <= k - 2; ++i) sum += Cross(v[loop[i]] - p0, v[loop[i + 1]] - p0);
  return sum;
}

std::uint16_t* CopyLoop(const std::uint16_t* loop) {
  const int n = FacetLoopLength(loop);
  auto* copy = new std::uint16_t[n];
  std::copy(loop, loop + n, copy);
  return copy;
}

constexpr std::int64_t kVertexBytes = 24;
constexpr std::int64_t kEdgeBytes = 8;
constexpr std::int64_t kOlderFacetBytes = 36;

}  // namespace

Vector3d FacetAreaVector(const std::uint16_t* loop, const Vector3d* vertices) {
  return FanSum(loop, FacetLoopLength(loop) - 1, vertices);
}

int FacetLoopLength(const std::uint16_t* loop) {
  int n = 1;
  while (loop[n] != loop[0]) ++n;
  return n + 1;
}

Plane ComputeFacetPlane(const std::uint16_t* loop, const Vector3d* vertices) {
  const int k = FacetLoopLength(loop) - 1;
  Vector3d centroid = ZeroVector3d;
  for (int i = 0; i < k; ++i) centroid += vertices[loop[i]];
  centroid /= k;
  const Vector3d normal = FanSum(loop, k, vertices).WithLength(1.0);
  return {normal, -Dot(normal, centroid)};
}

// The constructors that allocate start from the empty polyhedron, so that
// one that runs out of memory halfway frees what it had made.
POLYHEDRON::POLYHEDRON(int v, int e, int f) : POLYHEDRON() { Allocate(v, e, f); }

POLYHEDRON::POLYHEDRON(const std::uint16_t* loops, int v, int e, int f) : POLYHEDRON() {
  Allocate(v, e, f);
  CopyLoops(loops);
  const int found = BuildEdges();
  if (found >= 0) edgeCount = static_cast<std::uint16_t>(found);
}

POLYHEDRON::POLYHEDRON(const std::uint16_t* templateLoops) : POLYHEDRON() {
  int f = 0, largest = -1;
  for (const std::uint16_t* p = templateLoops; *p != kTemplateEnd; p += FacetLoopLength(p)) {
    const int n = FacetLoopLength(p);
    for (int i = 0; i < n; ++i) largest = std::max(largest, int(p[i]));
    ++f;
  }
  const int v = largest + 1;
  Allocate(v, std::max(0, v + f - 2), f);
  CopyLoops(templateLoops);
  const int found = BuildEdges();
  if (found >= 0) edgeCount = static_cast<std::uint16_t>(found);
}

POLYHEDRON::POLYHEDRON(const POLYHEDRON& other) : POLYHEDRON() { other.CopyTo(*this); }

POLYHEDRON& POLYHEDRON::operator=(const POLYHEDRON& other) {
  if (&other != this) other.CopyTo(*this);
  return *this;
}

POLYHEDRON::~POLYHEDRON() { Clear(); }

void POLYHEDRON::Allocate(int v, int e, int f) {
  // The counts are 16-bit; an array never holds fewer entries than its count.
  v = std::clamp(v, 0, kMaxCount);
  vertices = v > 0 ? new Vector3d[v] : nullptr;
  vertexCount = static_cast<std::uint16_t>(v);
  AllocateFacetsAndEdges(f, e);
}

void POLYHEDRON::AllocateFacetsAndEdges(int f, int e) {
  e = std::clamp(e, 0, kMaxCount);
  f = std::clamp(f, 0, kMaxCount);
  edges = e > 0 ? new PolyhedronEdge[e] : nullptr;
  facets = f > 0 ? new PolyhedronFacet[f] : nullptr;
  edgeCount = static_cast<std::uint16_t>(e);
  facetCount = static_cast<std::uint16_t>(f);
}

void POLYHEDRON::FreeFacetsAndEdges() {
  for (int i = 0; i < facetCount; ++i) delete[] facets[i].loop;
  delete[] facets;
  delete[] edges;
  facets = nullptr;
  edges = nullptr;
  edgeCount = facetCount = 0;
}

void POLYHEDRON::SetFacetLoop(int f, std::span<const std::uint16_t> closedLoop) {
  GEM_DCHECK_GE(f, 0);
  GEM_DCHECK_LT(f, facetCount);
  GEM_DCHECK(closedLoop.size() >= 2 && closedLoop.front() == closedLoop.back());
  auto* loop = new std::uint16_t[closedLoop.size()];
  std::copy(closedLoop.begin(), closedLoop.end(), loop);
  delete[] facets[f].loop;
  facets[f].loop = loop;
}

void POLYHEDRON::ReplaceFacets(int count, int edgeCapacity) {
  FreeFacetsAndEdges();
  AllocateFacetsAndEdges(count, edgeCapacity);
}

void POLYHEDRON::CopyLoops(const std::uint16_t* loops) {
  for (int i = 0; i < facetCount; ++i) {
    facets[i].loop = CopyLoop(loops);
    loops += FacetLoopLength(loops);
  }
}

void POLYHEDRON::Clear() {
  FreeFacetsAndEdges();
  delete[] vertices;
  vertices = nullptr;
  vertexCount = 0;
}

int POLYHEDRON::FindEdge(int a, int b, int count) const {
  for (int i = 0; i < count; ++i) {
    const PolyhedronEdge& e = edges[i];
    if ((e.v1 == a && e.v2 == b) || (e.v1 == b && e.v2 == a)) return i;
  }
  return -1;
}

int POLYHEDRON::BuildEdges() {
  // The edges found so far by their two vertices (smaller index in the high
  // half): what FindEdge would find among them, without the walk.
  std::unordered_map<std::uint32_t, int> foundAt;
  foundAt.reserve(edgeCount);
  const auto key = [](std::uint16_t a, std::uint16_t b) {
    return a < b ? std::uint32_t(a) << 16 | b : std::uint32_t(b) << 16 | a;
  };
  int count = 0;
  for (int f = 0; f < facetCount; ++f) {
    const std::uint16_t* loop = facets[f].loop;
    const int n = FacetLoopLength(loop);
    for (int i = 0; i + 1 < n; ++i) {
      const auto it = foundAt.find(key(loop[i], loop[i + 1]));
      const int found = it == foundAt.end() ? -1 : it->second;
      if (found >= 0) {
        PolyhedronEdge& e = edges[found];
        if (e.f1 != e.f2) return -1;
        e.f2 = static_cast<std::uint16_t>(f);
      } else {
        if (count == edgeCount) return -1;
        const auto facet = static_cast<std::uint16_t>(f);
        foundAt.emplace(key(loop[i], loop[i + 1]), count);
        edges[count++] = {loop[i], loop[i + 1], facet, facet};
      }
    }
  }
  return count;
}

void POLYHEDRON::ComputePlanes() {
  for (int f = 0; f < facetCount; ++f) facets[f].plane = ComputeFacetPlane(facets[f].loop, vertices);
}

double POLYHEDRON::Volume() const {
  double sum = 0.0;
  for (int f = 0; f < facetCount; ++f) {
    const PolyhedronFacet& facet = facets[f];
    const Vector3d area = FanSum(facet.loop, FacetLoopLength(facet.loop) - 1, vertices);
    // A facet without area (a girdle of thickness 0, a collapsed culet)
    // encloses nothing; its plane is non-finite and would turn the whole
    // volume into NaN.
    if (area == ZeroVector3d) continue;
    sum += -(Dot(area, facet.plane.normal) * facet.plane.offset);
  }
  return sum / 6;
}

void POLYHEDRON::CopyTo(POLYHEDRON& target) const {
  if (&target == this) return;
  // Made aside and then exchanged, so that a copy that runs out of memory
  // frees what it made and leaves the target as it was.
  POLYHEDRON copy(vertexCount, edgeCount, facetCount);
  std::copy(vertices, vertices + vertexCount, copy.vertices);
  std::copy(edges, edges + edgeCount, copy.edges);
  for (int f = 0; f < facetCount; ++f) {
    copy.facets[f].plane = facets[f].plane;
    copy.facets[f].loop = CopyLoop(facets[f].loop);
  }
  target.SwapArrays(copy);
}

void POLYHEDRON::SwapArrays(POLYHEDRON& other) noexcept {
  std::swap(vertices, other.vertices);
  std::swap(edges, other.edges);
  std::swap(facets, other.facets);
  std::swap(vertexCount, other.vertexCount);
  std::swap(edgeCount, other.edgeCount);
  std::swap(facetCount, other.facetCount);
}

int POLYHEDRON::GetSize() const {
  int loopEntries = 0;
  for (int f = 0; f < facetCount; ++f) loopEntries += FacetLoopLength(facets[f].loop);
  return 6 + 24 * vertexCount + 8 * edgeCount + (facetCount > 0 ? 4 : 0) + 2 * loopEntries + 4;
}

void POLYHEDRON::Write(STREAM& s) const {
  WriteU16(&s, vertexCount);
  WriteU16(&s, edgeCount);
  WriteU16(&s, facetCount);
  for (int i = 0; i < vertexCount; ++i) {
    WriteF64(&s, vertices[i].x);
    WriteF64(&s, vertices[i].y);
    WriteF64(&s, vertices[i].z);
  }
  for (int i = 0; i < edgeCount; ++i) {
    WriteU16(&s, edges[i].v1);
    WriteU16(&s, edges[i].v2);
    WriteU16(&s, edges[i].f1);
    WriteU16(&s, edges[i].f2);
  }
  if (facetCount > 0) WriteU32(&s, 0);
  for (int f = 0; f < facetCount; ++f) {
    const std::uint16_t* loop = facets[f].loop;
    const int n = FacetLoopLength(loop);
    WriteU16(&s, static_cast<std::uint16_t>(n));
    for (int i = 0; i + 1 < n; ++i) WriteU16(&s, loop[i]);
  }
  WriteU32(&s, kTag);
}

bool POLYHEDRON::Read(STREAM& s) {
  Clear();
  if (ReadBody(s) && !s.Failed()) return true;
  s.SetFailed();
  Clear();
  return false;
}

bool POLYHEDRON::ReadBody(STREAM& s) {
  const int v = ReadU16(&s), e = ReadU16(&s), f = ReadU16(&s);
  // The least the block can take: vertices, edges, and then either the tag
  // alone or the layout word, per facet a loop length and at least one index
  // (4 bytes), and the tag. The older layout takes more than that, so no
  // array is allocated beyond a small multiple of the bytes that remain.
  const std::int64_t least = kVertexBytes * v + kEdgeBytes * e + (f > 0 ? 8 + 4 * std::int64_t(f) : 4);
  if (!StreamHas(&s, least)) return false;
  Allocate(v, e, f);
  for (int i = 0; i < v; ++i) {
    vertices[i].x = ReadF64(&s);
    vertices[i].y = ReadF64(&s);
    vertices[i].z = ReadF64(&s);
  }
  for (int i = 0; i < e; ++i) {
    edges[i].v1 = ReadU16(&s);
    edges[i].v2 = ReadU16(&s);
    edges[i].f1 = ReadU16(&s);
    edges[i].f2 = ReadU16(&s);
  }
  // A non-zero word after the edges starts the older layout's facet records.
  const bool older = f > 0 && ReadU32(&s) != 0;
  if (!(older ? ReadOlderFacets(s) : ReadCurrentFacets(s))) return false;
  if (s.Failed() || !IndicesInRange() || !VerticesFinite()) return false;
  // The older layout keeps its stored planes; the current one stores none.
  if (!older) ComputePlanes();
  return true;
}

bool POLYHEDRON::ReadOlderFacets(STREAM& s) {
  // Each 36-byte record is an ignored word (a pointer once) and a plane; the
  // first record's word was the one that told the layout apart.
  if (!StreamHas(&s, (kOlderFacetBytes - 4) + kOlderFacetBytes * (facetCount - 1))) return false;
  for (int i = 0; i < facetCount; ++i) {
    if (i > 0) ReadU32(&s);
    Plane& p = facets[i].plane;
    p.normal.x = ReadF64(&s);
    p.normal.y = ReadF64(&s);
    p.normal.z = ReadF64(&s);
    p.offset = ReadF64(&s);
  }
  for (int i = 0; i < facetCount; ++i) {
    const std::uint32_t n = ReadU32(&s);
    if (n < 2 || !StreamHas(&s, 2 * std::int64_t(n))) return false;
    auto* loop = new std::uint16_t[n];
    facets[i].loop = loop;
    for (std::uint32_t j = 0; j < n; ++j) loop[j] = ReadU16(&s);
    // Without its closing repeat the loop would have no end.
    if (loop[n - 1] != loop[0]) return false;
  }
  return true;
}

// Loops as a u16 length and all but the closing repeat; then the tag, whose
// value is not checked. With no facets only the tag follows the edges.
bool POLYHEDRON::ReadCurrentFacets(STREAM& s) {
  for (int i = 0; i < facetCount; ++i) {
    const int n = ReadU16(&s);
    if (n < 2 || !StreamHas(&s, 2 * std::int64_t(n - 1))) return false;
    auto* loop = new std::uint16_t[n];
    facets[i].loop = loop;
    for (int j = 0; j + 1 < n; ++j) loop[j] = ReadU16(&s);
    loop[n - 1] = loop[0];
  }
  ReadU32(&s);
  return !s.Failed();
}

bool POLYHEDRON::IndicesInRange() const {
  for (int i = 0; i < edgeCount; ++i) {
    const PolyhedronEdge& e = edges[i];
    if (e.v1 >= vertexCount || e.v2 >= vertexCount || e.f1 >= facetCount || e.f2 >= facetCount) return false;
  }
  for (int f = 0; f < facetCount; ++f) {
    const std::uint16_t* loop = facets[f].loop;
    const int n = FacetLoopLength(loop);
    for (int i = 0; i < n; ++i)
      if (loop[i] >= vertexCount) return false;
  }
  return true;
}

// Coordinates come from the file; an infinity or NaN there would reach every
// plane, width and volume of the stone.
bool POLYHEDRON::VerticesFinite() const {
  for (int i = 0; i < vertexCount; ++i)
    if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y) || !std::isfinite(vertices[i].z))
      return false;
  return true;
}

}  // namespace gem
