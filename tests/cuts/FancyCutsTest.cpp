// What the four brilliant-style fancy cuts share: a closed, planar stone of
// the right counts at the defaults, heights that the built model really has,
// parameter sweeps that never break the stone, and stored forms that survive
// a round trip and fail cleanly when cut short.

#include "CutParameterAccess.h"
#include "CutTestSupport.h"
#include "FacetModelChecks.h"
#include "cuts/CutRegistry.h"
#include "cuts/Flanders.h"
#include "cuts/Happy8.h"
#include "cuts/Heart.h"
#include "cuts/Radiant.h"
#include "platform/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

namespace gem {

namespace {

using cut_parameters::Get;

constexpr double kDeg = 3.141592653589793 / 180.0;

struct FancyCut {
  const char* name;
  std::function<DIAMOND*()> build;   // the building constructor, defaults
  std::function<DIAMOND*()> holder;  // the default constructor (no topology)
  int typeId;
  ClassId classId;  // the stored bytes
  int vertices, edges, facets;
  std::uint32_t tag;  // layout tag written
  int blockBytes;     // tag, block and diameter
  // Reference figures of the default stone at D = 6 mm (fractions of D and
  // cubic millimetres).
  double crown, pavilion, total, volume;
  bool convex;  // every default stone but the heart's is convex
  // A crown-side and a pavilion-side girdle vertex that the build leaves on
  // the girdle rings, and the byte offset of w in the stored form.
  int crownGirdle, pavilionGirdle, wOffset;
  // The cut's block in the order of its stored form, as its table lists it.
  std::function<std::vector<double>(const DIAMOND&)> inStoredOrder;
};

std::vector<double> FlandersOrder(const DIAMOND& cut) {
  const FLANDERS::Block& b = dynamic_cast<const FLANDERS&>(cut).Parameters();
  const OctagonProportions& p = b.shape;
  return {p.w, p.g, p.q, p.k, p.u, p.p, b.v, p.h, b.beta, p.A, p.P, p.gamma};
}

std::vector<double> Happy8Order(const DIAMOND& cut) {
  const HAPPY_8::Block& p = dynamic_cast<const HAPPY_8&>(cut).Parameters();
  return {p.w, p.g, p.q, p.k, p.u, p.h, p.p, p.A, p.P, p.gamma};
}

std::vector<double> RadiantOrder(const DIAMOND& cut) {
  const RADIANT::Block& b = dynamic_cast<const RADIANT&>(cut).Parameters();
  return {b.r, b.w, b.A1, b.A2, b.s, b.kc, b.gc, b.C1, b.C2, b.g, b.P, b.m, b.Pc, b.Ps, b.n, b.Pw, b.f, b.rsv};
}

std::vector<double> HeartOrder(const DIAMOND& cut) {
  const HEART::Block& b = dynamic_cast<const HEART&>(cut).Parameters();
  return {b.t, b.w, b.A, b.P, b.m, b.q, b.u, b.h, b.b, b.a, b.f, b.c, b.cx, b.cy};
}

// clang-format off
const FancyCut kCuts[] = {
    {"Flanders", [] { return new FLANDERS(FLANDERS::kDefaultBlock); },
     [] { return new FLANDERS(); }, 261,
     {{0xe9, 0xc6, 0x6b, 0xfe, 0x29, 0x1c, 0xd4, 0x11, 0x8c, 0x66, 0x00, 0x10, 0x5a, 0x71, 0x1e, 0x33}},
     57, 124, 69, FourCC("CUT2"), 108, 0.185966, 0.506877,
     0.712843, 65.3131, true, 24, 32, 4, FlandersOrder},
    {"Happy8", [] { return new HAPPY_8(HAPPY_8::kDefaultBlock); }, [] { return new HAPPY_8(); }, 262,
     {{0xea, 0xc6, 0x6b, 0xfe, 0x29, 0x1c, 0xd4, 0x11, 0x8c, 0x66, 0x00, 0x10, 0x5a, 0x71, 0x1e, 0x33}},
     57, 120, 65, FourCC("CUT3"), 92, 0.154909, 0.468125, 0.643034, 51.6002,
     true, 24, 32, 4, Happy8Order},
    {"Radiant", [] { return new RADIANT(RADIANT::kDefaultBlock); }, [] { return new RADIANT(); }, 271,
     {{0x45, 0x89, 0x2c, 0x6c, 0x00, 0x83, 0x3e, 0x43, 0xa1, 0x97, 0xe1, 0x39, 0xe9, 0x4e, 0x5b, 0xce}},
     53, 116, 65, FourCC("CUT1"), 156, 0.135122, 0.552452, 0.710574, 69.0336,
     true, 16, 24, 12, RadiantOrder},
    {"Heart", [] { return new HEART(HEART::kDefaultBlock); }, [] { return new HEART(); }, 267,
     {{0xd4, 0x27, 0xa5, 0xc3, 0x98, 0x11, 0xef, 0x4c, 0xbd, 0x65, 0x82, 0x44, 0x29, 0xdd, 0xcf, 0x8c}},
     228, 383, 157, FourCC("CUT4"), 124, 0.118039, 0.404888, 0.550927, 36.3770,
     false, 66, 166, 12, HeartOrder},
};
// clang-format on

std::unique_ptr<DIAMOND> Built(const FancyCut& c) {
  std::unique_ptr<DIAMOND> cut(c.build());
  cut->Recalculate();
  return cut;
}

using cut_test::Saved;

bool IsFinite(const Vector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void PrintTo(const FancyCut& c, std::ostream* os) { *os << c.name; }

class FancyCutTest : public ::testing::TestWithParam<FancyCut> {};

TEST_P(FancyCutTest, DefaultStoneIsClosedPlanarAndOfThePartsCounts) {
  const FancyCut& c = GetParam();
  auto cut = Built(c);
  EXPECT_EQ(cut->GetTypeId(), c.typeId);
  EXPECT_EQ(cut->vertexCount, c.vertices);
  EXPECT_EQ(cut->edgeCount, c.edges);
  EXPECT_EQ(cut->facetCount, c.facets);
  EXPECT_EQ(facet_checks::UsedVertexCount(*cut), c.vertices);
  EXPECT_EQ(cut->vertexCount - cut->edgeCount + cut->facetCount, 2);  // Euler
  EXPECT_TRUE(facet_checks::EveryEdgeJoinsTwoFacets(*cut));
  EXPECT_LT(facet_checks::LargestPlaneDistance(*cut), 1e-9 * cut->Diameter());
  EXPECT_TRUE(cut->IsCorrect());
  EXPECT_EQ(cut->GetLoadStatus(), DIAMOND::kLoadedAsStored);
  EXPECT_TRUE(cut->HasFiniteModel());
  // Loops counter-clockwise from outside: outward normals, positive volume.
  EXPECT_NEAR(cut->Volume(), c.volume, 1e-3);
  EXPECT_NEAR(cut->Mass(), cut->Volume() / 200.0 * 3.522, 1e-12);
  EXPECT_EQ(facet_checks::IsConvex(*cut, 1e-9), c.convex);
  // Each facet on its own faces outward: even the heart, concave at its
  // cleft, has every facet plane facing away from the mean of its vertices.
  Vector3d centre(0.0, 0.0, 0.0);
  for (int i = 0; i < cut->vertexCount; ++i) centre += cut->vertices[i];
  centre /= cut->vertexCount;
  for (int f = 0; f < cut->facetCount; ++f) EXPECT_LT(cut->facets[f].plane.Value(centre), 0.0) << "facet " << f;
}

TEST_P(FancyCutTest, HeightsOfTheDefaultBlock) {
  const FancyCut& c = GetParam();
  auto cut = Built(c);
  EXPECT_NEAR(Get(*cut, 5), c.crown, 1e-6);
  EXPECT_NEAR(Get(*cut, 6), c.pavilion, 1e-6);
  EXPECT_NEAR(Get(*cut, 19), c.total, 1e-6);
  EXPECT_NEAR(Get(*cut, 53), Get(*cut, 37) * cut->Diameter(), 1e-12);
}

TEST_P(FancyCutTest, BuiltStoneHasTheReportedHeights) {
  // The heights are computed from the parameters alone; the built stone
  // must really have them: table to crown girdle, girdle band, pavilion
  // girdle to culet, and table to culet.
  const FancyCut& c = GetParam();
  auto cut = Built(c);
  double top = 0.0, bottom = 0.0;
  for (int i = 0; i < cut->vertexCount; ++i) {
    top = std::min(top, cut->vertices[i].z);  // the crown lies toward -z
    bottom = std::max(bottom, cut->vertices[i].z);
  }
  const double D = cut->Diameter();
  const double crownGirdle = cut->vertices[c.crownGirdle].z;
  const double pavilionGirdle = cut->vertices[c.pavilionGirdle].z;
  EXPECT_NEAR((crownGirdle - top) / D, Get(*cut, 5), 1e-12);
  EXPECT_NEAR((pavilionGirdle - crownGirdle) / D, Get(*cut, 37), 1e-12);
  EXPECT_NEAR((bottom - pavilionGirdle) / D, Get(*cut, 6), 1e-12);
  EXPECT_NEAR((bottom - top) / D, Get(*cut, 19), 1e-12);
}

TEST_P(FancyCutTest, FailedBuildIsReportedThroughTheBase) {
  const FancyCut& c = GetParam();
  auto cut = Built(c);
  const DIAMOND& base = *cut;
  ASSERT_TRUE(base.LastBuildSucceeded());
  const std::vector<Vector3d> before(cut->vertices, cut->vertices + cut->vertexCount);
  const double w = Get(*cut, 7);
  cut_parameters::SetPastTheGuard(*cut, 7, std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(cut->IsCorrect());
  cut->Recalculate();
  EXPECT_FALSE(base.LastBuildSucceeded());
  EXPECT_EQ(cut->GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_TRUE(cut->HasFiniteModel());
  for (int i = 0; i < cut->vertexCount; ++i) EXPECT_EQ(cut->vertices[i], before[i]) << i;
  // A good block builds again and says so.
  cut_parameters::Set(*cut, 7, w);
  cut->Recalculate();
  EXPECT_TRUE(base.LastBuildSucceeded());
  EXPECT_NEAR(cut->Volume(), c.volume, 1e-3);
}

TEST_P(FancyCutTest, StoredBlockThatCannotBeBuiltIsRefused) {
  const FancyCut& c = GetParam();
  std::vector<std::uint8_t> bytes = Saved(*Built(c));
  // w becomes a quiet NaN (0x7ff8000000000000, stored little-endian).
  const std::uint8_t nan[8] = {0, 0, 0, 0, 0, 0, 0xf8, 0x7f};
  std::copy(nan, nan + 8, bytes.begin() + c.wOffset);
  auto cut = Built(c);
  double w = 0.58;
  cut->SetParameter(7, &w);
  const std::vector<std::uint8_t> before = Saved(*cut);
  MemoryStream in(bytes);
  cut->Load(&in);
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(cut->GetLoadStatus(), DIAMOND::kLoadFailed);
  // The block came whole: it is its proportions that are refused.
  EXPECT_TRUE(cut->StoredBlockRefused());
  EXPECT_EQ(Saved(*cut), before);
}

TEST_P(FancyCutTest, BuiltCrownIsUpAfterThePlacement) {
  auto cut = Built(GetParam());
  // The table (facet 0) faces -z in the cut's frame; placed, it faces +z.
  const Placement placement = cut->GetPlacement();
  const Vector3d up = placement.rotation.Rotate(cut->facets[0].plane.normal);
  EXPECT_NEAR(up.z, 1.0, 1e-9);
}

TEST_P(FancyCutTest, HolderHasNoTopologyAndClonesBuild) {
  const FancyCut& c = GetParam();
  std::unique_ptr<DIAMOND> holder(c.holder());
  EXPECT_EQ(holder->vertexCount, 0);
  holder->Recalculate();  // nothing to build
  EXPECT_EQ(holder->Mass(), 0.0);
  std::unique_ptr<DIAMOND> clone = holder->MakeClone();
  EXPECT_EQ(clone->facetCount, c.facets);
  EXPECT_NEAR(clone->Volume(), c.volume, 1e-3);
  std::unique_ptr<DIAMOND> parameters(clone->CloneParameters());
  EXPECT_EQ(parameters->facetCount, 0);
  EXPECT_EQ(Get(*parameters, 7), Get(*clone, 7));
}

TEST_P(FancyCutTest, RegistryMakesBuiltStonesByTypeAndClassId) {
  const FancyCut& c = GetParam();
  CutRegistry registry;
  registry.RegisterCutTypes();
  int index = -1;
  ASSERT_TRUE(registry.FindByTypeId(&index, c.typeId));
  EXPECT_EQ(registry.Entry(index).listName, c.name);
  EXPECT_EQ(registry.Entry(index).visibleName, c.name);
  EXPECT_TRUE(registry.Entry(index).listed);
  std::unique_ptr<DIAMOND> byType = registry.MakeCutByTypeId(c.typeId);
  ASSERT_TRUE(byType);
  EXPECT_EQ(byType->facetCount, c.facets);
  EXPECT_NEAR(byType->Volume(), c.volume, 1e-3);
  EXPECT_EQ(byType->GetClassId(), c.classId);
  std::unique_ptr<DIAMOND> byClass = registry.MakeCutByClassId(c.classId);
  ASSERT_TRUE(byClass);
  EXPECT_EQ(byClass->GetTypeId(), c.typeId);
}

TEST_P(FancyCutTest, CopyParametersToRefusesAnotherType) {
  const FancyCut& c = GetParam();
  std::unique_ptr<DIAMOND> source(c.holder());
  double w = 0.55;
  source->SetParameter(7, &w);
  double d = 7.5;
  source->SetParameter(1, &d);
  std::unique_ptr<DIAMOND> same(c.holder());
  EXPECT_TRUE(source->CopyParametersTo(same.get()));
  EXPECT_EQ(Get(*same, 7), 0.55);
  EXPECT_EQ(same->Diameter(), 7.5);
  for (const FancyCut& other : kCuts) {
    if (other.typeId == c.typeId) continue;
    std::unique_ptr<DIAMOND> foreign(other.holder());
    const double before = Get(*foreign, 7);
    EXPECT_FALSE(source->CopyParametersTo(foreign.get()));
    EXPECT_EQ(Get(*foreign, 7), before);
  }
}

TEST_P(FancyCutTest, StoredFormRoundTrips) {
  const FancyCut& c = GetParam();
  auto cut = Built(c);
  double w = 0.57, d = 8.25;
  cut->SetParameter(7, &w);
  cut->SetParameter(1, &d);
  cut->Recalculate();
  const std::vector<std::uint8_t> bytes = Saved(*cut);
  MemoryStream sizing;
  ASSERT_EQ(static_cast<int>(bytes.size()), cut->GetStoredSize(&sizing));
  EXPECT_EQ(static_cast<int>(bytes.size()), c.blockBytes + 8);  // "APD1", 0
  EXPECT_EQ(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24, c.tag);

  std::unique_ptr<DIAMOND> read(c.build());
  MemoryStream in(bytes);
  read->Load(&in);
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(read->GetLoadStatus(), DIAMOND::kLoadedAsStored);
  EXPECT_EQ(read->Diameter(), 8.25);
  read->Recalculate();
  EXPECT_EQ(Saved(*read), bytes);
  ASSERT_EQ(read->vertexCount, cut->vertexCount);
  for (int i = 0; i < cut->vertexCount; ++i) EXPECT_EQ(read->vertices[i], cut->vertices[i]);
}

TEST_P(FancyCutTest, StoredDoublesFollowTheTableOrder) {
  // Every stored double differs from the others (the defaults moved by
  // 0.001 (i + 1)), so a swap of two fields in either direction shows.
  const FancyCut& c = GetParam();
  std::unique_ptr<DIAMOND> holder(c.holder());
  std::vector<double> values = c.inStoredOrder(*holder);
  ASSERT_EQ(static_cast<int>(values.size()) * 8 + 12, c.blockBytes);
  MemoryStream s;
  WriteU32(&s, c.tag);
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] += 0.001 * static_cast<double>(i + 1);
    WriteF64(&s, values[i]);
  }
  WriteF64(&s, 6.5);
  WriteU32(&s, FourCC("APD1"));
  WriteU32(&s, 0);
  const std::vector<std::uint8_t> bytes = s.Bytes();

  auto cut = Built(c);
  MemoryStream in(bytes);
  cut->Load(&in);
  EXPECT_EQ(in.Remaining(), 0);
  EXPECT_EQ(cut->GetLoadStatus(), DIAMOND::kLoadedAsStored);
  EXPECT_EQ(c.inStoredOrder(*cut), values);
  EXPECT_EQ(cut->Diameter(), 6.5);
  EXPECT_EQ(Saved(*cut), bytes);
}

TEST_P(FancyCutTest, TruncatedBlockFailsCleanly) {
  const FancyCut& c = GetParam();
  auto source = Built(c);
  double w = 0.58;
  source->SetParameter(7, &w);
  const std::vector<std::uint8_t> bytes = Saved(*source);
  // Cut inside the "APD1" part (the last 8 bytes) the block is whole: it
  // loads as stored.
  constexpr std::size_t kCommonPart = 8;
  for (std::size_t n = bytes.size() - kCommonPart; n < bytes.size(); ++n) {
    auto cut = Built(c);
    MemoryStream in(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + n));
    cut->Load(&in);
    EXPECT_FALSE(in.Failed()) << n;
    EXPECT_NE(cut->GetLoadStatus(), DIAMOND::kLoadFailed) << n;
    EXPECT_EQ(Saved(*cut), bytes) << n;
  }
  for (std::size_t n = 0; n + kCommonPart < bytes.size(); ++n) {
    auto cut = Built(c);
    const std::vector<std::uint8_t> before = Saved(*cut);
    MemoryStream in(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + n));
    cut->Load(&in);
    EXPECT_TRUE(in.Failed()) << n;
    EXPECT_EQ(cut->GetLoadStatus(), DIAMOND::kLoadFailed) << n;
    if (n < static_cast<std::size_t>(c.blockBytes)) {
      EXPECT_EQ(Saved(*cut), before) << "a block cut short at " << n << " changed the cut";
    }
    cut->Recalculate();
    EXPECT_TRUE(cut->HasFiniteModel()) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(FancyCuts, FancyCutTest, ::testing::ValuesIn(kCuts),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A sweep of one parameter over its allowed range, the others at their
// defaults.
struct Sweep {
  int id;
  double low, high;
};

struct SweepCase {
  const char* name;
  std::function<DIAMOND*()> build;
  std::vector<Sweep> sweeps;
};

const SweepCase kSweeps[] = {
    {"Flanders",
     [] { return new FLANDERS(FLANDERS::kDefaultBlock); },
     {{7, 0.0, 1.0},
      {37, 0.0, 0.1},
      {10, 0.5, 2.0},
      {26, 0.0, 1.0},
      {50, 0.0, 1.0},
      {29, 0.0, 1.0},
      {30, 0.0, 1.0},
      {18, 0.0, 1.0},
      {24, 0.0, 180 * kDeg},
      {3, 1 * kDeg, 89 * kDeg},
      {4, 1 * kDeg, 89 * kDeg},
      {33, 0.0, 180 * kDeg},
      {1, 0.0, 20.0}}},
    {"Happy8",
     [] { return new HAPPY_8(HAPPY_8::kDefaultBlock); },
     {{7, 0.0, 1.0},
      {37, 0.0, 0.1},
      {10, 0.5, 2.0},
      {26, 0.0, 1.0},
      {50, 0.0, 1.0},
      {29, 0.0, 1.0},
      {18, 0.0, 1.0},
      {3, 1 * kDeg, 89 * kDeg},
      {4, 1 * kDeg, 89 * kDeg},
      {33, 0.0, 180 * kDeg},
      {1, 0.0, 20.0}}},
    {"Radiant",
     [] { return new RADIANT(RADIANT::kDefaultBlock); },
     {{10, 1.0, 2.0},
      {7, 0.0, 1.0},
      {3, 0.1 * kDeg, 89.9 * kDeg},
      {21, 0.1 * kDeg, 89.9 * kDeg},
      {26, 0.0, 1.0},
      {34, 0.0, 1.0},
      {33, 0.1 * kDeg, 89.9 * kDeg},
      {67, 0.1 * kDeg, 89.9 * kDeg},
      {68, 0.1 * kDeg, 89.9 * kDeg},
      {37, 0.0, 0.1},
      {4, 0.1 * kDeg, 89.9 * kDeg},
      {18, 0.0, 1.0},
      {69, 0.1 * kDeg, 89.9 * kDeg},
      {23, 0.1 * kDeg, 89.9 * kDeg},
      {29, 0.0, 1.0},
      {24, 0.1 * kDeg, 89.9 * kDeg},
      {30, 0.0, 1.0},
      {1, 0.0, 20.0}}},
    {"Heart",
     [] { return new HEART(HEART::kDefaultBlock); },
     {{37, 5e-6, 0.1},
      {7, 0.0, 1.0},
      {3, 0.0, 90 * kDeg},
      {4, 0.0, 90 * kDeg},
      {70, -0.2, 0.2},
      {10, 0.5, 2.0},
      {71, -1.0, 1.0},
      {18, -0.5, 0.999999},
      {72, -0.5, 0.5},
      {73, 0.0, 2.5},
      {74, -0.5, 1.0},
      {40, 1e-6, 1.0},
      {56, -0.2, 0.2},
      {57, -0.3, 0.3},
      {1, 0.0, 20.0}}},
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

class FancyCutSweepTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(FancyCutSweepTest, NoParameterValueBreaksTheStone) {
  const SweepCase& c = GetParam();
  constexpr int kSteps = 24;
  for (const Sweep& sweep : c.sweeps) {
    int valid = 0;
    for (int i = 0; i <= kSteps; ++i) {
      std::unique_ptr<DIAMOND> cut(c.build());
      cut->Recalculate();
      double value = sweep.low + (sweep.high - sweep.low) * i / kSteps;
      cut->SetParameter(sweep.id, &value);
      const bool correct = cut->IsCorrect();
      cut->Recalculate();
      SCOPED_TRACE(::testing::Message() << c.name << " id " << sweep.id << " = " << value);
      // Whatever the block, the stone keeps finite vertices and planes and
      // its closed topology.
      ASSERT_TRUE(cut->HasFiniteModel());
      for (int v = 0; v < cut->vertexCount; ++v) ASSERT_TRUE(IsFinite(cut->vertices[v]));
      ASSERT_TRUE(facet_checks::EveryEdgeJoinsTwoFacets(*cut));
      if (!correct) continue;
      ++valid;
      if (cut->GetLoadStatus() == DIAMOND::kLoadFailed) {
        // A valid block the constructions could not build: the case is
        // reported, the stone kept its previous shape.
        std::cout << "[ note ] " << c.name << ": valid block not buildable at id " << sweep.id << " = " << value
                  << "\n";
        continue;
      }
      // Planarity is not asked for here: where the upper and lower girdle
      // facets do not meet inside the girdle, its points stay on the outline
      // and those facets are not flat, as the cuts are designed.
      EXPECT_GT(cut->Volume(), 0.0);
    }
    EXPECT_GT(valid, 0) << c.name << ": no valid value for id " << sweep.id;
  }
}

TEST_P(FancyCutSweepTest, NoValidityTestAcceptsANaN) {
  const SweepCase& c = GetParam();
  for (const Sweep& sweep : c.sweeps) {
    std::unique_ptr<DIAMOND> cut(c.build());
    ASSERT_TRUE(cut->IsCorrect());
    cut_parameters::SetPastTheGuard(*cut, sweep.id, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(cut->IsCorrect()) << c.name << " id " << sweep.id;
  }
}

INSTANTIATE_TEST_SUITE_P(FancyCuts, FancyCutSweepTest, ::testing::ValuesIn(kSweeps),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace

}  // namespace gem
