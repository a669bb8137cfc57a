// The facet model block ("POL1" and the older layout). A block read whole
// writes back as a block that reads the same; and a document that holds
// only such a polyhedron makes a user cut of it (as a mesh, and as a convex
// fit when it is closed and convex), which must then build a sound stone
// that loads back.

#include "cuts/UserDiamond.h"
#include "tests/fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>

namespace gem {

namespace {

bool SamePolyhedron(const POLYHEDRON& a, const POLYHEDRON& b) {
  if (a.vertexCount != b.vertexCount || a.edgeCount != b.edgeCount || a.facetCount != b.facetCount) return false;
  for (int v = 0; v < a.vertexCount; ++v)
    if (!(a.vertices[v] == b.vertices[v])) return false;
  for (int f = 0; f < a.facetCount; ++f) {
    const int n = FacetLoopLength(a.facets[f].loop);
    if (n != FacetLoopLength(b.facets[f].loop)) return false;
    for (int i = 0; i < n; ++i)
      if (a.facets[f].loop[i] != b.facets[f].loop[i]) return false;
  }
  return true;
}

}  // namespace

}  // namespace gem

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gem;
  POLYHEDRON p;
  MemoryStream in(std::vector<std::uint8_t>(data, data + size));
  const bool read = p.Read(in);
  fuzz::Require(read == !in.Failed(), "a refused block fails the stream");
  if (!read) {
    fuzz::Require(p.vertexCount == 0 && p.facetCount == 0, "a refused block leaves the model empty");
    return 0;
  }
  MemoryStream out;
  p.Write(out);
  POLYHEDRON back;
  MemoryStream again(out.Bytes());
  fuzz::Require(back.Read(again), "a model read writes a block that reads again");
  fuzz::Require(SamePolyhedron(p, back), "the block read again is the same model");

  for (bool convex : {false, USERDIAMOND::IsClosedConvexPolyhedron(&p)}) {
    USERDIAMOND cut;
    if (!cut.SetPolyhedron(&p, convex)) continue;
    fuzz::Require(cut.GetLoadStatus() >= 0, "a model taken is a good stone");
    fuzz::CheckGoodLoad(cut, [] { return new USERDIAMOND(); });
  }
  return 0;
}
