// Appraisal records: the two known types, their code positions and keys.

#include "cuts/AppraiserData.h"
#include "platform/MemoryStream.h"
#include "tests/cuts/CutTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace gem {

TEST(AppraiserData, OnlyTypesThreeAndFiveExist) {
  for (int type : {0, 1, 2, 4, 6, -3}) EXPECT_EQ(CreateAppraiserData(type), nullptr) << type;
  std::unique_ptr<APPRAISER_DATA> ccf(CreateAppraiserData(3));
  std::unique_ptr<APPRAISER_DATA> pars(CreateAppraiserData(5));
  ASSERT_TRUE(ccf && pars);
  EXPECT_EQ(ccf->GetTypeId(), 3);
  // Five 32-bit values make the 20 bytes; a record not yet read has key 0.
  EXPECT_EQ(ccf->GetByteSize(), 20);
  EXPECT_EQ(ccf->GetKey(), 0);
  EXPECT_EQ(pars->GetTypeId(), 5);
  EXPECT_EQ(pars->GetByteSize(), 8);
}

TEST(AppraiserData, CcfCodesNameTheirPositions) {
  cut_test::Bytes bytes;
  for (std::uint32_t v : {10, 20, 30, 40, 50}) cut_test::PutU32(bytes, v);
  MemoryStream s(bytes);
  CCF_DATA ccf;
  ccf.Read(&s);
  EXPECT_EQ(s.Remaining(), 0);
  // Codes are not stream positions: 1 and 2 match the first two values, but 3 reads the fourth, 4
  // the fifth and 5 the third. The five distinct inputs expose any swap.
  struct Case {
    int code;
    std::int32_t value;
  } cases[] = {{1, 10}, {2, 20}, {3, 40}, {4, 50}, {5, 30}};
  for (const auto& c : cases) {
    std::int32_t v = -1;
    EXPECT_TRUE(ccf.GetValue(&v, c.code));
    EXPECT_EQ(v, c.value) << c.code;
  }
  // An unknown code returns false and leaves the caller's variable as it was.
  std::int32_t untouched = -1;
  EXPECT_FALSE(ccf.GetValue(&untouched, 6));
  EXPECT_EQ(untouched, -1);
  // The key is the last value in the stream, the one code 4 returns.
  EXPECT_EQ(ccf.GetKey(), 50);
  MemoryStream out;
  ccf.Write(&out);
  EXPECT_EQ(out.Bytes(), bytes);
}

TEST(AppraiserData, ParsKeyIsItsSecondValue) {
  const std::int32_t values[2] = {8, 9};
  PARS_DATA pars(values);
  std::int32_t v = 0;
  EXPECT_TRUE(pars.GetValue(&v, 3));
  EXPECT_EQ(v, 8);
  // Codes depend on the record type: 1 is valid for CCF_DATA but refused here, while 3 gives the
  // first value.
  EXPECT_FALSE(pars.GetValue(&v, 1));
  EXPECT_EQ(pars.GetKey(), 9);
}

TEST(AppraiserData, AParsCloneHasItsOwnValues) {
  const std::int32_t values[2] = {8, 9};
  PARS_DATA pars(values);
  std::unique_ptr<APPRAISER_DATA> copy(pars.Clone());
  // Index 1 holds the key, so a clone sharing storage would change the original's key to 99 too.
  static_cast<PARS_DATA*>(copy.get())->SetAt(1, 99);
  EXPECT_EQ(copy->GetKey(), 99);
  EXPECT_EQ(pars.GetKey(), 9);
}

}  // namespace gem
