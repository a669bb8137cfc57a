// The round-family, step and princess cuts as the registry makes them: their
// identities, the parameters their prototypes are given, and stones built
// from them.

#include "cuts/CutRegistry.h"
#include "tests/cuts/BuiltInCuts.h"
#include "tests/cuts/CutParameterAccess.h"
#include "tests/cuts/CutTestSupport.h"
#include "tests/cuts/FacetModelChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gem {

namespace {

using cut_parameters::Get;

using builtin_cuts::BuiltInCut;

// The rows of the built-in table that give their built stone.
std::vector<BuiltInCut> RoundAndStepCuts() {
  std::vector<BuiltInCut> cuts;
  for (const BuiltInCut& c : builtin_cuts::kBuiltInCuts)
    if (c.vertices != 0) cuts.push_back(c);
  return cuts;
}

using RegisteredCut = cut_test::RegistrySuite<BuiltInCut>;

TEST_P(RegisteredCut, EntryCarriesTheIdentity) {
  const BuiltInCut& c = GetParam();
  int index = -1;
  ASSERT_TRUE(registry_->FindByTypeId(&index, c.typeId));
  const CutEntry& e = registry_->Entry(index);
  EXPECT_EQ(e.listName, c.listName);
  EXPECT_EQ(e.visibleName, c.visibleName);
  EXPECT_TRUE(e.listed);
  EXPECT_TRUE(e.creatable);
  char text[39];
  ClassIdToString(e.classId, text, sizeof text);
  EXPECT_STREQ(text, c.classId);
  EXPECT_EQ(e.prototype->vertexCount, 0);
}

TEST_P(RegisteredCut, CreatesABuiltStone) {
  const BuiltInCut& c = GetParam();
  std::unique_ptr<DIAMOND> cut = registry_->MakeCutByTypeId(c.typeId);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->GetTypeId(), c.typeId);
  EXPECT_TRUE(cut->IsCorrect());
  EXPECT_EQ(cut->vertexCount, c.vertices);
  EXPECT_EQ(cut->facetCount, c.facets);
  EXPECT_TRUE(facet_checks::EveryEdgeJoinsTwoFacets(*cut));
  EXPECT_LT(facet_checks::LargestPlaneDistance(*cut), 1e-9);
  EXPECT_GT(cut->Mass(), 0.5);
  EXPECT_EQ(cut->GetLoadStatus(), 0);
  if (c.parameterId != 0) {
    EXPECT_NEAR(Get(*cut, c.parameterId), c.parameterValue, 1e-15);
  }
  std::unique_ptr<DIAMOND> same = registry_->MakeCutByClassId(cut->GetClassId());
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(same->GetTypeId(), c.typeId);
  EXPECT_EQ(same->Mass(), cut->Mass());
}

TEST_P(RegisteredCut, RefusedBuildIsSeenThroughTheBase) {
  // The document and the reader hold cuts as DIAMOND: a block the cut cannot
  // build must show there as a failed build and a failed load status, with
  // the last stone kept.
  std::unique_ptr<DIAMOND> cut = registry_->MakeCutByTypeId(GetParam().typeId);
  ASSERT_NE(cut, nullptr);
  ASSERT_TRUE(cut->LastBuildSucceeded());
  const double mass = cut->Mass();
  const Vector3d first = cut->vertices[0];
  // A NaN never reaches the block; a girdle of 1e300 does, and its facet
  // areas overflow (normals of length 0).
  double girdle = std::nan("");
  ASSERT_FALSE(cut->SetParameter(2, &girdle));
  girdle = 1e300;
  ASSERT_TRUE(cut->SetParameter(2, &girdle));
  cut->Recalculate();
  EXPECT_FALSE(cut->LastBuildSucceeded());
  EXPECT_EQ(cut->GetLoadStatus(), DIAMOND::kLoadFailed);
  EXPECT_TRUE(cut->HasFiniteModel());
  EXPECT_EQ(cut->vertices[0], first);
  EXPECT_EQ(cut->Mass(), mass);
}

INSTANTIATE_TEST_SUITE_P(RoundAndStep, RegisteredCut, testing::ValuesIn(RoundAndStepCuts()),
                         [](const testing::TestParamInfo<BuiltInCut>& i) {
                           std::string name = i.param.listName;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

TEST(RegisteredCut, ClassIdsAreStoredLittleEndianFirst) {
  CutRegistry registry;
  registry.RegisterCutTypes();
  const struct {
    int typeId;
    std::array<std::uint8_t, 16> bytes;
  } cases[] = {
      {260, {0xec, 0xc6, 0x6b, 0xfe, 0x29, 0x1c, 0xd4, 0x11, 0x8c, 0x66, 0x00, 0x10, 0x5a, 0x71, 0x1e, 0x33}},
      {263, {0xf0, 0xc6, 0x6b, 0xfe, 0x29, 0x1c, 0xd4, 0x11, 0x8c, 0x66, 0x00, 0x10, 0x5a, 0x71, 0x1e, 0x33}},
      {273, {0xc6, 0xa5, 0x9c, 0x7e, 0xcd, 0xac, 0x51, 0x48, 0xb3, 0x9a, 0x2b, 0xa1, 0xab, 0x10, 0x5c, 0x78}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<DIAMOND> cut = registry.MakeCutByTypeId(c.typeId);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->GetClassId(), c.bytes) << c.typeId;
  }
  // The 57-facet round is a cut class but never registered.
  EXPECT_EQ(registry.CreateCutByTypeId(256), nullptr);
}

TEST(RegisteredCut, PrincessPrototypesTakeTheirValuesInOrder) {
  CutRegistry registry;
  registry.RegisterCutTypes();
  std::unique_ptr<DIAMOND> two = registry.MakeCutByTypeId(263);
  EXPECT_EQ(Get(*two, 7), 0.65);
  EXPECT_EQ(Get(*two, 20), 0.6981317007977778);
  EXPECT_EQ(Get(*two, 23), 1.0122909661567778);
  EXPECT_EQ(Get(*two, 2), 0.026);
  EXPECT_NEAR(Get(*two, 6), 0.572604, 1e-6);
  // Prince3s: id 7 rescales the crown height, then id 20 sets it anew.
  std::unique_ptr<DIAMOND> three = registry.MakeCutByTypeId(273);
  EXPECT_EQ(Get(*three, 7), 0.65);
  EXPECT_NEAR(Get(*three, 20), 0.6981317007977778, 1e-15);
  EXPECT_NEAR(Get(*three, 5), 0.133040, 1e-6);
  EXPECT_NEAR(Get(*three, 24), 0.6806784082778333, 1e-15);
}

}  // namespace

}  // namespace gem
