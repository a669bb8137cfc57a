/*
 * Runs CutGenCut against real shared libraries from the cuttings folder. The fixture loads one
 * library for each test and keeps its registered cut as a prototype; Built clones that, sets an
 * edge length (id 4136) and a mode (id 4106) and recalculates. The mode makes the library
 * misbehave in a chosen way, and the tests check what the cut keeps, what it returns and which
 * messages it reports. The last tests need no prototype: they load libraries by name or scan whole
 * folders.
 */
#include "cuts/plugins/CutGenDiamond.h"
#include "tests/cuts/plugins/PluginTestSupport.h"
#include "platform/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace gem {

using namespace plugin_test;

namespace {

// The prototype belongs to entries and is only borrowed here. Tests change clones of it, so its
// own parameters stay at their defaults.
class CutGen : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
    // prototype.
    ASSERT_EQ(LoadCutGenPlugin(CuttingsFolder(), "testcut_gen.so", entries.Sink()), 1);
    prototype = dynamic_cast<CutGenCut*>(entries.all[0].cut.get());
    ASSERT_TRUE(prototype);
  }

  std::unique_ptr<DIAMOND> Built(double edge, int mode = 0) {
    std::unique_ptr<DIAMOND> c = prototype->MakeClone();
    double m = mode;
    // The edge goes in before the mode because mode 5 makes later SetParameter calls fail; the
    // other way round, the edge would be refused.
    EXPECT_TRUE(c->SetParameter(4136, &edge));
    EXPECT_TRUE(c->SetParameter(4106, &m));
    c->Recalculate();
    return c;
  }

  MessageRecorder messages;
  Entries entries;
  CutGenCut* prototype = nullptr;
};

TEST_F(CutGen, RegisteredWithTheLibrarysNames) {
  const Registered& r = entries.all[0];
  EXPECT_EQ(r.listName, "Test Tetra");                 // from "CutGenGetVisibleName"
  EXPECT_STREQ(r.cut->GetVisibleName(), "TestTetra");  // from "CutGenGetAppraiserName"
  EXPECT_EQ(r.module, CuttingsFolder() + "testcut_gen.so");
  EXPECT_EQ(r.kind, kPluginCutKind);
  EXPECT_EQ(r.record, nullptr);
  EXPECT_EQ(r.cut->GetTypeId(), 420);
  EXPECT_EQ(r.cut->GetClassId().bytes[4], 0x02);
  EXPECT_TRUE(prototype->HasHandle());
  ASSERT_EQ(prototype->Parameters().size(), 2u);
  EXPECT_EQ(prototype->Parameters()[0].name, "m0");
  EXPECT_EQ(prototype->Parameters()[0].unitClass, 2);
  EXPECT_FALSE(prototype->Parameters()[1].readOnly);
}

TEST_F(CutGen, BuildTakesTheLibrarysModel) {
  std::unique_ptr<DIAMOND> c = Built(3.0);
  EXPECT_EQ(c->vertexCount, 4);
  EXPECT_EQ(c->facetCount, 4);
  EXPECT_EQ(c->edgeCount, 6);
  EXPECT_NEAR(c->Volume(), 27.0 / 6.0, 1e-12);  // corner tetrahedron s^3 / 6
  // With edge 3 the volume is 4.5, so the mass is 4.5 / 200 * 3.522 = 0.079245.
  EXPECT_NEAR(c->Mass(), 27.0 / 6.0 / 200.0 * 3.522, 1e-12);
  EXPECT_TRUE(c->IsCorrect());
  const Placement p = c->GetPlacement();
  // The placement has to turn facet 0 so that its unit normal points along +z.
  EXPECT_NEAR(p.rotation.Rotate(c->facets[0].plane.normal).z, 1.0, 1e-12);
}

TEST_F(CutGen, ModelsThatDoNotAgreeAreNotTaken) {
  std::unique_ptr<DIAMOND> c = Built(2.0);
  const double volume = c->Volume();
  for (int mode : {1, 3, 4}) {  // wrong vertex count, a throw, a failed call
    // A new edge comes with each bad mode so that a wrongly accepted model would show: edge 5
    // gives a volume of 125 / 6, about 20.8, against the 8 / 6 that must remain.
    double edge = 5.0, m = mode;
    c->SetParameter(4136, &edge);
    c->SetParameter(4106, &m);
    c->Recalculate();
    EXPECT_NEAR(c->Volume(), volume, 1e-12) << mode;
    EXPECT_EQ(c->vertexCount, 4) << mode;
  }
  // Of the three modes only the throw is reported; a wrong count and a failed call leave the old
  // stone silently.
  EXPECT_EQ(messages.texts, (std::vector<std::string>{"Error in 'TestTetra::InitVertex()'"}));
}

TEST_F(CutGen, ListChangedRebuildsTheParameterList) {
  std::unique_ptr<DIAMOND> c = Built(2.0, 2);
  // Two parameters at loading have become three by the time Built returns, and the stone is still
  // built from edge 2.
  const auto& list = dynamic_cast<CutGenCut&>(*c).Parameters();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].id, 4107);
  EXPECT_NEAR(c->Volume(), 8.0 / 6.0, 1e-12);
}

TEST_F(CutGen, ThrowingCallsAreFailuresWithTheirMessage) {
  std::unique_ptr<DIAMOND> c = Built(2.0, 5);
  EXPECT_FALSE(c->IsCorrect());
  double v = -1.0;
  EXPECT_FALSE(c->GetParameter(4136, &v));
  EXPECT_EQ(v, -1.0);
  EXPECT_TRUE(c->GetParameter(4097, &v));  // the common ids still answer
  v = 3.0;
  EXPECT_FALSE(c->SetParameter(4136, &v));
  // One message for each failed call, in call order. The successful read of id 4097 adds none.
  EXPECT_EQ(messages.texts,
            (std::vector<std::string>{"Error in 'TestTetra::IsCorrect()'", "Error in 'TestTetra::GetParameter()'",
                                      "Error in 'TestTetra::SetParameter()'"}));
}

TEST_F(CutGen, ParameterCountsOutsideTheListAreBounded) {
  // A count below zero gives an empty list; one beyond the capacity is
  // taken as the capacity, whose unused places name no parameter.
  std::unique_ptr<DIAMOND> negative = Built(2.0, 6);
  EXPECT_TRUE(dynamic_cast<CutGenCut&>(*negative).Parameters().empty());
  EXPECT_EQ(negative->GetParameterList(), nullptr);
  std::unique_ptr<DIAMOND> huge = Built(2.0, 7);
  const ParamDescriptorList& list = dynamic_cast<CutGenCut&>(*huge).Parameters();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 4136);
  EXPECT_EQ(list[1].id, 4106);
  EXPECT_NEAR(huge->Volume(), 8.0 / 6.0, 1e-12);
}

TEST_F(CutGen, StoredFormIsEmpty) {
  std::unique_ptr<DIAMOND> c = Built(4.0);
  MemoryStream s;
  c->SaveVersioned(&s);
  c->Save(&s);
  EXPECT_TRUE(s.Bytes().empty());
  EXPECT_EQ(c->GetVersionedSize(&s), 0);
  // The cut counts as versioned although its versioned part takes no bytes.
  EXPECT_TRUE(c->IsVersioned());
  // A cut read from a document keeps its defaults.
  MemoryStream doc({1, 2, 3, 4});
  std::unique_ptr<DIAMOND> read = prototype->MakeClone();
  read->LoadVersioned(&doc);
  // Nothing is consumed, so whatever follows in the document is still there for the next reader.
  EXPECT_EQ(doc.Position(), 0u);
  double edge = 0;
  read->GetParameter(4136, &edge);
  EXPECT_EQ(edge, 1.0);
}

TEST_F(CutGen, EveryCopyHasItsOwnHandleAndReturnsIt) {
  auto live = TestHook<std::int32_t (*)()>(CuttingsFolder() + "testcut_gen.so", "TestLiveCuts");
  ASSERT_NE(live, nullptr);
  // The prototype holds a handle too, so the counts are compared with this starting point and not
  // with zero.
  const int before = live();
  {
    std::unique_ptr<DIAMOND> a = Built(2.0);
    std::unique_ptr<DIAMOND> b(a->CloneParameters());
    ASSERT_TRUE(b);
    EXPECT_EQ(live(), before + 2);
    // Each cut gives its handle back when destroyed, so a shared one would be returned twice.
    EXPECT_NE(dynamic_cast<CutGenCut&>(*a).Handle(), dynamic_cast<CutGenCut&>(*b).Handle());
    double edge = 0;
    b->GetParameter(4136, &edge);
    EXPECT_EQ(edge, 2.0);  // the library copied the state
    EXPECT_EQ(b->vertexCount, 0);
    std::unique_ptr<DIAMOND> c = Built(7.0);
    // a was built with edge 2 and takes over edge 7; recalculating then gives 343 / 6.
    EXPECT_TRUE(c->CopyParametersTo(a.get()));
    a->Recalculate();
    EXPECT_NEAR(a->Volume(), 343.0 / 6.0, 1e-9);
  }
  // All three cuts ended with the block, and their handles with them.
  EXPECT_EQ(live(), before);
}

TEST_F(CutGen, CutsOfAnotherLibraryAreNotCopiedInto) {
  ASSERT_EQ(LoadCutGenPlugin(CuttingsFolder(), "testcut_gen_nullname.so", entries.Sink()), 1);
  std::unique_ptr<DIAMOND> ours = Built(2.0);
  std::unique_ptr<DIAMOND> theirs = entries.all[1].cut->MakeClone();
  ASSERT_TRUE(theirs);
  // Both libraries' cuts have the same type id, so that id alone cannot decide whether a copy is
  // allowed.
  EXPECT_EQ(theirs->GetTypeId(), ours->GetTypeId());
  EXPECT_FALSE(ours->CopyParametersTo(theirs.get()));
}

TEST_F(CutGen, NullNamesGetAFallback) {
  ASSERT_EQ(LoadCutGenPlugin(CuttingsFolder(), "testcut_gen_nullname.so", entries.Sink()), 1);
  const Registered& r = entries.all[1];
  EXPECT_EQ(r.listName, "unknown");
  EXPECT_STREQ(r.cut->GetVisibleName(), "unknown");
  // Mode 5 makes IsCorrect throw, which shows that the fallback name is used in messages as well.
  double m = 5.0;
  r.cut->SetParameter(4106, &m);
  EXPECT_FALSE(r.cut->IsCorrect());
  EXPECT_EQ(messages.texts.back(), "Error in 'unknown::IsCorrect()'");
}

TEST_F(CutGen, FailedInitialisationRegistersAndCopiesNothing) {
  // The prototype was made in SetUp, before this is set, so it is sound and only new handles fail.
  // A clone without a handle must come back as null. The variable belongs to the whole process and
  // is removed again for the tests that follow.
  setenv("TESTCUT_GEN_FAIL_INIT", "1", 1);
  Entries more;
  EXPECT_EQ(LoadCutGenPlugin(CuttingsFolder(), "testcut_gen.so", more.Sink()), 0);
  EXPECT_EQ(prototype->Clone(), nullptr);
  EXPECT_EQ(prototype->CloneParameters(), nullptr);
  unsetenv("TESTCUT_GEN_FAIL_INIT");
  EXPECT_TRUE(more.all.empty());
}

TEST(CutGenLoading, MissingExportsAddNothing) {
  Entries entries;
  EXPECT_EQ(LoadCutGenPlugin(CuttingsFolder(), "testcut_gen_nocopy.so", entries.Sink()), 0);
  EXPECT_EQ(LoadCutGenPlugin(CuttingsFolder(), "testcut_first.so", entries.Sink()), 0);
  EXPECT_TRUE(entries.all.empty());
}

TEST(PluginScan, EachScanSeesEveryLibraryInNameOrder) {
  MessageRecorder messages;
  Entries first, gen;
  ScanCuttingPlugins(CuttingsFolder(), first.Sink());
  ScanCutGenPlugins(CuttingsFolder(), gen.Sink());
  ASSERT_EQ(first.all.size(), 2u);
  EXPECT_EQ(first.all[0].listName, "Test Cube");
  ASSERT_EQ(gen.all.size(), 2u);
  EXPECT_EQ(gen.all[0].module, CuttingsFolder() + "testcut_gen.so");
  // The order is by character: '.' sorts before '_', so testcut_gen.so comes first.
  EXPECT_EQ(gen.all[1].module, CuttingsFolder() + "testcut_gen_nullname.so");
}

TEST(PluginScan, EmptyMissingOrForeignFoldersAddNothing) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("PluginScan" + std::to_string(getpid()));
  // A folder whose name ends like a library, with a real library inside: the scan must neither
  // load the folder nor descend into it.
  fs::create_directories(folder / "nested.so");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // scan.
  std::ofstream(folder / "notalibrary.so") << "text, not a shared module";
  fs::copy_file(CuttingsFolder() + "testcut_first.so", folder / "nested.so" / "testcut_first.so");
  Entries entries;
  ScanCuttingPlugins(folder.string(), entries.Sink());
  ScanCutGenPlugins(folder.string(), entries.Sink());
  ScanCuttingPlugins((folder / "none").string(), entries.Sink());
  EXPECT_TRUE(entries.all.empty());
  fs::remove_all(folder);
}

}  // namespace

}  // namespace gem
