#include "cuts/plugins/DiamondUID.h"
#include "tests/cuts/plugins/PluginTestSupport.h"
#include "platform/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace gem {

using namespace plugin_test;

namespace {

class FirstFamily : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(LoadCuttingPlugin(CuttingsFolder(), "testcut_first.so", entries.Sink()), 2);
    cube = dynamic_cast<DiamondUID*>(entries.all[0].cut.get());
    box = dynamic_cast<DiamondUID*>(entries.all[1].cut.get());
    ASSERT_TRUE(cube && box);
  }

  // A built copy of the cube with the given edge.
  std::unique_ptr<DIAMOND> BuiltCube(double edge) {
    std::unique_ptr<DIAMOND> c = cube->MakeClone();
    EXPECT_TRUE(c->SetParameter(4136, &edge));
    c->Recalculate();
    return c;
  }

  MessageRecorder messages;
  Entries entries;
  DiamondUID* cube = nullptr;
  DiamondUID* box = nullptr;
};

TEST_F(FirstFamily, IdsWhoseInformationFailsAreSkipped) {
  // The library lists ids 1 to 6; id 2 fails code 256, id 4 throws in
  // "InitDiamond", ids 5 and 6 ask for instance blocks beyond the limit.
  EXPECT_EQ(entries.all[0].listName, "Test Cube");
  EXPECT_EQ(entries.all[1].listName, "Test Box");
  for (const Registered& r : entries.all) {
    EXPECT_EQ(r.module, CuttingsFolder() + "testcut_first.so");
    EXPECT_EQ(r.kind, kPluginCutKind);
    EXPECT_EQ(r.cut->GetTypeId(), 420);
    EXPECT_NE(r.record, nullptr);  // the registry shares the cut type's record
  }
  EXPECT_STREQ(cube->GetVisibleName(), "TestCube");
  EXPECT_EQ(cube->CutId(), 1);
  EXPECT_EQ(box->CutId(), 3);
  EXPECT_EQ(cube->GetClassId().bytes[0], 0x01);
  EXPECT_EQ(box->GetClassId().bytes[15], 0x03);
  // Code 261 answered 0 for the cube: option 1; the box's library wrote 7.
  EXPECT_EQ(cube->Instance().option, 1);
  EXPECT_EQ(box->Instance().option, 7);
  EXPECT_EQ(cube->Instance().dataSize, 32);
  // A prototype has no facet model, so the library gets no vertices.
  EXPECT_EQ(cube->vertexCount, 0);
  EXPECT_EQ(cube->Instance().vertices, nullptr);
}

TEST_F(FirstFamily, ParameterListFromTheLibrary) {
  struct Expected {
    int id;
    const char* name;
    bool readOnly;
    int unit;
  };
  // 4127 cannot be read (the library throws) and is left out; 4106 cannot
  // be set; 4128 throws when set. The library renamed 4136 and typed 4106
  // with an angle descriptor of its own.
  const Expected cubeList[] = {
      {4136, "Edge", false, 2}, {4106, "Ratio", true, 8}, {4126, "n0", false, 1}, {4128, "n2", true, 1}};
  const ParamDescriptorList& list = cube->Parameters();
  ASSERT_EQ(list.size(), std::size(cubeList));
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].id, cubeList[i].id);
    EXPECT_EQ(list[i].name, cubeList[i].name);
    EXPECT_EQ(list[i].description, cubeList[i].name);
    EXPECT_EQ(list[i].readOnly, cubeList[i].readOnly) << list[i].id;
    EXPECT_EQ(list[i].unitClass, cubeList[i].unit) << list[i].id;
    EXPECT_EQ(list[i].displayUnitClass, cubeList[i].unit);
  }
  EXPECT_EQ(cube->GetParameterList(), &list[0]);
  EXPECT_EQ(box->Parameters().size(), 3u);
  EXPECT_EQ(box->Parameters()[2].name, "m2");
  EXPECT_EQ(messages.texts, (std::vector<std::string>{"Error in 'TestCube::GetParameter()'",
                                                      "Error in 'TestCube::SetParameter()'"}));
}

TEST_F(FirstFamily, BuiltCutAnswersFromTheLibrary) {
  std::unique_ptr<DIAMOND> c = BuiltCube(2.0);
  EXPECT_EQ(c->vertexCount, 8);
  EXPECT_EQ(c->facetCount, 6);
  EXPECT_EQ(c->edgeCount, 12);
  EXPECT_NEAR(c->Volume(), 8.0, 1e-12);
  EXPECT_NEAR(c->Mass(), 8.0 / 200.0 * 3.522, 1e-12);
  EXPECT_TRUE(c->IsCorrect());
  double v = 0;
  EXPECT_TRUE(c->GetParameter(4136, &v));
  EXPECT_EQ(v, 2.0);
  // Ids the library does not answer go to the common ones.
  EXPECT_TRUE(c->GetParameter(1, &v));
  EXPECT_EQ(v, 6.0);
  EXPECT_TRUE(c->GetParameter(4097, &v));
  EXPECT_EQ(v, 360.0);
  v = 0.25;
  EXPECT_FALSE(c->SetParameter(4106, &v));
  // The first facet is the bottom, normal -z: turned onto +z about x.
  const Placement p = c->GetPlacement();
  const Vector3d up = p.rotation.Rotate(c->facets[0].plane.normal);
  EXPECT_NEAR(up.z, 1.0, 1e-12);
  EXPECT_NEAR(p.rotation.Rotate(Vector3d(0, 1, 0)).y, -1.0, 1e-12);
  EXPECT_EQ(p.scale, 1.0);
  EXPECT_TRUE(messages.texts.size() == 2);  // only those of the list build
}

TEST_F(FirstFamily, ThrowingCallsAreFailuresWithTheirMessage) {
  std::unique_ptr<DIAMOND> c = BuiltCube(2.0);
  messages.texts.clear();
  const double massBefore = c->Mass();
  double edge = 5.0, poison = 1.0;
  c->SetParameter(4136, &edge);
  c->SetParameter(4126, &poison);
  c->Recalculate();  // the library throws half-way through the vertices
  EXPECT_NEAR(c->Volume(), 8.0, 1e-12);
  EXPECT_NEAR(c->Mass(), massBefore, 1e-12);
  poison = 2.0;
  c->SetParameter(4126, &poison);
  EXPECT_FALSE(c->IsCorrect());
  double v = 7.0;
  EXPECT_FALSE(c->GetParameter(4127, &v));
  EXPECT_EQ(v, 7.0);  // what the library wrote before throwing is not taken
  EXPECT_FALSE(c->SetParameter(4128, &v));
  EXPECT_EQ(messages.texts, (std::vector<std::string>{
                                "Error in 'TestCube::InitVertex()'", "Error in 'TestCube::IsCorrect()'",
                                "Error in 'TestCube::GetParameter()'", "Error in 'TestCube::SetParameter()'"}));
}

TEST_F(FirstFamily, StoredFormRoundTrips) {
  std::unique_ptr<DIAMOND> c = BuiltCube(1.5);
  double d = 4.0;
  c->SetParameter(1, &d);
  MemoryStream s;
  c->SaveVersioned(&s);
  // Header 8, size 4, data 32, diameter 8, the common part 16.
  EXPECT_EQ(c->GetVersionedSize(&s), 68);
  EXPECT_EQ(s.Bytes().size(), 68u);
  EXPECT_TRUE(c->IsVersioned());

  std::unique_ptr<DIAMOND> back = cube->MakeClone();
  back->LoadVersioned(&s);
  EXPECT_FALSE(s.Failed());
  EXPECT_EQ(back->GetLoadStatus(), 0);
  back->Recalculate();
  EXPECT_NEAR(back->Volume(), 1.5 * 1.5 * 1.5, 1e-12);
  EXPECT_EQ(back->Diameter(), 4.0);
  EXPECT_EQ(dynamic_cast<DiamondUID&>(*back).InstanceData(), dynamic_cast<DiamondUID&>(*c).InstanceData());

  // Load goes through the versioned form as well.
  MemoryStream again;
  c->Save(&again);
  EXPECT_EQ(again.Bytes(), s.Bytes());
}

TEST_F(FirstFamily, StoredDataLargerThanTheLibrarysBlockFails) {
  MemoryStream s;
  const std::int32_t sizes[1] = {12 + 64 + 16};
  WriteVersionHeader(&s, 1, sizes);
  WriteU32(&s, 64);  // the library asked for 32 bytes
  for (int i = 0; i < 64; ++i) WriteU8(&s, 0xEE);
  WriteF64(&s, 3.0);
  s.Write("APD1\0\0\0\0", 8);
  std::unique_ptr<DIAMOND> c = cube->MakeClone();
  const std::vector<std::uint8_t> before = dynamic_cast<DiamondUID&>(*c).InstanceData();
  c->LoadVersioned(&s);
  EXPECT_TRUE(s.Failed());
  EXPECT_EQ(c->GetLoadStatus(), -1);
  EXPECT_EQ(dynamic_cast<DiamondUID&>(*c).InstanceData(), before);
  EXPECT_EQ(c->Diameter(), 6.0);
}

TEST_F(FirstFamily, StoredDataSmallerThanTheBlockFillsItsFront) {
  MemoryStream s;
  const std::int32_t sizes[1] = {12 + 8 + 16};
  WriteVersionHeader(&s, 1, sizes);
  WriteU32(&s, 8);  // the edge a only
  WriteF64(&s, 2.5);
  WriteF64(&s, 5.0);
  std::unique_ptr<DIAMOND> c = cube->MakeClone();
  c->DIAMOND::SaveVersioned(&s);  // the nested common part
  c->LoadVersioned(&s);
  ASSERT_FALSE(s.Failed());
  EXPECT_EQ(c->GetLoadStatus(), 0);
  const auto& loaded = dynamic_cast<DiamondUID&>(*c);
  EXPECT_EQ(loaded.Instance().dataSize, 8);
  EXPECT_EQ(loaded.InstanceData().size(), 32u);  // the block keeps the library's size
  double front = 0;
  std::memcpy(&front, loaded.InstanceData().data(), sizeof front);
  EXPECT_EQ(front, 2.5);
  EXPECT_EQ(c->Diameter(), 5.0);
  double a = 0;
  EXPECT_FALSE(c->GetParameter(4136, &a));  // the library sees a block too small for it
}

TEST_F(FirstFamily, BlockWithoutTheVersionMarkReadsNothingMore) {
  MemoryStream s;
  WriteU32(&s, FourCC("CUT1"));
  WriteU32(&s, 64);
  std::unique_ptr<DIAMOND> c = BuiltCube(1.5);
  const std::vector<std::uint8_t> before = dynamic_cast<DiamondUID&>(*c).InstanceData();
  c->LoadVersioned(&s);
  EXPECT_FALSE(s.Failed());
  EXPECT_EQ(s.Position(), 4u);
  EXPECT_EQ(c->GetLoadStatus(), 0);
  EXPECT_EQ(dynamic_cast<DiamondUID&>(*c).InstanceData(), before);
}

TEST_F(FirstFamily, TruncatedStoredFormFailsAndChangesNothing) {
  std::unique_ptr<DIAMOND> c = BuiltCube(1.5);
  MemoryStream full;
  c->SaveVersioned(&full);
  for (std::size_t keep : {0u, 6u, 12u, 20u, 44u, 50u}) {
    MemoryStream cut(std::vector<std::uint8_t>(full.Bytes().begin(), full.Bytes().begin() + keep));
    std::unique_ptr<DIAMOND> fresh = cube->MakeClone();
    const std::vector<std::uint8_t> before = dynamic_cast<DiamondUID&>(*fresh).InstanceData();
    fresh->LoadVersioned(&cut);
    EXPECT_TRUE(cut.Failed()) << keep;
    EXPECT_EQ(fresh->GetLoadStatus(), -1) << keep;
    EXPECT_EQ(dynamic_cast<DiamondUID&>(*fresh).InstanceData(), before) << keep;
  }
}

TEST_F(FirstFamily, CopiesFollowTheConventions) {
  std::unique_ptr<DIAMOND> built = BuiltCube(3.0);
  std::unique_ptr<DIAMOND> holder(built->CloneParameters());
  EXPECT_EQ(holder->vertexCount, 0);
  EXPECT_EQ(holder->GetTypeId(), 420);
  double v = 0;
  EXPECT_TRUE(holder->GetParameter(4136, &v));
  EXPECT_EQ(v, 3.0);
  holder->Recalculate();  // a parameter holder: the library is not asked to write
  EXPECT_EQ(holder->Mass(), 0.0);

  std::unique_ptr<DIAMOND> other = BuiltCube(1.0);
  EXPECT_TRUE(built->CopyParametersTo(other.get()));
  other->Recalculate();
  EXPECT_NEAR(other->Volume(), 27.0, 1e-12);
  // A box is another cut type of the same type id: refused.
  std::unique_ptr<DIAMOND> aBox = box->MakeClone();
  EXPECT_FALSE(built->CopyParametersTo(aBox.get()));
  EXPECT_FALSE(built->CopyParametersTo(nullptr));
  // The box's own edges.
  double b = 2.0, c = 4.0;
  aBox->SetParameter(4137, &b);
  aBox->SetParameter(4138, &c);
  aBox->Recalculate();
  EXPECT_NEAR(aBox->Volume(), 8.0, 1e-12);
}

TEST(FirstFamilyLoading, AtMostAHundredListedIdsAreUsed) {
  // The library fills all 100 places and claims 150: ids 1 to 100 are
  // asked, of which 2, 4, 5 and 6 are not registered.
  MessageRecorder messages;  // the cube's throwing parameters report themselves
  setenv("TESTCUT_FIRST_LIST", "many", 1);
  Entries many;
  const int registered = LoadCuttingPlugin(CuttingsFolder(), "testcut_first.so", many.Sink());
  setenv("TESTCUT_FIRST_LIST", "negative", 1);
  Entries none;
  const int negative = LoadCuttingPlugin(CuttingsFolder(), "testcut_first.so", none.Sink());
  unsetenv("TESTCUT_FIRST_LIST");
  EXPECT_EQ(registered, 96);
  ASSERT_EQ(many.all.size(), 96u);
  EXPECT_EQ(dynamic_cast<DiamondUID&>(*many.all.back().cut).CutId(), 100);
  // Ids from 7 on come without names: both get the fallback.
  EXPECT_EQ(many.all.back().listName, "unknown");
  EXPECT_STREQ(many.all.back().cut->GetVisibleName(), "unknown");
  EXPECT_EQ(many.all[1].listName, "Test Box");
  EXPECT_EQ(negative, 0);
  EXPECT_TRUE(none.all.empty());
}

TEST(FirstFamilyLoading, LibrariesWithoutTheRequiredExportsAddNothing) {
  Entries entries;
  EXPECT_EQ(LoadCuttingPlugin(CuttingsFolder(), "testcut_first_noinfo.so", entries.Sink()), 0);
  EXPECT_EQ(LoadCuttingPlugin(CuttingsFolder(), "testcut_gen.so", entries.Sink()), 0);
  EXPECT_EQ(LoadCuttingPlugin(CuttingsFolder(), "missing.so", entries.Sink()), 0);
  EXPECT_TRUE(entries.all.empty());
}

}  // namespace

}  // namespace gem
