// The cost of a user cut with many facets: read from the old layout that
// holds only a polyhedron ("CUT1": convex fit, centring, a trial build and
// the build), read from its own layout ("CUT5": the model and a trial
// build), and rebuilt. The goal is a 16,000-facet cut read and rebuilt in
// well under a second; the cost grows about as n log n in the facets.
//
// The stone: the planes tangent to an ellipsoid (half-axes 3, 3 and 2 mm)
// at n directions spread evenly over the sphere, cut out of a cube
// (tests/support/ManyFacetStones.h).

#include "cuts/UserDiamond.h"
#include "geometry/Body.h"
#include "platform/MemoryStream.h"
#include "tests/support/ManyFacetStones.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace gem {

namespace {

// The work a file can ask for with few bytes per facet: a prism of n sides,
// whose table and base each have n edges that every side plane crosses.
std::unique_ptr<POLYHEDRON> ManySidedPrism(int sides) {
  Body body;
  body.MakeCube(1000.0);
  const double top[4] = {0.0, 0.0, -1.0, -1.0}, bottom[4] = {0.0, 0.0, 1.0, -1.0};
  body.CutByPlane(top, 0);
  body.CutByPlane(bottom, 1);
  for (int i = 0; i < sides; ++i) {
    const double a = 2.0 * std::numbers::pi * i / sides;
    const double plane[4] = {std::cos(a), std::sin(a), 0.0, -3.0};
    body.CutByPlane(plane, static_cast<std::uint32_t>(i + 2));
  }
  std::unique_ptr<POLYHEDRON> stone(BodyToPolyhedron(body));
  stone->ComputePlanes();
  return stone;
}

// "CUT1": tag, block size, the polyhedron, the stored diameter, the
// appraisal part without records.
std::vector<std::uint8_t> OldLayout(const POLYHEDRON& stone) {
  MemoryStream s;
  WriteU32(&s, FourCC("CUT1"));
  WriteU32(&s, static_cast<std::uint32_t>(stone.GetSize()));
  stone.Write(s);
  WriteF64(&s, 6.0);
  WriteU32(&s, FourCC("APD1"));
  WriteU32(&s, 0);
  return s.Bytes();
}

void LoadAndRebuild(const std::vector<std::uint8_t>& bytes, benchmark::State& state) {
  MemoryStream in(bytes);
  USERDIAMOND cut;
  cut.Load(&in);
  cut.Recalculate();
  if (cut.GetLoadStatus() != 0 || !cut.LastBuildSucceeded()) state.SkipWithError("the stone did not load");
  benchmark::DoNotOptimize(cut.Mass());
}

void BM_UserCutReadFromPolyhedronAndRebuilt(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = OldLayout(*EllipsoidStone(static_cast<int>(state.range(0))));
  for (auto _ : state) LoadAndRebuild(bytes, state);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UserCutReadFromPolyhedronAndRebuilt)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_UserCutReadFromModelAndRebuilt(benchmark::State& state) {
  USERDIAMOND cut;
  const std::unique_ptr<POLYHEDRON> stone = EllipsoidStone(static_cast<int>(state.range(0)));
  cut.SetPolyhedron(stone.get(), true);
  MemoryStream out;
  cut.Save(&out);
  for (auto _ : state) LoadAndRebuild(out.Bytes(), state);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UserCutReadFromModelAndRebuilt)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_UserCutRebuilt(benchmark::State& state) {
  USERDIAMOND cut;
  const std::unique_ptr<POLYHEDRON> stone = EllipsoidStone(static_cast<int>(state.range(0)));
  cut.SetPolyhedron(stone.get(), true);
  for (auto _ : state) {
    cut.Recalculate();
    benchmark::DoNotOptimize(cut.Mass());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UserCutRebuilt)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

void BM_ManySidedPrismReadFromPolyhedronAndRebuilt(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = OldLayout(*ManySidedPrism(static_cast<int>(state.range(0))));
  for (auto _ : state) LoadAndRebuild(bytes, state);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ManySidedPrismReadFromPolyhedronAndRebuilt)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

}  // namespace

}  // namespace gem
