/*
 * Turns text definitions into cuts through the user cut library and checks what is registered,
 * stored, loaded and refused. The fixture loads the library first; FromText then hands it a
 * definition, the sink puts the resulting prototype into the entries, and Cut reaches it by index.
 * Most tests work on clones of that prototype, so a changed parameter or a failed load does not
 * touch the registered cut. The last two tests do without the fixture, because they need a library
 * that lacks the definition reader or cannot be loaded.
 */
#include "cuts/plugins/CutGenDiamond.h"
#include "tests/cuts/plugins/PluginTestSupport.h"
#include "platform/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

namespace gem {

using namespace plugin_test;
namespace fs = std::filesystem;

namespace {

class UserCuts : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(library.Load(UserCutLibraryPath())); }

  // Passes the bare characters without a terminating zero; the size alone marks the end.
  bool FromText(const std::string& definition) {
    return library.LoadUserCutFromBuffer(definition.data(), static_cast<std::uint32_t>(definition.size()),
                                         entries.Sink());
  }
  // Empty when the library lacks the hook, so a test that relies on the path must check that it is
  // not empty.
  std::string LastDefinitionPath() {
    auto last = TestHook<const char* (*)()>(UserCutLibraryPath(), "TestLastDefinitionPath");
    return last ? last() : "";
  }
  // The index must be below the number of registered cuts; a cut of another class makes the cast
  // throw and the test fail.
  CDiamondTarbuskUID& Cut(std::size_t i) { return dynamic_cast<CDiamondTarbuskUID&>(*entries.all[i].cut); }

  // Declared before the entries, so the registered cuts are destroyed before this object.
  UserCutLibrary library;
  Entries entries;
  MessageRecorder messages;
};

TEST_F(UserCuts, DefinitionFromADocumentRecordIsRegistered) {
  const std::string definition = "PYRAMID Obelisk\n";
  ASSERT_TRUE(FromText(definition));
  ASSERT_EQ(entries.all.size(), 1u);
  const Registered& r = entries.all[0];
  EXPECT_EQ(r.listName, "Obelisk");
  EXPECT_STREQ(r.cut->GetVisibleName(), "Obelisk");
  EXPECT_EQ(r.module, "TarbuskUser.dll");
  EXPECT_EQ(r.kind, kUserCutKind);
  EXPECT_EQ(r.cut->GetTypeId(), 421);
  // The kept definition is the exact input, all 16 bytes including the line end.
  EXPECT_EQ(Cut(0).Definition(), std::vector<std::uint8_t>(definition.begin(), definition.end()));
  // The temporary file the library read is gone again.
  const fs::path temp = LastDefinitionPath();
  EXPECT_EQ(temp.filename().string().rfind("RUX", 0), 0u);
  EXPECT_EQ(temp.parent_path(), fs::temp_directory_path());
  EXPECT_FALSE(fs::exists(temp));
}

TEST_F(UserCuts, ParametersAndModel) {
  ASSERT_TRUE(FromText("PYRAMID Obelisk\n"));
  const ParamDescriptorList& list = Cut(0).Parameters();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_FALSE(list[0].readOnly);
  EXPECT_FALSE(list[1].readOnly);
  EXPECT_TRUE(list[2].readOnly);
  EXPECT_EQ(list[2].name, "unknown");  // the library gave the row no name
  EXPECT_EQ(list[2].description, "unspecified parameter");
  EXPECT_EQ(Cut(0).WritableParameterCount(), 2);

  // The clone comes built with the default side 2 and height 3, which gives the volume 4.
  std::unique_ptr<DIAMOND> built = Cut(0).MakeClone();
  ASSERT_TRUE(built);
  EXPECT_NEAR(built->Volume(), 2.0 * 2.0 * 3.0 / 3.0, 1e-12);  // square pyramid s^2 h / 3
  EXPECT_EQ(built->facetCount, 5);
  EXPECT_EQ(built->edgeCount, 8);
  // A clone stays tied to the same definition as its prototype.
  EXPECT_EQ(dynamic_cast<CDiamondTarbuskUID&>(*built).NewCutId(), Cut(0).NewCutId());
}

TEST_F(UserCuts, StoredFormKeepsTheSettableParameters) {
  ASSERT_TRUE(FromText("PYRAMID Obelisk\n"));
  std::unique_ptr<DIAMOND> c = Cut(0).MakeClone();
  double s = 1.5, h = 2.0;
  c->SetParameter(4136, &s);
  c->SetParameter(4137, &h);
  MemoryStream out;
  c->SaveVersioned(&out);
  // Header 8, count 4, then 12 bytes (id and value) for each of the two settable parameters: 36.
  // The read-only third one is not stored.
  EXPECT_EQ(c->GetVersionedSize(&out), 8 + 4 + 12 * 2);
  ASSERT_EQ(out.Bytes().size(), 36u);
  // With W = 2 the part is 28 bytes long, which fits into the lowest byte of the size field.
  EXPECT_EQ(out.Bytes()[4], 28);  // the one part's size: 4 + 12 W

  std::unique_ptr<DIAMOND> back = Cut(0).MakeClone();
  // Load accepts what SaveVersioned wrote.
  back->Load(&out);
  EXPECT_FALSE(out.Failed());
  back->Recalculate();
  EXPECT_NEAR(back->Volume(), 1.5 * 1.5 * 2.0 / 3.0, 1e-12);
}

TEST_F(UserCuts, StoredCountBeyondTheRecordFails) {
  ASSERT_TRUE(FromText("PYRAMID Obelisk\n"));
  MemoryStream s;
  // Room for the count (4) and a single pair (12), so the count written next contradicts the size.
  const std::int32_t sizes[1] = {16};
  WriteVersionHeader(&s, 1, sizes);
  WriteU32(&s, 100000000);  // far more pairs than the record holds
  WriteI32(&s, 4136);
  WriteF64(&s, 9.0);
  std::unique_ptr<DIAMOND> c = Cut(0).MakeClone();
  c->LoadVersioned(&s);
  // Here the stream itself is marked as failed, unlike a load that is refused because of its
  // values.
  EXPECT_TRUE(s.Failed());
  EXPECT_EQ(c->GetLoadStatus(), -1);
  double side = 0;
  c->GetParameter(4136, &side);
  // The pair that is present must not be applied either: the side keeps its default 2, not 9.
  EXPECT_EQ(side, 2.0);
}

TEST_F(UserCuts, StoredValuesThatBuildNoSoundStoneAreRefused) {
  // Stored values go to the library only when each is a number and a copy
  // of the cut builds a sound pyramid from them; otherwise the load fails
  // and the cut keeps its parameters and its stone.
  ASSERT_TRUE(FromText("PYRAMID Obelisk\n"));
  struct Case {
    const char* what;
    double side;
  } const cases[] = {
      {"a side so small that the normals cannot be made (NaN planes)", 8.7e-313},
      {"a side of no area", 0.0},
      {"a side that is not a number", std::nan("")},
      {"an infinite side", std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStream s;
    const std::int32_t sizes[1] = {4 + 12};
    WriteVersionHeader(&s, 1, sizes);
    WriteU32(&s, 1);
    WriteI32(&s, 4136);
    WriteF64(&s, c.side);
    std::unique_ptr<DIAMOND> cut = Cut(0).MakeClone();
    // Makes sure the cut is sound to begin with, so that a later fault can only come from the
    // load.
    ASSERT_EQ(cut->CheckBuiltStone(), StoneFault::kSound);
    cut->LoadVersioned(&s);
    // The bytes are complete and well formed; only the load status tells that the values were
    // refused.
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(cut->GetLoadStatus(), DIAMOND::kLoadFailed);
    double side = 0;
    cut->GetParameter(4136, &side);
    EXPECT_EQ(side, 2.0);
    // Building again shows that the library's own parameters are unchanged too, not just the model
    // the cut already held.
    cut->Recalculate();
    EXPECT_TRUE(cut->LastBuildSucceeded());
    EXPECT_NEAR(cut->Volume(), 4.0, 1e-12);
  }
  // A value that builds is taken.
  MemoryStream s;
  const std::int32_t sizes[1] = {4 + 12};
  WriteVersionHeader(&s, 1, sizes);
  WriteU32(&s, 1);
  WriteI32(&s, 4136);
  WriteF64(&s, 1.0);
  std::unique_ptr<DIAMOND> cut = Cut(0).MakeClone();
  cut->LoadVersioned(&s);
  EXPECT_EQ(cut->GetLoadStatus(), 0);
  cut->Recalculate();
  // Only the side was stored, so the height keeps its default: 1 * 1 * 3 / 3 = 1.
  EXPECT_NEAR(cut->Volume(), 1.0, 1e-12);
}

TEST_F(UserCuts, LibraryVerticesThatAreNotFiniteAreNotTaken) {
  // The setter refuses a NaN; one handed to the library all the same makes
  // it place NaN vertices, which the cut does not take.
  ASSERT_TRUE(FromText("PYRAMID Obelisk\n"));
  std::unique_ptr<DIAMOND> cut = Cut(0).MakeClone();
  // A copy taken before the failed build, to compare with afterwards.
  const Vector3d apex = cut->vertices[4];
  double side = std::nan("");
  EXPECT_FALSE(cut->SetParameter(4136, &side));
  // Goes past the check in SetParameter, so the NaN really reaches the library.
  ASSERT_TRUE(cut->DoSetParameter(4136, &side));
  cut->Recalculate();
  EXPECT_FALSE(cut->LastBuildSucceeded());
  // A failed build leaves the previous vertices in place, and with them the volume 4.
  EXPECT_EQ(cut->vertices[4], apex);
  EXPECT_TRUE(cut->HasFiniteModel());
  EXPECT_NEAR(cut->Volume(), 4.0, 1e-12);
}

TEST_F(UserCuts, RefusedDefinitionRegistersNothingAndLeavesNoFile) {
  EXPECT_FALSE(FromText("not a definition\n"));
  EXPECT_TRUE(entries.all.empty());
  // Needed for the next check: an empty path does not exist either and would pass it without
  // proving anything.
  EXPECT_FALSE(LastDefinitionPath().empty());
  EXPECT_FALSE(fs::exists(LastDefinitionPath()));
  EXPECT_EQ(library.LoadUserCut("/nonexistent/", "definition", entries.Sink()), -1);
}

TEST_F(UserCuts, LargeDefinitionsAreNotKept) {
  std::string definition = "PYRAMID Large\n";
  // Padded with spaces to 2^20 bytes, the first size that is no longer kept. The cut is registered
  // all the same; only its definition stays empty.
  definition.resize(1048576, ' ');
  ASSERT_TRUE(FromText(definition));
  EXPECT_TRUE(Cut(0).Definition().empty());
  // One byte less is still kept in full.
  definition.resize(1048575);
  ASSERT_TRUE(FromText(definition));
  EXPECT_EQ(Cut(1).Definition().size(), 1048575u);
}

TEST(UserCutLibraryMissing, ALibraryWithoutTheDefinitionReaderMakesNoUserCuts) {
  // A CutGen library has the eleven exports but not "CutGenLoadNewCut".
  UserCutLibrary gen;
  // Loading succeeds without the reader; its absence shows only when a definition is handed over.
  ASSERT_TRUE(gen.Load(CuttingsFolder() + "testcut_gen.so"));
  Entries entries;
  const char definition[] = "PYRAMID Obelisk\n";
  // The size leaves out the terminating zero of the array.
  EXPECT_FALSE(gen.LoadUserCutFromBuffer(definition, sizeof definition - 1, entries.Sink()));
  EXPECT_TRUE(entries.all.empty());
}

TEST(UserCutLibraryMissing, NoLibraryNoUserCuts) {
  UserCutLibrary none;
  EXPECT_FALSE(none.Load(CuttingsFolder() + "TarbuskUserDll.so"));
  Entries entries;
  const char definition[] = "PYRAMID Obelisk\n";
  // After a failed Load both ways of adding a cut report failure, false here and -1 below, and the
  // sink is not called.
  EXPECT_FALSE(none.LoadUserCutFromBuffer(definition, sizeof definition - 1, entries.Sink()));
  EXPECT_EQ(none.LoadUserCut("", "x", entries.Sink()), -1);
  EXPECT_TRUE(entries.all.empty());
}

}  // namespace

}  // namespace gem
