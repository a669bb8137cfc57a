// The parameter names table, value type descriptors and unit classes.

#include "cuts/ParameterVocabulary.h"

#include <gtest/gtest.h>

#include <string>

namespace gem {

// Checks how a parameter id becomes a name, a value type and a unit class. A lookup by id yields a
// row whose type code is resolved, together with the id, into a descriptor, and the descriptor's
// kind then selects the unit class. Small negative codes select built-in descriptors, while a
// plug-in passes its descriptor's address as the code.
TEST(ParameterVocabulary, LookupFindsNamedAndGenericRows) {
  struct Case {
    int id;
    const char* name;
    std::intptr_t type;
  } cases[] = {{3, "Crown angle", -6},   {43, "Crown angle", -6}, {4, "Pavilion angle", -6}, {1, "Diameter", -4},
               {10, "Girdle ratio", -5}, {40, "Culet", -8},       {18, "Lower facets", -8},  {57, "Culet Y", -2},
               {4106, "p0", -2},         {4116, "a0", -3},        {4126, "n0", -5},          {4135, "n9", -5},
               {4145, "m9", -4}};
  for (const auto& c : cases) {
    const ParameterNameRow row = LookupParameterName(c.id);
    EXPECT_EQ(row.id, c.id);
    ASSERT_NE(row.name, nullptr) << c.id;
    EXPECT_STREQ(row.name, c.name);
    EXPECT_EQ(row.type, c.type) << c.id;
  }
}

TEST(ParameterVocabulary, AnIdWithoutARowHasNoNameAndResolvesAsAProportion) {
  // 4146 lies one past m9 (4145), and 0 is the id that ends the table, so neither may match a row.
  for (int id : {5, 0, 4146, -1}) {
    const ParameterNameRow row = LookupParameterName(id);
    EXPECT_EQ(row.name, nullptr) << id;
    EXPECT_EQ(row.type, -1);
  }
  // Code -1 defers to the id's own row. Id 5 has none and yields -1 again, so resolution must end
  // at the shared proportion descriptor.
  const ParameterTypeDescriptor* d = ResolveParameterType(-1, 5);
  EXPECT_EQ(d, ResolveParameterType(-2, 0));
  EXPECT_EQ(ParameterUnitClass(*d), 16);
}

TEST(ParameterVocabulary, TableKeepsItsOrderAndSize) {
  const ParameterNameRow* rows = ParameterNamesTable();
  // The count relies on a closing row with id 0, which kParameterNameRows leaves out.
  int count = 0;
  while (rows[count].id != 0) ++count;
  EXPECT_EQ(count, kParameterNameRows);
  EXPECT_EQ(rows[0].id, 43);
  EXPECT_EQ(rows[1].id, 3);
  // The generic names fill rows 13 to 52, 40 rows for ids 4106 to 4145.
  EXPECT_EQ(std::string(rows[13].name), "p0");
  EXPECT_EQ(std::string(rows[52].name), "m9");
}

TEST(ParameterVocabulary, DescriptorsAndUnitClasses) {
  struct Case {
    std::intptr_t code;
    int id;
    std::uint32_t flags, kind;
    int unitClass;
  } cases[] = {
      {-2, 0, 1, 1, 16}, {-3, 0, 1, 2, 8},   {-4, 0, 5, 3, 2},  {-5, 0, 1, 4, 1},
      {-6, 99, 3, 2, 8}, {-7, 0, 25, 1, 16}, {-8, 0, 9, 1, 16}, {0, 1, 5, 3, 2} /* the id's own row: Diameter */,
      {-1, 3, 3, 2, 8}};
  for (const auto& c : cases) {
    const ParameterTypeDescriptor* d = ResolveParameterType(c.code, c.id);
    EXPECT_EQ(d->flags, c.flags) << c.code;
    EXPECT_EQ(d->kind, c.kind) << c.code;
    EXPECT_EQ(ParameterUnitClass(*d), c.unitClass) << c.code;
  }
  const ParameterTypeDescriptor* bounded = ResolveParameterType(-7, 0);
  EXPECT_EQ(bounded->minimum, -0.99999);
  EXPECT_EQ(bounded->maximum, 0.99999);
  EXPECT_EQ(ResolveParameterType(-8, 0)->minimum, 1e-05);
  EXPECT_EQ(ResolveParameterType(-4, 0)->further[1], 3u);
}

TEST(ParameterVocabulary, APluginDescriptorIsTakenByAddress) {
  // Static storage keeps the address valid; the same pointer comes back, so the descriptor must
  // outlive its use.
  static const ParameterTypeDescriptor own{1, 3, {0, 0}, 0.0, 0.0};
  EXPECT_EQ(ResolveParameterType(reinterpret_cast<std::intptr_t>(&own), 7), &own);
}

TEST(ParameterVocabulary, CodesThatCannotBeAnAddressResolveAsAProportion) {
  const ParameterTypeDescriptor* proportion = ResolveParameterType(-2, 0);
  // -9 is just below the last built-in code, -8.
  for (std::intptr_t code : {std::intptr_t(-9), std::intptr_t(5), std::intptr_t(4096)})
    EXPECT_EQ(ResolveParameterType(code, 0), proportion) << code;
}

TEST(ParameterVocabulary, AnInvalidKindCountsAsAPlainNumber) {
  const ParameterTypeDescriptor noKind{0, 2, {0, 0}, 0.0, 0.0};
  // The fallback is 1, the class of kind 4, not a proportion's 16.
  EXPECT_EQ(ParameterUnitClass(noKind), 1);
}

TEST(ParameterVocabulary, MeasuredQuantitiesHaveThreeKeys) {
  using namespace MeasuredParameterId;
  EXPECT_EQ(MinimumOf(kCrownAngle), 441);
  EXPECT_EQ(MaximumOf(kCrownAngle), 442);
  EXPECT_EQ(MinimumOf(kMeanDiameter), kMinimumDiameter);
  EXPECT_EQ(MaximumOf(kMeanDiameter), kMaximumDiameter);
}

}  // namespace gem
