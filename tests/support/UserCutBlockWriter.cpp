/*
 * Builds stored user cuts in memory, in five layouts that share one envelope: tag, size word,
 * block, diameter and a closing APD1 record. CUT3 to CUT5 serialise UserCutFields through
 * ModelLayout, while CUT1 and CUT2 wrap the POL1 form of a Mesh, whose edge table is derived from
 * its facet loops. Counts can be overridden separately from the data they precede, so a block can
 * announce more or fewer elements than it holds. The rest supplies small closed meshes and
 * reverses facet loops, to feed either family of layouts.
 */
#include "tests/support/UserCutBlockWriter.h"

#include "platform/MemoryStream.h"

#include <algorithm>
#include <map>

namespace gem {

namespace ucw {
namespace {

// A negative override means the real size. Zero or more replaces only the written number: with
// override 5 and three elements, the word says 5 and three elements still follow.
std::uint32_t CountOf(std::int64_t override, std::size_t actual) {
  return static_cast<std::uint32_t>(override >= 0 ? override : static_cast<std::int64_t>(actual));
}

void U32List(MemoryStream& s, const std::vector<std::uint32_t>& list, std::int64_t count = -1) {
  WriteU32(&s, CountOf(count, list.size()));
  for (std::uint32_t v : list) WriteU32(&s, v);
}

void F64List(MemoryStream& s, const std::vector<double>& list, std::int64_t count = -1) {
  WriteU32(&s, CountOf(count, list.size()));
  for (double v : list) WriteF64(&s, v);
}

void Apd1(MemoryStream& s) {
  WriteU32(&s, FourCC("APD1"));
  WriteU32(&s, 0);
}

// The model fields from the points through the zone sets (fields 6 to 9).
void Geometry(MemoryStream& s, const UserCutFields& f) {
  WriteU32(&s, CountOf(f.counts.points, f.points.size()));
  for (const Point& p : f.points)
    for (double c : p) WriteF64(&s, c);
  WriteU32(&s, CountOf(f.counts.loops, f.loops.size()));
  // Only the first loop can carry a false count; the later ones announce their real length.
  for (std::size_t i = 0; i < f.loops.size(); ++i) U32List(s, f.loops[i], i == 0 ? f.counts.firstLoop : -1);
  U32List(s, f.crownFacets);
  U32List(s, f.pavilionFacets);
  U32List(s, f.girdleFacets);
  U32List(s, f.crownVertices, f.counts.crownVertices);
  U32List(s, f.pavilionVertices);
  U32List(s, f.girdleVertices);
}

void NamesAndSettings(MemoryStream& s, const UserCutFields& f) {
  U32List(s, f.zoneCodes);
  WriteU32(&s, CountOf(f.counts.names, f.names.size()));
  for (std::size_t i = 0; i < f.names.size(); ++i) {
    // The length word is the only delimiter, since no terminator is written. Overriding it for the
    // first name shifts where a reader expects the next one.
    WriteU32(&s, CountOf(i == 0 ? f.counts.firstNameLength : -1, f.names[i].size()));
    s.Write(f.names[i].data(), static_cast<int>(f.names[i].size()));
  }
  WriteF64(&s, f.naming.v0);
  WriteU32(&s, f.naming.v1);
  WriteU8(&s, f.naming.v2);
  WriteF64(&s, f.naming.v3);
  WriteU32(&s, f.naming.v4);
  WriteU8(&s, f.naming.v5);
  WriteF64(&s, f.naming.v6);
}

// Tag, size word, block, diameter, "APD1".
Bytes Frame(const char (&tag)[5], const MemoryStream& block, double diameter) {
  // The block must be complete before this call because its size is written ahead of it. That size
  // leaves out the diameter and the APD1 record.
  MemoryStream out;
  WriteU32(&out, FourCC(tag));
  WriteU32(&out, static_cast<std::uint32_t>(block.Bytes().size()));
  out.Write(block.Bytes().data(), static_cast<int>(block.Bytes().size()));
  WriteF64(&out, diameter);
  Apd1(out);
  return out.Bytes();
}

// The layouts grow by extension: 3 takes the first 3 parameters and 6 values, 4 takes 7 and 10 and
// adds the names and settings, and 5 appends three lists of doubles.
Bytes ModelLayout(const char (&tag)[5], const UserCutFields& f, int layout) {
  MemoryStream block;
  const int params = layout >= 4 ? 7 : 3;
  for (int i = 0; i < params; ++i) WriteF64(&block, f.parameters[i]);
  WriteU8(&block, f.convexFit);
  const int values = layout >= 4 ? 10 : 6;
  for (int i = 0; i < values; ++i) WriteF64(&block, f.values[i]);
  Geometry(block, f);
  if (layout >= 4) NamesAndSettings(block, f);
  if (layout >= 5) {
    F64List(block, f.distance, f.counts.distance);
    F64List(block, f.inclination);
    F64List(block, f.azimuth);
  }
  return Frame(tag, block, f.diameter);
}

Bytes PolyhedronLayout(const char (&tag)[5], const Mesh& m, double diameter, int padding) {
  MemoryStream out;
  const Bytes pol = Pol1(m);
  WriteU32(&out, FourCC(tag));
  // The size word includes the padding, so a reader that skips by it lands on the diameter even
  // though the POL1 data ends earlier.
  WriteU32(&out, static_cast<std::uint32_t>(pol.size() + padding));
  out.Write(pol.data(), static_cast<int>(pol.size()));
  for (int i = 0; i < padding; ++i) WriteU8(&out, 0xA5);
  WriteF64(&out, diameter);
  Apd1(out);
  return out.Bytes();
}

}  // namespace

Bytes Cut5(const UserCutFields& f) { return ModelLayout("CUT5", f, 5); }
Bytes Cut4(const UserCutFields& f) { return ModelLayout("CUT4", f, 4); }
Bytes Cut3(const UserCutFields& f) { return ModelLayout("CUT3", f, 3); }

Bytes Pol1(const Mesh& m) {
  struct Edge {
    std::uint16_t v1, v2, f1, f2;
  };
  std::vector<Edge> edges;
  // Keyed by the smaller vertex first, so that the two facets sharing an edge find the same entry
  // though they run along it in opposite directions. The value is an index, which stays valid when
  // the edge vector grows.
  std::map<std::pair<int, int>, std::size_t> seen;
  for (std::size_t f = 0; f < m.loops.size(); ++f) {
    const auto& loop = m.loops[f];
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
      const std::pair<int, int> key{std::min(loop[i], loop[i + 1]), std::max(loop[i], loop[i + 1])};
      const auto it = seen.find(key);
      if (it != seen.end()) {
        edges[it->second].f2 = static_cast<std::uint16_t>(f);
      } else {
        seen[key] = edges.size();
        // Both facets start as the current one, and the second facet to use the edge replaces f2.
        // In the box, facet 0 enters edge 0-1 and facet 1, running 1-0, completes it. An edge used
        // by one facet alone keeps the same number twice.
        edges.push_back({loop[i], loop[i + 1], static_cast<std::uint16_t>(f), static_cast<std::uint16_t>(f)});
      }
    }
  }
  MemoryStream s;
  WriteU16(&s, static_cast<std::uint16_t>(m.vertices.size()));
  WriteU16(&s, static_cast<std::uint16_t>(edges.size()));
  WriteU16(&s, static_cast<std::uint16_t>(m.loops.size()));
  for (const Point& p : m.vertices)
    for (double c : p) WriteF64(&s, c);
  for (const Edge& e : edges) {
    WriteU16(&s, e.v1);
    WriteU16(&s, e.v2);
    WriteU16(&s, e.f1);
    WriteU16(&s, e.f2);
  }
  // One zero word stands before the first loop, not before each; a mesh without loops has none.
  if (!m.loops.empty()) WriteU32(&s, 0);
  for (const auto& loop : m.loops) {
    // The count includes the closing corner but the corner itself is left out: the box loop 0, 1,
    // 3, 2, 0 is written as 5 followed by four indices.
    WriteU16(&s, static_cast<std::uint16_t>(loop.size()));
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) WriteU16(&s, loop[i]);
  }
  WriteU32(&s, FourCC("POL1"));
  return s.Bytes();
}

Bytes Cut2(const Mesh& m, double storedDiameter) { return PolyhedronLayout("CUT2", m, storedDiameter, 32); }
Bytes Cut1(const Mesh& m, double storedDiameter) { return PolyhedronLayout("CUT1", m, storedDiameter, 0); }

Mesh BoxMesh(double hx, double hy, double hz) {
  Mesh m;
  // Vertex k: x from bit 2, y from bit 1, z from bit 0.
  for (int k = 0; k < 8; ++k) m.vertices.push_back({k & 4 ? hx : -hx, k & 2 ? hy : -hy, k & 1 ? hz : -hz});
  // Each loop runs counter-clockwise seen from outside. The order of the facets matters as well:
  // the BoxFacet enum of the optics fixtures numbers them -x, -y, -z, +x, +y, +z.
  m.loops = {{0, 1, 3, 2, 0}, {1, 0, 4, 5, 1}, {4, 0, 2, 6, 4}, {6, 7, 5, 4, 6}, {2, 3, 7, 6, 2}, {3, 1, 5, 7, 3}};
  return m;
}

// A prism that is not convex: the outline turns inwards at (1, 1). Vertices 0 to 5 are the bottom
// ring and 6 to 11 the top, so adding 6 moves a corner straight up.
Mesh LPrismMesh() {
  const double outline[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  Mesh m;
  for (double z : {-0.5, 0.5})
    for (const auto& p : outline) m.vertices.push_back({p[0], p[1], z});
  m.loops.push_back({5, 4, 3, 2, 1, 0, 5});    // bottom, facing -z
  m.loops.push_back({6, 7, 8, 9, 10, 11, 6});  // top
  for (std::uint16_t i = 0; i < 6; ++i) {
    const std::uint16_t j = (i + 1) % 6;
    m.loops.push_back({i, j, static_cast<std::uint16_t>(j + 6), static_cast<std::uint16_t>(i + 6), i});
  }
  return m;
}

// Four square rings stacked along z, with ring r at vertices 4r to 4r + 3. The culet is a small
// square of half-width 0.1 rather than a point, so all 14 facets have four corners.
Mesh SquareStoneMesh() {
  const double half[4] = {0.5, 1.0, 1.0, 0.1};
  const double z[4] = {-0.5, -0.1, 0.1, 0.9};
  const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
  Mesh m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.vertices.push_back({sx[c] * half[r], sy[c] * half[r], z[r]});
  m.loops = {{3, 2, 1, 0, 3}, {12, 13, 14, 15, 12}};  // table (-z), culet (+z)
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      // The modulo closes the ring: r = 1, c = 3 gives a = 7 and b = 4, hence the loop 7, 4, 8,
      // 11, 7.
      const std::uint16_t a = 4 * r + c, b = 4 * r + (c + 1) % 4;
      m.loops.push_back({a, b, static_cast<std::uint16_t>(b + 4), static_cast<std::uint16_t>(a + 4), a});
    }
  return m;
}

// Replaces the points and loops alone; facet lists, vertex lists and count overrides in f stay as
// they were.
void SetBoxModel(UserCutFields* f, double hx, double hy, double hz) {
  const Mesh m = BoxMesh(hx, hy, hz);
  f->points = m.vertices;
  f->loops.clear();
  for (const auto& loop : m.loops) f->loops.emplace_back(loop.begin(), loop.end());
}

namespace {

// An empty list turns every loop. Otherwise an index beyond the last loop has no effect, and a
// repeated one still turns its loop once. Loop 0, 1, 3, 2, 0 becomes 0, 2, 3, 1, 0.
template <class Loops>
void TurnListed(Loops& loops, const std::vector<std::size_t>& which) {
  for (std::size_t i = 0; i < loops.size(); ++i)
    if (which.empty() || std::find(which.begin(), which.end(), i) != which.end())
      std::reverse(loops[i].begin(), loops[i].end());  // closed: the first corner stays first and last
}

}  // namespace

Mesh WithLoopsTurned(Mesh m, const std::vector<std::size_t>& which) {
  TurnListed(m.loops, which);
  return m;
}

void TurnLoops(UserCutFields* f, const std::vector<std::size_t>& which) { TurnListed(f->loops, which); }

}  // namespace ucw

}  // namespace gem
