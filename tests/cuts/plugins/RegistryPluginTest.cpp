/*
 * Fills a registry with built-in cuts and the cuts of the test libraries, then checks where the
 * plug-in cuts land in the list and how they are made by class id, type id or index. The fixture
 * registers everything anew for each test, and the tests find their entries by list name. User
 * cuts come later, from a definition in memory, and go to the end of the list. The last test keeps
 * its own registry so that it can end before the cuts made from it.
 */
#include "cuts/CutRegistry.h"
#include "cuts/plugins/CutGenDiamond.h"
#include "cuts/plugins/DiamondUID.h"
#include "cuts/plugins/PluginCutSource.h"
#include "tests/cuts/plugins/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace gem {

using namespace plugin_test;

namespace {

// Gives the first match, or -1 when no entry has the name.
int IndexOf(const CutRegistry& registry, const std::string& listName) {
  for (int i = 0; i < registry.Count(); ++i)
    if (registry.Entry(i).listName == listName) return i;
  return -1;
}

class RegistryWithPlugins : public ::testing::Test {
protected:
  void SetUp() override { registry.RegisterCutTypes(); }
  // Declared before the registry, so it already records while libraries register their cuts and is
  // removed only after the registry is gone.
  MessageRecorder messages;
  CutRegistry registry{std::make_unique<PluginCutSource>()};
};

TEST_F(RegistryWithPlugins, PluginCutsComeBetweenTheListedAndTheUnlistedBuiltIns) {
  // "Cuttings/" beside this program holds two first-family cuts and two
  // CutGen cuts (one without names); the other test libraries add nothing.
  const std::vector<std::string> plugins = {"Test Box", "Test Cube", "Test Tetra", "unknown"};
  // The position is looked up, not fixed, so more built-in cuts ahead of the plug-ins do not break
  // the test.
  const int first = IndexOf(registry, plugins.front());
  ASSERT_GE(first, 0);
  // The four stand in order of list name: the box precedes the cube although its library registers
  // the cube first.
  for (std::size_t i = 0; i < plugins.size(); ++i) {
    const CutEntry& e = registry.Entry(first + static_cast<int>(i));
    EXPECT_EQ(e.listName, plugins[i]);
    EXPECT_EQ(e.kind, kPluginCutKind);
    EXPECT_TRUE(e.listed && e.creatable);
    EXPECT_EQ(e.typeId, 420);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(e.modulePath.rfind(CuttingsFolder(), 0), 0u);
  }
  const int last = first + static_cast<int>(plugins.size()) - 1;
  EXPECT_EQ(registry.Entry(first - 1).listName, "Radiant");
  EXPECT_EQ(registry.Entry(last + 1).listName, "Demo0");
  // Counting over the whole list catches a plug-in cut that landed outside the run of four.
  int kindOne = 0;
  for (int i = 0; i < registry.Count(); ++i) kindOne += registry.Entry(i).kind == kPluginCutKind;
  EXPECT_EQ(kindOne, 4);
  EXPECT_EQ(registry.Entry(IndexOf(registry, "Test Cube")).visibleName, "TestCube");
  EXPECT_EQ(registry.Entry(IndexOf(registry, "unknown")).visibleName, "unknown");
  EXPECT_NE(registry.Entry(IndexOf(registry, "Test Cube")).record, nullptr);
}

TEST_F(RegistryWithPlugins, PluginCutsAreCreatedBuiltAndAnswer) {
  const CutEntry& cubeEntry = registry.Entry(IndexOf(registry, "Test Cube"));
  // The class id tells the plug-in cuts apart; their type id is the same for all four.
  std::unique_ptr<DIAMOND> cube = registry.MakeCutByClassId(cubeEntry.classId);
  ASSERT_TRUE(cube);
  // No Recalculate was called here: the cut arrives already built.
  EXPECT_NEAR(cube->Volume(), 1.0, 1e-12);  // the library's default edge 1
  double edge = 2.0;
  ASSERT_TRUE(cube->SetParameter(4136, &edge));
  cube->Recalculate();
  // Edge 2 gives volume 8, so the mass is 0.04 * 3.522 = 0.14088.
  EXPECT_NEAR(cube->Mass(), 8.0 / 200.0 * 3.522, 1e-12);

  const CutEntry& tetraEntry = registry.Entry(IndexOf(registry, "Test Tetra"));
  std::unique_ptr<DIAMOND> tetra = registry.MakeCutByClassId(tetraEntry.classId);
  ASSERT_TRUE(tetra);
  EXPECT_NEAR(tetra->Volume(), 1.0 / 6.0, 1e-12);
}

TEST_F(RegistryWithPlugins, TypeIdAloneGivesTheFirstPluginCutInListOrder) {
  // Every plug-in cut has type id 420: a file that names one by type id
  // alone gets the first of them, whichever library wrote it.
  std::unique_ptr<DIAMOND> byType = registry.MakeCutByTypeId(420);
  ASSERT_TRUE(byType);
  EXPECT_STREQ(byType->GetVisibleName(), "TestBox");
}

TEST_F(RegistryWithPlugins, UserCutsFromDocumentRecordsAreAppended) {
  const int before = registry.Count();
  const std::string definition = "PYRAMID Obelisk\n";
  ASSERT_TRUE(registry.LoadUserCutFromBuffer(definition.data(), static_cast<std::uint32_t>(definition.size())));
  // One entry more, at the index that was the count before; the older entries keep their places.
  ASSERT_EQ(registry.Count(), before + 1);
  const CutEntry& e = registry.Entry(before);
  EXPECT_EQ(e.listName, "Obelisk");
  EXPECT_EQ(e.modulePath, "TarbuskUser.dll");
  EXPECT_EQ(e.kind, kUserCutKind);
  EXPECT_EQ(e.typeId, 421);
  int index = -1;
  ASSERT_TRUE(registry.FindByClassId(&index, e.classId));
  EXPECT_EQ(index, before);
  std::unique_ptr<DIAMOND> cut = registry.MakeCutByTypeId(421);
  ASSERT_TRUE(cut);
  EXPECT_NEAR(cut->Volume(), 4.0, 1e-12);
  // A refused definition must leave the count as it was.
  EXPECT_FALSE(registry.LoadUserCutFromBuffer("garbage", 7));
  EXPECT_EQ(registry.Count(), before + 1);
}

TEST(RegistryLifetime, PluginCutsOutliveTheRegistry) {
  std::unique_ptr<DIAMOND> cube;
  std::unique_ptr<DIAMOND> tetra;
  {
    CutRegistry registry(std::make_unique<PluginCutSource>());
    registry.RegisterCutTypes();
    // CreateCut returns a plain pointer, which the test takes over so that the cut outlives the
    // inner scope.
    cube.reset(registry.CreateCut(IndexOf(registry, "Test Cube")));
    tetra.reset(registry.CreateCut(IndexOf(registry, "Test Tetra")));
  }
  ASSERT_TRUE(cube && tetra);
  double edge = 3.0;
  // From here on the calls go into the libraries with the registry already destroyed, so the cuts
  // themselves must keep their library usable.
  ASSERT_TRUE(cube->SetParameter(4136, &edge));
  cube->Recalculate();
  EXPECT_NEAR(cube->Volume(), 27.0, 1e-12);
  EXPECT_EQ(cube->GetClassId().bytes[0], 0x01);
  tetra->Recalculate();
  EXPECT_NEAR(tetra->Volume(), 1.0 / 6.0, 1e-12);
}

}  // namespace

}  // namespace gem
