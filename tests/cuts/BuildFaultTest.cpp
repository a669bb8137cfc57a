// The faults found by driving the cuts with random values, one case each:
// a parameter value on a cut made by the registry, then Recalculate. Every
// value here passes the cut's own validity test and used to build a broken
// stone reported as a good build. Now each is refused by the setter, or the
// build is refused and the previous stone kept, or the build is mended.
// The stored forms' faults are small fixtures below.

#include "cuts/CutRegistry.h"
#include "cuts/UserDiamond.h"
#include "platform/MemoryStream.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/cuts/FacetModelChecks.h"
#include "tests/support/MeshPolyhedron.h"
#include "tests/support/UserCutBlockWriter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

namespace gem {

namespace {

enum class Outcome { kSetterRefuses, kBuildRefused, kMended };

struct Fault {
  const char* what;
  int typeId;
  int id;
  double value;
  Outcome outcome;
};

void PrintTo(const Fault& f, std::ostream* os) {
  *os << f.what << " (" << f.typeId << ": " << f.id << " = " << f.value << ")";
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const Fault kFaults[] = {
    // The cuboid and the prism build through the guard now.
    {"cuboid, NaN diameter", 418, 1, kNaN, Outcome::kSetterRefuses},
    {"cuboid, infinite height", 418, 19, kInf, Outcome::kSetterRefuses},
    {"cuboid, a ratio that overflows the height", 418, 10, DBL_MAX, Outcome::kBuildRefused},
    {"prism, NaN angle past the clamp", 417, 4, kNaN, Outcome::kSetterRefuses},
    {"prism, zero height", 417, 19, 0.0, Outcome::kBuildRefused},
    {"cuboid, zero diameter", 418, 1, 0.0, Outcome::kBuildRefused},
    {"cuboid, smallest denormal diameter", 418, 1, 5e-324, Outcome::kBuildRefused},
    // Facet areas that overflow: normals of length 0 counted as finite.
    {"brilliant, diameter 1e100", 268, 1, 1e100, Outcome::kBuildRefused},
    {"oval, girdle 1e300", 266, 2, 1e300, Outcome::kBuildRefused},
    {"baguette, girdle 1e300", 264, 10, 1e300, Outcome::kBuildRefused},
    {"emerald, girdle 1e300 mm", 260, 53, 1e300, Outcome::kBuildRefused},
    {"marquise, girdle 1e300", 257, 2, 1e300, Outcome::kBuildRefused},
    {"pear, girdle 1e300", 258, 37, 1e300, Outcome::kBuildRefused},
    {"radiant, girdle 1e300", 271, 37, 1e300, Outcome::kBuildRefused},
    {"Flanders, girdle 1e300", 261, 2, 1e300, Outcome::kBuildRefused},
    {"Happy8, girdle 1e300", 262, 2, 1e300, Outcome::kBuildRefused},
    {"heart, girdle 1e300", 267, 37, 1e300, Outcome::kBuildRefused},
    {"3-chevron princess, diameter 1e100", 273, 1, 1e100, Outcome::kBuildRefused},
    // A negative girdle turns the girdle band inside out.
    {"Flanders, girdle -0.0268", 261, 37, -0.0268, Outcome::kBuildRefused},
    {"Happy8, girdle -0.0243", 262, 37, -0.0243, Outcome::kBuildRefused},
    {"Flanders, girdle (id 2) -0.0268", 261, 2, -0.0268, Outcome::kBuildRefused},
    {"Happy8, girdle (id 2) -0.0243", 262, 2, -0.0243, Outcome::kBuildRefused},
    {"Flanders, girdle -0.16 mm", 261, 53, -0.16, Outcome::kBuildRefused},
    {"Happy8, girdle -0.15 mm", 262, 53, -0.15, Outcome::kBuildRefused},
    // Folded stones.
    {"emerald, 31 = 0", 260, 31, 0.0, Outcome::kBuildRefused},
    {"marquise, ratio 0.5", 257, 10, 0.5, Outcome::kBuildRefused},
    {"marquise, length 4.22 mm", 257, 32, 4.22, Outcome::kBuildRefused},
    {"pear, length 4.60 mm", 258, 32, 4.60, Outcome::kBuildRefused},
    {"2-chevron princess, bend 1", 263, 33, 1.0, Outcome::kBuildRefused},
    {"Flanders, 33 = 0.658", 261, 33, 0.658, Outcome::kBuildRefused},
    {"Flanders, length 5.44 mm", 261, 32, 5.44, Outcome::kBuildRefused},
    {"Happy8, lower facets 0.9999999 (a facet points inward)", 262, 18, 0.9999999, Outcome::kBuildRefused},
    // The heart as its construction builds it: folds beyond its cleft.
    {"heart, table 0.84", 267, 7, 0.84, Outcome::kBuildRefused},
    {"heart, girdle ratio 1.66", 267, 10, 1.66, Outcome::kBuildRefused},
    {"heart, table shift 1.2 (a facet 0.2 mm off its plane)", 267, 70, 1.2, Outcome::kBuildRefused},
    {"heart, star offset 1.05", 267, 71, 1.05, Outcome::kBuildRefused},
    {"heart, culet offset x 0.268", 267, 56, 0.268, Outcome::kBuildRefused},
    {"heart, lower facets 0", 267, 18, 0.0, Outcome::kBuildRefused},
    {"heart, 6.08 mm", 267, 52, 6.08, Outcome::kBuildRefused},
    {"heart, culet 4.05 (negative volume)", 267, 40, 4.05, Outcome::kBuildRefused},
    // The 3-chevron princess: the central quads are flat for every ratio.
    {"3-chevron princess, girdle ratio 1.28", 273, 10, 1.28, Outcome::kMended},
    {"3-chevron princess, girdle ratio 2", 273, 10, 2.0, Outcome::kMended},
};

using BuildFault = cut_test::RegistrySuite<Fault>;

TEST_P(BuildFault, IsRefusedOrMended) {
  const Fault& c = GetParam();
  std::unique_ptr<DIAMOND> cut = registry_->MakeCutByTypeId(c.typeId);
  ASSERT_TRUE(cut);
  ASSERT_TRUE(cut->LastBuildSucceeded());
  const std::vector<Vector3d> before(cut->vertices, cut->vertices + cut->vertexCount);
  const double mass = cut->Mass();
  double value = c.value;
  const bool taken = cut->SetParameter(c.id, &value);
  if (taken) {
    // The cut's own validity test lets every one of these values pass.
    EXPECT_TRUE(cut->IsCorrect());
  }
  cut->Recalculate();
  switch (c.outcome) {
    case Outcome::kSetterRefuses:
      EXPECT_FALSE(taken);
      EXPECT_TRUE(cut->LastBuildSucceeded());
      break;
    case Outcome::kBuildRefused:
      EXPECT_TRUE(taken);
      EXPECT_FALSE(cut->LastBuildSucceeded());
      EXPECT_EQ(cut->GetLoadStatus(), DIAMOND::kLoadFailed);
      break;
    case Outcome::kMended:
      EXPECT_TRUE(taken);
      EXPECT_TRUE(cut->LastBuildSucceeded());
      EXPECT_LT(facet_checks::LargestPlaneDistance(*cut), 1e-9 * cut->Diameter());
      EXPECT_TRUE(facet_checks::IsConvex(*cut, 1e-9 * cut->Diameter()));
      break;
  }
  EXPECT_EQ(cut->CheckBuiltStone(), StoneFault::kSound);
  if (c.outcome != Outcome::kMended) {
    // The stone the cut had.
    ASSERT_EQ(cut->vertexCount, static_cast<int>(before.size()));
    for (int i = 0; i < cut->vertexCount; ++i) EXPECT_EQ(cut->vertices[i], before[i]) << i;
    EXPECT_EQ(cut->Mass(), mass);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, BuildFault, ::testing::ValuesIn(kFaults));

TEST(BuildFault, ConvexUserCutRefusesParametersThatAreNotNumbers) {
  // An infinite girdle used to build a 2000 mm column clipped by the
  // cube of the rebuild (994 ct), which then saved a block its own reader
  // refused.
  const POLYHEDRON stone = MeshToPolyhedron(ucw::SquareStoneMesh());
  USERDIAMOND cut;
  ASSERT_TRUE(cut.SetPolyhedron(&stone, true));
  const double mass = cut.Mass();
  for (int id : {37, 75, 2, 5, 6, 38, 39, 53, 76, 77, 78}) {
    for (double bad : {kInf, -kInf, kNaN}) {
      SCOPED_TRACE(::testing::Message() << "id " << id << " = " << bad);
      double v = bad;
      EXPECT_FALSE(cut.SetParameter(id, &v));
      cut.Recalculate();
      EXPECT_TRUE(cut.LastBuildSucceeded());
      EXPECT_EQ(cut.Mass(), mass);
    }
  }
}

// --- stored forms ------------------------------------------------------------

std::unique_ptr<USERDIAMOND> BoxCut() {
  auto cut = std::make_unique<USERDIAMOND>();
  const POLYHEDRON box = MeshToPolyhedron(ucw::BoxMesh(1, 1, 0.5));
  EXPECT_TRUE(cut->SetPolyhedron(&box, true));
  return cut;
}

TEST(BuildFault, StoredUserCutsThatBuildNoSoundStoneAreRefused) {
  // Each loads into a cut that holds a box; the load fails (status -1) and
  // the box stays, model and stone.
  // An L-shaped prism with one top corner lifted: not convex, so its mesh
  // would be the stone, and two of its faces are not flat.
  ucw::Mesh twisted = ucw::LPrismMesh();
  twisted.vertices[8][2] += 0.1;
  ucw::UserCutFields collapsed;
  ucw::SetBoxModel(&collapsed, 1, 1, 0.5);
  collapsed.convexFit = 0;
  collapsed.values[0] = 2.0;
  collapsed.diameter = 0.0;  // a mesh scaled by 0
  collapsed.zoneCodes.assign(6, 0);
  collapsed.names.assign(6, "");
  collapsed.distance.assign(6, 0.0);
  collapsed.inclination.assign(6, 0.0);
  collapsed.azimuth.assign(6, 0.0);
  struct Case {
    const char* what;
    ucw::Bytes bytes;
  } const cases[] = {
      {"CUT1: a mesh whose faces are not flat", ucw::Cut1(twisted, 6.0)},
      {"CUT2: a mesh whose faces are not flat", ucw::Cut2(twisted, 6.0)},
      {"CUT5: a mesh model at diameter 0", ucw::Cut5(collapsed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<USERDIAMOND> cut = BoxCut();
    const UserModel model = cut->Model();
    const double mass = cut->Mass();
    MemoryStream in(c.bytes);
    cut->Load(&in);
    EXPECT_EQ(cut->GetLoadStatus(), DIAMOND::kLoadFailed);
    EXPECT_TRUE(cut->Model() == model);
    EXPECT_EQ(cut->Mass(), mass);
    cut->Recalculate();
    EXPECT_TRUE(cut->LastBuildSucceeded());
    EXPECT_EQ(cut->Mass(), mass);
  }
}

TEST(BuildFault, AUserCutThatLoadedSavesWhatLoadsBackToTheSameStone) {
  // A "CUT1" mesh and a "CUT2" convex fit, loaded, saved as "CUT5" and
  // loaded again: the same stone, vertex for vertex.
  for (const ucw::Bytes& bytes : {ucw::Cut1(ucw::LPrismMesh(), 6.0), ucw::Cut2(ucw::SquareStoneMesh(), 6.0)}) {
    USERDIAMOND first;
    MemoryStream in(bytes);
    first.Load(&in);
    ASSERT_EQ(first.GetLoadStatus(), 0);
    first.Recalculate();
    ASSERT_TRUE(first.LastBuildSucceeded());
    MemoryStream saved;
    first.Save(&saved);
    USERDIAMOND second;
    MemoryStream back(saved.Bytes());
    second.Load(&back);
    ASSERT_EQ(second.GetLoadStatus(), 0);
    second.Recalculate();
    ASSERT_TRUE(second.LastBuildSucceeded());
    ASSERT_EQ(second.vertexCount, first.vertexCount);
    ASSERT_EQ(second.facetCount, first.facetCount);
    for (int i = 0; i < first.vertexCount; ++i) EXPECT_EQ(second.vertices[i], first.vertices[i]) << i;
  }
}

}  // namespace

}  // namespace gem
