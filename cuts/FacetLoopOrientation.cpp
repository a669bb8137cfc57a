#include "cuts/FacetLoopOrientation.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace gem {

namespace {

bool LoopIsClosedInRange(const FacetLoop& loop, std::size_t pointCount) {
  if (loop.size() < 4 || loop.front() != loop.back()) return false;
  return std::all_of(loop.begin(), loop.end(),
                     [&](int v) { return v >= 0 && static_cast<std::size_t>(v) < pointCount; });
}

// One facet's run along an edge, filed under the edge's smaller vertex:
// the larger vertex, the facet, and whether the run goes from the smaller
// to the larger.
struct EdgeRun {
  int larger;
  int facet;
  bool forward;
};

// The two facets of an edge, and whether they run it the same way (then
// one of them must be turned).
struct FacetPair {
  int first, second;
  bool sameWay;
};

// Every edge of the loops with its two facets, in the order of the edges'
// (smaller, larger) vertices; false when a loop is unsound or an edge is
// not on exactly two facets. The runs are filed by their smaller vertex (a
// counting sort over the points), so only each vertex's few runs are sorted.
bool PairFacetsAcrossEdges(const std::vector<FacetLoop>& loops, std::size_t pointCount,
                           std::vector<FacetPair>& pairs) {
  std::vector<std::size_t> start(pointCount + 1, 0);
  for (const FacetLoop& loop : loops) {
    if (!LoopIsClosedInRange(loop, pointCount)) return false;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) ++start[std::min(loop[i], loop[i + 1]) + 1];
  }
  for (std::size_t v = 0; v < pointCount; ++v) start[v + 1] += start[v];
  std::vector<EdgeRun> runs(start.back());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t f = 0; f < loops.size(); ++f) {
    const FacetLoop& loop = loops[f];
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
      const int a = loop[i], b = loop[i + 1];
      runs[next[std::min(a, b)]++] = {std::max(a, b), static_cast<int>(f), a < b};
    }
  }
  pairs.clear();
  pairs.reserve(runs.size() / 2);
  for (std::size_t v = 0; v < pointCount; ++v) {
    const auto first = runs.begin() + static_cast<std::ptrdiff_t>(start[v]);
    const auto last = runs.begin() + static_cast<std::ptrdiff_t>(start[v + 1]);
    std::sort(first, last, [](const EdgeRun& x, const EdgeRun& y) {
      return x.larger != y.larger ? x.larger < y.larger : x.facet < y.facet;
    });
    for (auto run = first; run != last; run += 2) {
      const auto partner = run + 1;
      if (partner == last || partner->larger != run->larger) return false;
      if (partner + 1 != last && (partner + 1)->larger == run->larger) return false;
      pairs.push_back({run->facet, partner->facet, run->forward == partner->forward});
    }
  }
  return true;
}

// For each facet its neighbours across its edges, held back to back: those
// of facet f from start[f] to start[f + 1].
struct Neighbour {
  int facet;
  bool sameWay;
};
struct Neighbours {
  std::vector<std::size_t> start;
  std::vector<Neighbour> list;
};

Neighbours NeighboursOf(const std::vector<FacetPair>& pairs, std::size_t facets) {
  Neighbours n;
  n.start.assign(facets + 1, 0);
  for (const FacetPair& p : pairs) {
    ++n.start[p.first + 1];
    ++n.start[p.second + 1];
  }
  for (std::size_t f = 0; f < facets; ++f) n.start[f + 1] += n.start[f];
  n.list.resize(n.start.back());
  std::vector<std::size_t> next(n.start.begin(), n.start.end() - 1);
  for (const FacetPair& p : pairs) {
    n.list[next[p.first]++] = {p.second, p.sameWay};
    n.list[next[p.second]++] = {p.first, p.sameWay};
  }
  return n;
}

// Six times the signed volume the loop's fan of triangles adds, about the
// origin.
double SixTimesVolumeOf(const std::vector<Vector3d>& points, const FacetLoop& loop) {
  double sum = 0.0;
  const Vector3d& first = points[loop[0]];
  for (std::size_t i = 1; i + 2 < loop.size(); ++i) sum += Dot(first, Cross(points[loop[i]], points[loop[i + 1]]));
  return sum;
}

// The facets of the piece that holds `start`, each marked turned or not so
// that the piece's loops agree; false for a piece that cannot agree.
bool AgreeWithNeighbours(int start, const Neighbours& neighbours, std::vector<int>& turned,
                         std::vector<int>& piece) {
  turned[start] = 0;
  piece.assign(1, start);
  for (std::size_t next = 0; next < piece.size(); ++next) {
    const int f = piece[next];
    for (std::size_t k = neighbours.start[f]; k < neighbours.start[f + 1]; ++k) {
      const Neighbour& n = neighbours.list[k];
      const int wanted = turned[f] ^ (n.sameWay ? 1 : 0);
      if (turned[n.facet] < 0) {
        turned[n.facet] = wanted;
        piece.push_back(n.facet);
      } else if (turned[n.facet] != wanted) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool OrientClosedSurface(const std::vector<Vector3d>& points, std::vector<FacetLoop>& loops) {
  std::vector<FacetPair> pairs;
  if (!PairFacetsAcrossEdges(loops, points.size(), pairs)) return false;
  const Neighbours neighbours = NeighboursOf(pairs, loops.size());

  constexpr int kUndecided = -1;
  std::vector<int> turned(loops.size(), kUndecided);
  std::vector<int> piece;
  for (std::size_t f = 0; f < loops.size(); ++f) {
    if (turned[f] != kUndecided) continue;
    if (!AgreeWithNeighbours(static_cast<int>(f), neighbours, turned, piece)) return false;
    // Agreeing, the piece's loops bound a signed volume; a negative one
    // means they all run inward.
    double volume = 0.0;
    for (int g : piece) volume += (turned[g] ? -1.0 : 1.0) * SixTimesVolumeOf(points, loops[g]);
    if (volume < 0.0)
      for (int g : piece) turned[g] ^= 1;
  }
  for (std::size_t f = 0; f < loops.size(); ++f)
    if (turned[f]) std::reverse(loops[f].begin(), loops[f].end());
  return true;
}

bool OrientPolyhedronLoops(POLYHEDRON& p) {
  const std::vector<Vector3d> points(p.vertices, p.vertices + p.vertexCount);
  std::vector<FacetLoop> loops;
  for (int f = 0; f < p.facetCount; ++f) {
    const std::uint16_t* loop = p.facets[f].loop;
    if (!loop) return false;
    loops.emplace_back(loop, loop + FacetLoopLength(loop));
  }
  const std::vector<FacetLoop> stored = loops;
  if (!OrientClosedSurface(points, loops)) return false;
  if (loops == stored) return true;
  for (int f = 0; f < p.facetCount; ++f) {
    const FacetLoop& loop = loops[static_cast<std::size_t>(f)];
    if (loop != stored[static_cast<std::size_t>(f)])
      p.SetFacetLoop(f, std::vector<std::uint16_t>(loop.begin(), loop.end()));
  }
  p.ComputePlanes();
  p.BuildEdges();
  return true;
}

}  // namespace gem
