#include "cuts/FacetLoopOrientation.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>

namespace gem {

namespace {

// One facet's run along an edge: forward when it goes from the smaller
// vertex index to the larger.
struct EdgeRun {
  int facet;
  bool forward;
};

using EdgeRuns = std::map<std::pair<int, int>, std::vector<EdgeRun>>;

bool LoopIsClosedInRange(const FacetLoop& loop, std::size_t pointCount) {
  if (loop.size() < 4 || loop.front() != loop.back()) return false;
  return std::all_of(loop.begin(), loop.end(),
                     [&](int v) { return v >= 0 && static_cast<std::size_t>(v) < pointCount; });
}

// Every edge of the loops with the facets that run along it; false when a
// loop is unsound or an edge is not on exactly two facets.
bool CollectEdgeRuns(const std::vector<FacetLoop>& loops, std::size_t pointCount, EdgeRuns& runs) {
  for (std::size_t f = 0; f < loops.size(); ++f) {
    const FacetLoop& loop = loops[f];
    if (!LoopIsClosedInRange(loop, pointCount)) return false;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
      const int a = loop[i], b = loop[i + 1];
      runs[{std::min(a, b), std::max(a, b)}].push_back({static_cast<int>(f), a < b});
    }
  }
  return std::all_of(runs.begin(), runs.end(), [](const auto& edge) { return edge.second.size() == 2; });
}

// For each facet its neighbours across its edges, and whether the two run
// the shared edge the same way (then one of them must be turned).
struct Neighbour {
  int facet;
  bool sameWay;
};

std::vector<std::vector<Neighbour>> NeighboursOf(const EdgeRuns& runs, std::size_t facets) {
  std::vector<std::vector<Neighbour>> neighbours(facets);
  for (const auto& [edge, pair] : runs) {
    const bool sameWay = pair[0].forward == pair[1].forward;
    neighbours[pair[0].facet].push_back({pair[1].facet, sameWay});
    neighbours[pair[1].facet].push_back({pair[0].facet, sameWay});
  }
  return neighbours;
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
bool AgreeWithNeighbours(int start, const std::vector<std::vector<Neighbour>>& neighbours,
                         std::vector<int>& turned, std::vector<int>& piece) {
  turned[start] = 0;
  piece.assign(1, start);
  for (std::size_t next = 0; next < piece.size(); ++next) {
    const int f = piece[next];
    for (const Neighbour& n : neighbours[f]) {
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
  EdgeRuns runs;
  if (!CollectEdgeRuns(loops, points.size(), runs)) return false;
  const std::vector<std::vector<Neighbour>> neighbours = NeighboursOf(runs, loops.size());

  constexpr int kUndecided = -1;
  std::vector<int> turned(loops.size(), kUndecided);
  std::vector<std::vector<int>> pieces;
  for (std::size_t f = 0; f < loops.size(); ++f) {
    if (turned[f] != kUndecided) continue;
    std::vector<int> piece;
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
