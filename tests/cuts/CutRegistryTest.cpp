// The cut registry: the order of its entries, creation by type id and by
// class id, the prototypes' parameters and the class-id text.

#include "cuts/Brilliant.h"
#include "cuts/CutRegistry.h"
#include "cuts/ParameterVocabulary.h"
#include "cuts/SimpleSolids.h"
#include "tests/cuts/BuiltInCuts.h"
#include "tests/cuts/CutParameterAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace gem {

namespace {

// The built-in list names in the order a fresh registry lists them: the
// listed cuts by name, then the unlisted ones by name.
const std::vector<std::string> kBuiltInOrder = {"Baguette",
                                                "Brilliant",
                                                "Cuboid",
                                                "Emerald",
                                                "Flanders",
                                                "Happy8",
                                                "Heart",
                                                "Marquise",
                                                "Oval",
                                                "Pear",
                                                "Princess 2-chevron",
                                                "Princess 3-chevron",
                                                "Prism",
                                                "Radiant",
                                                "Demo0",
                                                "Demo1",
                                                "Fixed",
                                                "User"};

// Copies the names in the registry's present index order, so a list taken before a later Sort or
// AddCutType does not follow the change.
std::vector<std::string> ListNames(const CutRegistry& r) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(r.Count()));
  for (int i = 0; i < r.Count(); ++i) names.push_back(r.Entry(i).listName);
  return names;
}

// Gives a test its own filled registry, so entries added or sorted in one test cannot reach
// another.
struct Fresh {
  CutRegistry registry;
  Fresh() { registry.RegisterCutTypes(); }
};

// The caller owns the cut; a type id without an entry gives null, which the tests below rely on
// for 256 and 999.
std::unique_ptr<DIAMOND> ByType(const CutRegistry& r, int typeId) { return r.MakeCutByTypeId(typeId); }

using cut_parameters::Get;

}  // namespace

TEST(CutRegistry, ListsTheBuiltInCutsInTheirOrder) {
  Fresh f;
  EXPECT_EQ(ListNames(f.registry), kBuiltInOrder);
  ASSERT_EQ(f.registry.Count(), 18);
  for (int i = 0; i < f.registry.Count(); ++i) {
    const CutEntry& e = f.registry.Entry(i);
    const builtin_cuts::BuiltInCut* row = builtin_cuts::FindBuiltInCut(e.listName);
    ASSERT_NE(row, nullptr) << e.listName;
    // The table is in registration order and the registry is sorted, so rows are matched by name
    // and not by index.
    EXPECT_EQ(e.typeId, row->typeId) << e.listName;
    EXPECT_EQ(e.kind, kBuiltInCutKind);
    EXPECT_TRUE(e.creatable);
    // The first 14 names of kBuiltInOrder are the listed cuts, indices 0 to 13; Demo0, Demo1,
    // Fixed and User follow at 14 to 17.
    EXPECT_EQ(e.listed, i < 14) << e.listName;
  }
}

// Walks the table and finds each row's entry by type id, which is unique among the rows. The class
// id would not do as the key, because Fixed and Demo1 have the same one.
TEST(CutRegistry, EveryBuiltInEntryHasTheTabledIdentity) {
  Fresh f;
  ASSERT_EQ(f.registry.Count(), 18);
  for (const builtin_cuts::BuiltInCut& row : builtin_cuts::kBuiltInCuts) {
    int index = -1;
    ASSERT_TRUE(f.registry.FindByTypeId(&index, row.typeId)) << row.listName;
    const CutEntry& e = f.registry.Entry(index);
    EXPECT_EQ(e.listName, row.listName);
    EXPECT_EQ(e.visibleName, row.visibleName) << row.listName;
    EXPECT_EQ(e.listed, row.listed) << row.listName;
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters, and the terminating zero makes 39.
    char text[39];
    ClassIdToString(e.classId, text, sizeof text);
    EXPECT_STREQ(text, row.classId) << row.listName;
    EXPECT_EQ(e.prototype->vertexCount, 0) << "prototypes hold parameters only";
    // CreateCut hands over a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<DIAMOND> cut(f.registry.CreateCut(index));
    ASSERT_NE(cut, nullptr) << row.listName;
    EXPECT_EQ(cut->GetTypeId(), row.typeId);
    EXPECT_STREQ(cut->GetVisibleName(), row.visibleName);
    // By class id every type comes back as itself, except the fixed stone,
    // whose class id the demonstration stone shares and is found first.
    std::unique_ptr<DIAMOND> byClass = f.registry.MakeCutByClassId(e.classId);
    ASSERT_NE(byClass, nullptr) << row.listName;
    EXPECT_EQ(byClass->GetTypeId(), row.typeId == 422 ? 424 : row.typeId);
  }
}

TEST(CutRegistry, TheBrilliantComesRecalculatedWithItsGirdle) {
  Fresh f;
  auto cut = ByType(f.registry, 268);
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->GetTypeId(), 268);
  // Parameters are compared exactly because they are stored numbers; the volumes below are
  // computed and get a tolerance.
  EXPECT_EQ(Get(*cut, kParamGirdleThickness), 0.027);
  EXPECT_EQ(cut->Diameter(), 6.0);
  EXPECT_EQ(cut->vertexCount, 160);
  EXPECT_NEAR(cut->Volume(), 44.7397, 1e-4);
  EXPECT_DOUBLE_EQ(cut->RoundedMass(), 0.78);
  auto prism = ByType(f.registry, 417);
  // This is not the double nearest to pi/4, 0.7853981633974483: it differs from the thirteenth
  // decimal on. The comparison is exact, so putting pi/4 in the prototype would fail here.
  EXPECT_EQ(Get(*prism, kParamPavilionAngle), 0.7853981633975001);
  EXPECT_NEAR(prism->Volume(), 54.0, 1e-9);
}

TEST(CutRegistry, CreatesByTypeIdAndByClassId) {
  Fresh f;
  // Goes from type id to cut, from the cut to its class id, and from that back to a cut, so both
  // searches must agree on the type except for 422.
  for (int type : {268, 417, 418, 422, 423, 424}) {
    auto cut = ByType(f.registry, type);
    ASSERT_NE(cut, nullptr) << type;
    EXPECT_EQ(cut->GetTypeId(), type);
    std::unique_ptr<DIAMOND> same = f.registry.MakeCutByClassId(cut->GetClassId());
    ASSERT_NE(same, nullptr);
    // The fixed stone shares its class id with the demonstration stone,
    // which the search by class id finds first.
    EXPECT_EQ(same->GetTypeId(), type == 422 ? 424 : type);
  }
  EXPECT_EQ(ByType(f.registry, 256), nullptr) << "CR_57 is never registered";
  EXPECT_EQ(ByType(f.registry, 999), nullptr);
  EXPECT_EQ(f.registry.CreateCutByClassId(ClassId::FromText("00000000-0000-0000-0000-000000000001")), nullptr);
  // Count() is one past the last valid index and -1 is just before the first, so both ends of the
  // range check are tried.
  EXPECT_EQ(f.registry.CreateCut(f.registry.Count()), nullptr);
  EXPECT_EQ(f.registry.CreateCut(-1), nullptr);
}

TEST(CutRegistry, FindReportsTheFirstEntry) {
  Fresh f;
  // No entry can have the index -7, so finding it still there after the failed search shows that a
  // miss leaves the output untouched.
  int index = -7;
  EXPECT_FALSE(f.registry.FindByTypeId(&index, 256));
  EXPECT_EQ(index, -7);
  ASSERT_TRUE(f.registry.FindByTypeId(&index, 268));
  EXPECT_EQ(f.registry.Entry(index).listName, "Brilliant");
}

// Starts from an empty registry on purpose: with the built-in cuts registered, type id 418 would
// find the creatable Cuboid and the last check would not test the hidden entry.
TEST(CutRegistry, RefusesNullPrototypesAndUncreatableEntries) {
  CutRegistry r;
  EXPECT_EQ(r.AddCutType(nullptr, nullptr, "None", "", true, true, 1), -1);
  EXPECT_EQ(r.Count(), 0);
  // The first bool is the creatable flag. An uncreatable entry is still added and gets index 0,
  // but creating from it by index or by type id gives null.
  const int index = r.AddCutType(new CUBOID(), nullptr, "Hidden", "lib.so", false, true, 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(r.CreateCut(index), nullptr);
  EXPECT_EQ(r.CreateCutByTypeId(418), nullptr);
}

// Adds the four entries out of name order and then sorts. Abc would fall between Aaa and Zzz by
// name, but being uncreatable it must come after Zzz.
TEST(CutRegistry, PluginCutsSortBetweenListedBuiltInsAndUnlistedOnes) {
  Fresh f;
  auto record = std::make_shared<int>(5);
  f.registry.AddCutType(new CUBOID(), record, "Zzz", "/x/z.so", true, true, 1);
  f.registry.AddCutType(new CUBOID(), nullptr, "Aaa", "/x/a.so", true, true, 2);
  f.registry.AddCutType(new CUBOID(), nullptr, "Abc", "/x/b.so", false, true, 1);
  f.registry.AddCutType(new CUBOID(), nullptr, "Aaa", "/x/second.so", true, true, 1);
  f.registry.Sort();
  const std::vector<std::string> names = ListNames(f.registry);
  // Found by its properties rather than fixed at 13, so the slice below starts right after the
  // listed built-ins.
  int last = -1;  // the last listed built-in entry
  for (int i = 0; i < f.registry.Count(); ++i)
    if (f.registry.Entry(i).kind == kBuiltInCutKind && f.registry.Entry(i).listed) last = i;
  ASSERT_EQ(names[last], "Radiant");
  const std::vector<std::string> expected = {"Aaa", "Aaa", "Zzz", "Abc", "Demo0"};
  // The end of the slice is exclusive: with last at 13 it takes indices 14 to 18, the four added
  // entries and the first unlisted built-in.
  EXPECT_EQ(std::vector<std::string>(names.begin() + last + 1, names.begin() + last + 6), expected)
      << "plug-in and user cuts by name, the uncreatable one last, then the unlisted built-ins";
  // Returns the first match, so for the doubled name Aaa it gives the earlier of the two entries.
  const auto at = [&](const std::string& n) {
    return int(std::find(names.begin(), names.end(), n) - names.begin());
  };
  // Equal names keep their registration order: the user cut came first.
  EXPECT_EQ(f.registry.Entry(at("Aaa")).modulePath, "/x/a.so");
  // Comparing addresses shows that sorting moved the entry together with its own record, not a
  // copy of it.
  EXPECT_EQ(f.registry.Entry(at("Zzz")).record.get(), record.get());
}

TEST(CutRegistry, ClearReleasesPrototypesButNotSharedRecords) {
  auto record = std::make_shared<int>(5);
  {
    CutRegistry r;
    r.AddCutType(new CUBOID(), record, "Box", "", true, true, 1);
    // One reference is the test's own and the other is the entry's.
    EXPECT_EQ(record.use_count(), 2);
    r.Clear();
    EXPECT_EQ(r.Count(), 0);
    // Checked while r is still alive, so it is Clear that gave up the reference and not the
    // destructor. The test's own reference keeps the record in existence.
    EXPECT_EQ(record.use_count(), 1);
  }
}

// The category does not follow from a plain range of ids: 264 lies between 256 and 268, which give
// 0, yet it gives 1, as does the id 0.
TEST(CutRegistry, CategoriesOfTypeIds) {
  struct Case {
    int typeId, category;
  } cases[] = {{256, 0}, {268, 0}, {416, 2}, {417, 1}, {420, 1}, {264, 1}, {0, 1}};
  for (const auto& c : cases) EXPECT_EQ(CutCategoryFromTypeId(c.typeId), c.category) << c.typeId;
}

TEST(CutRegistry, ClassIdText) {
  const ClassId id = ClassId::FromText("FE6BC6E6-1C29-11D4-8C66-00105A711E33");
  // The first three groups are stored with their lowest byte first, so FE6BC6E6 becomes e6 c6 6b
  // fe and 1C29 becomes 29 1c. The last two groups keep the order in which they are written.
  const std::uint8_t stored[16] = {0xe6, 0xc6, 0x6b, 0xfe, 0x29, 0x1c, 0xd4, 0x11,
                                   0x8c, 0x66, 0x00, 0x10, 0x5a, 0x71, 0x1e, 0x33};
  EXPECT_EQ(std::memcmp(id.data(), stored, 16), 0);
  char text[40];
  // Filling the buffer with x means that the terminating zero must come from the conversion;
  // otherwise the string comparison would run on into the filler.
  std::memset(text, 'x', sizeof text);
  ClassIdToString(id, text, 39);
  EXPECT_STREQ(text, "{FE6BC6E6-1C29-11D4-8C66-00105A711E33}");
  EXPECT_EQ(std::strlen(text), 38u);
  // The buffer still holds the full text from the call above, so an empty result shows that a size
  // one too small clears it instead of leaving old or cut-off text.
  ClassIdToString(id, text, 38);
  EXPECT_STREQ(text, "") << "no room for the terminating zero";
}

TEST(CutRegistry, ApplicationRegistryIsInjected) {
  // Holds as long as no earlier test in the same process left a registry set.
  EXPECT_EQ(ApplicationCutRegistry(), nullptr);
  CutRegistry r;
  SetApplicationCutRegistry(&r);
  EXPECT_EQ(ApplicationCutRegistry(), &r);
  // The setter keeps the address of r, a local, so it must be reset before r goes out of scope;
  // otherwise later users would get a dangling pointer.
  SetApplicationCutRegistry(nullptr);
}

}  // namespace gem
