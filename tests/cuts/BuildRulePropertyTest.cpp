// Every cut of the registry and the user cut (convex fit and mesh), driven
// through random parameter settings with a fixed seed: plausible changes,
// extremes, zero, negative values, NaN, infinities, 1e300. Whatever a trial
// asks, the cut either refuses it (the setter, or the build keeping the
// stone it had) or builds a stone that passes the build rule; and a stone
// it built saves and loads back into a fresh cut as the same stone.

#include "cuts/Brilliant.h"
#include "cuts/CutRegistry.h"
#include "cuts/UserDiamond.h"
#include "platform/MemoryStream.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/cuts/FacetModelChecks.h"
#include "tests/support/MeshPolyhedron.h"
#include "tests/support/StoredForm.h"
#include "tests/support/UserCutBlockWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace gem {

namespace {

using Rng = std::mt19937_64;

// The ids a cut answers: those a trial writes.
std::vector<int> AnsweredIds(const DIAMOND& cut) {
  std::vector<int> ids;
  for (int id = 1; id <= 130; ++id) {
    double v = 0.0;
    if (cut.GetParameter(id, &v)) ids.push_back(id);
  }
  return ids;
}

// A value for a parameter now at current: half the time a plausible
// change, else one of the values no stone has.
double TrialValue(double current, Rng& rng) {
  std::normal_distribution<double> normal(0.0, 1.0);
  const double scale = std::isfinite(current) && current != 0.0 ? current : 1.0;
  switch (std::uniform_int_distribution<int>(0, 19)(rng)) {
    case 0: return 0.0;
    case 1: return -scale;
    case 2: return std::numeric_limits<double>::quiet_NaN();
    case 3: return std::numeric_limits<double>::infinity();
    case 4: return -std::numeric_limits<double>::infinity();
    case 5: return 1e300;
    case 6: return -1e300;
    case 7: return 5e-324;
    case 8: return scale * 1e6;
    case 9: return scale * 1e-6;
    case 10:
    case 11: return scale * std::exp(0.5 * normal(rng));
    default: return scale * (1.0 + 0.03 * normal(rng));
  }
}

double StoneSize(const POLYHEDRON& p) {
  Vector3d lo = p.vertices[0], hi = lo;
  for (int v = 1; v < p.vertexCount; ++v)
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], p.vertices[v][i]);
      hi[i] = std::max(hi[i], p.vertices[v][i]);
    }
  return std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z});
}

// Every vertex on or below every facet plane, within the rule's fold
// tolerance. A sliver facet (a girdle of almost no thickness) is left out:
// its plane is fixed by corners a hair apart, and a vertex across the stone
// can lie that hair's angle above it; the rule judges such a facet at its
// own edges.
bool ConvexBeyondSlivers(const POLYHEDRON& p, double size) {
  for (int f = 0; f < p.facetCount; ++f) {
    if (FacetAreaVector(p.facets[f].loop, p.vertices).Length() < 1e-6 * size * size) continue;
    for (int v = 0; v < p.vertexCount; ++v)
      if (p.facets[f].plane.Value(p.vertices[v]) > kFoldTolerance * size) return false;
  }
  return true;
}

struct Tally {
  int refusedBySetter = 0, refusedBuilds = 0, built = 0;
};

// One trial on cut: a few writes, the rebuild, the checks. fresh() makes a
// cut of the same kind to load the saved stone into; folds says whether
// the stone may be concave (checked then by the rule alone).
void RunTrial(DIAMOND& cut, const std::vector<int>& ids, bool mayFold, const std::function<DIAMOND*()>& fresh,
              Rng& rng, Tally* tally) {
  const std::vector<Vector3d> before(cut.vertices, cut.vertices + cut.vertexCount);
  const int writes = std::uniform_int_distribution<int>(1, 2)(rng);
  for (int w = 0; w < writes; ++w) {
    const int id = ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(rng)];
    double current = 0.0;
    cut.GetParameter(id, &current);
    double value = TrialValue(current, rng);
    const bool finite = std::isfinite(value);
    SCOPED_TRACE(::testing::Message() << "id " << id << " = " << value);
    const bool taken = cut.SetParameter(id, &value);
    if (!finite) {
      EXPECT_FALSE(taken);
    }
    if (!taken) ++tally->refusedBySetter;
  }
  cut.Recalculate();

  // Whatever happened, the stone the cut holds passes the rule.
  ASSERT_EQ(cut.CheckBuiltStone(), StoneFault::kSound);
  if (!cut.LastBuildSucceeded()) {
    ++tally->refusedBuilds;
    ASSERT_EQ(cut.vertexCount, static_cast<int>(before.size()));
    for (int i = 0; i < cut.vertexCount; ++i) ASSERT_EQ(cut.vertices[i], before[i]) << i;
    return;
  }
  ++tally->built;
  if (cut.facetCount == 0) return;
  // The rule's verdict against plain global checks.
  const double size = StoneSize(cut);
  EXPECT_LE(facet_checks::LargestPlaneDistance(cut), kFlatTolerance * size);
  if (!mayFold) {
    EXPECT_TRUE(ConvexBeyondSlivers(cut, size));
  }

  // What it saves loads back as the same stone.
  const std::vector<std::uint8_t> bytes = SavedForm(cut);
  std::unique_ptr<DIAMOND> back(fresh());
  MemoryStream in(bytes);
  LoadForm(*back, &in);
  ASSERT_GE(back->GetLoadStatus(), 0);
  back->Recalculate();
  ASSERT_TRUE(back->LastBuildSucceeded());
  ASSERT_EQ(back->vertexCount, cut.vertexCount);
  ASSERT_EQ(back->facetCount, cut.facetCount);
  for (int i = 0; i < cut.vertexCount; ++i) ASSERT_EQ(back->vertices[i], cut.vertices[i]) << i;
}

constexpr int kTrialsPerCut = 400;
constexpr int kTrialsPerRestart = 8;

TEST(BuildRuleProperty, EveryRegistryCutRefusesOrBuildsASoundStone) {
  CutRegistry registry;
  registry.RegisterCutTypes();
  Rng rng(20240614);
  for (int e = 0; e < registry.Count(); ++e) {
    const CutEntry& entry = registry.Entry(e);
    std::unique_ptr<DIAMOND> probe(registry.CreateCut(e));
    if (!probe || probe->facetCount == 0) continue;  // no stone of its own (the fixed cut, the user cut)
    SCOPED_TRACE(entry.listName);
    const std::vector<int> ids = AnsweredIds(*probe);
    ASSERT_FALSE(ids.empty());
    const bool mayFold = entry.typeId == 267;  // the heart's cleft
    Tally tally;
    std::unique_ptr<DIAMOND> cut;
    for (int t = 0; t < kTrialsPerCut; ++t) {
      if (t % kTrialsPerRestart == 0) cut.reset(registry.CreateCut(e));
      SCOPED_TRACE(::testing::Message() << "trial " << t);
      RunTrial(
          *cut, ids, mayFold, [&] { return registry.CreateCut(e); }, rng, &tally);
      if (HasFatalFailure()) return;
    }
    // The trials reach both sides of the rule.
    EXPECT_GT(tally.built, kTrialsPerCut / 10);
    if (entry.typeId != BRILLIANT_DEMO::kTypeId) {
      EXPECT_GT(tally.refusedBuilds + tally.refusedBySetter, 0);
    }
  }
}

// The user cut's models: convex fits of a brilliant and of a small square
// stone, the meshes of an L-shaped prism and of the brilliant.
struct UserModelCase {
  const char* name;
  std::function<POLYHEDRON()> polyhedron;
  bool convex;
};

POLYHEDRON BrilliantStone() {
  BRILLIANT b(BRILLIANT::kDefaultBlock);
  b.Recalculate();
  return static_cast<const POLYHEDRON&>(b);
}

TEST(BuildRuleProperty, UserCutsRefuseOrBuildASoundStone) {
  const UserModelCase models[] = {
      {"convex fit of a brilliant", BrilliantStone, true},
      {"convex fit of a square stone", [] { return MeshToPolyhedron(ucw::SquareStoneMesh()); }, true},
      {"mesh of an L-shaped prism", [] { return MeshToPolyhedron(ucw::LPrismMesh()); }, false},
      {"mesh of a brilliant", BrilliantStone, false},
  };
  Rng rng(614);
  for (const UserModelCase& m : models) {
    SCOPED_TRACE(m.name);
    const POLYHEDRON p = m.polyhedron();
    USERDIAMOND prototype;
    ASSERT_TRUE(prototype.SetPolyhedron(&p, m.convex));
    // The ids the user cut gives a meaning, the diameter and the shared
    // millimetre ids.
    const std::vector<int> ids = {1, 2, 5, 6, 19, 37, 38, 39, 52, 53, 75, 76, 77, 78};
    Tally tally;
    std::unique_ptr<DIAMOND> cut;
    for (int t = 0; t < kTrialsPerCut / 2; ++t) {
      if (t % kTrialsPerRestart == 0) cut = prototype.MakeClone();
      SCOPED_TRACE(::testing::Message() << "trial " << t);
      auto& user = static_cast<USERDIAMOND&>(*cut);
      if (m.convex && t % 3 == 0) {
        // A facet's own offsets, which every setter takes only as numbers.
        const int facets = static_cast<int>(user.Offsets().distance.size());
        const int facet = std::uniform_int_distribution<int>(0, facets - 1)(rng);
        const double d = TrialValue(0.01, rng), i = TrialValue(0.05, rng), a = TrialValue(0.05, rng);
        EXPECT_EQ(user.SetFacetOffsets(facet, d, i, a), std::isfinite(d) && std::isfinite(i) && std::isfinite(a));
      }
      RunTrial(
          *cut, ids, !m.convex, [] { return new USERDIAMOND(); }, rng, &tally);
      if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.built, kTrialsPerCut / 20);
    EXPECT_GT(tally.refusedBuilds + tally.refusedBySetter, 0);
  }
}

}  // namespace

}  // namespace gem
