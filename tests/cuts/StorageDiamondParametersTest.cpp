/*
 * Stores values under integer ids in one parameter object and reads them back through getters that
 * return whether the id was found and pass the value out by argument. The tests cover a round trip
 * for each kind of value, lookups under the wrong kind, empty lists, overwriting and copying. Each
 * test builds its own store, so they can run in any order.
 */
#include "cuts/StorageDiamondParameters.h"

#include <gtest/gtest.h>

#include <cstring>

namespace gem {

namespace {

TEST(StorageDiamondParameters, EveryKindAnswersPresentAndAbsentIds) {
  CStorageDiamondParameters s;
  const double d[] = {1.5, 2.5};
  const int n[] = {7, 8, 9};
  s.SetInt(10, 42);
  s.SetDouble(443, 0.6);
  s.SetCString(20, "abc");
  s.SetString(21, "def");
  s.SetIntArray(30, n, 3);
  s.SetIntVector(31, {4});
  s.SetDoubleArray(40, d, 2);
  s.SetDoubleVector(41, {3.5});

  int i = -1;
  double x = -1;
  std::string str = "untouched";
  const char* text = nullptr;
  EXPECT_TRUE(s.GetInt(10, i));
  EXPECT_EQ(i, 42);
  EXPECT_TRUE(s.GetDouble(443, x));
  EXPECT_EQ(x, 0.6);
  EXPECT_TRUE(s.GetCString(20, text));
  EXPECT_STREQ(text, "abc");
  EXPECT_TRUE(s.GetString(21, str));
  EXPECT_EQ(str, "def");
  // Id 21 was written by SetString, so text must be readable as a C string whichever setter stored
  // it. The pointer still holds "abc" from id 20, so a getter that wrote nothing would fail the
  // next check.
  EXPECT_TRUE(s.GetCString(21, text));
  EXPECT_STREQ(text, "def");

  const int* ip = nullptr;
  int count = 0;
  EXPECT_TRUE(s.GetIntArray(30, ip, count));
  ASSERT_EQ(count, 3);
  EXPECT_EQ(ip[2], 9);
  std::vector<int> iv;
  EXPECT_TRUE(s.GetIntVector(31, iv));
  EXPECT_EQ(iv, std::vector<int>{4});
  const double* dp = nullptr;
  EXPECT_TRUE(s.GetDoubleArray(40, dp, count));
  // The count was 3 after the int array, so 2 shows that this call wrote it; stopping here on a
  // mismatch also keeps dp[1] in range.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(dp[1], 2.5);
  std::vector<double> dv;
  EXPECT_TRUE(s.GetDoubleVector(41, dv));
  EXPECT_EQ(dv, std::vector<double>{3.5});

  // The maps are independent: an id present in one kind is absent in the
  // others, and a failed getter leaves its outputs as they were.
  i = -1;
  x = -1;
  str = "untouched";
  text = nullptr;
  ip = nullptr;
  dp = nullptr;
  count = -5;
  iv = {1};
  dv = {1.0};
  EXPECT_FALSE(s.GetInt(443, i));
  EXPECT_FALSE(s.GetDouble(10, x));
  EXPECT_FALSE(s.GetString(443, str));
  EXPECT_FALSE(s.GetCString(10, text));
  // Id 40 holds doubles and id 30 holds ints, so each array getter is asked for the other's id.
  // Both calls share count, and one check for -5 covers them.
  EXPECT_FALSE(s.GetIntArray(40, ip, count));
  EXPECT_FALSE(s.GetIntVector(41, iv));
  EXPECT_FALSE(s.GetDoubleArray(30, dp, count));
  EXPECT_FALSE(s.GetDoubleVector(31, dv));
  EXPECT_EQ(i, -1);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(str, "untouched");
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(ip, nullptr);
  EXPECT_EQ(dp, nullptr);
  EXPECT_EQ(count, -5);
  EXPECT_EQ(iv, std::vector<int>{1});
  EXPECT_EQ(dv, std::vector<double>{1.0});
}

TEST(StorageDiamondParameters, EmptyListIsAbsentAsArrayButPresentAsVector) {
  CStorageDiamondParameters s;
  s.SetDoubleArray(5, nullptr, 0);
  s.SetIntArray(6, nullptr, 0);
  const double* dp = nullptr;
  const int* ip = nullptr;
  int count = -1;
  // A zero-length array reads as absent and count stays -1 rather than becoming 0, so only the
  // vector getters can tell an empty list from a missing id.
  EXPECT_FALSE(s.GetDoubleArray(5, dp, count));
  EXPECT_FALSE(s.GetIntArray(6, ip, count));
  EXPECT_EQ(count, -1);
  // Starting with one element makes the empty() checks prove that the getters replaced the
  // contents.
  std::vector<double> dv{9.0};
  std::vector<int> iv{9};
  EXPECT_TRUE(s.GetDoubleVector(5, dv));
  EXPECT_TRUE(s.GetIntVector(6, iv));
  EXPECT_TRUE(dv.empty());
  EXPECT_TRUE(iv.empty());
}

TEST(StorageDiamondParameters, SecondSetReplacesFirstAndCopiesAreIndependent) {
  CStorageDiamondParameters s;
  s.SetDouble(7, 1.0);
  s.SetDouble(7, 2.0);
  char buffer[] = "first";
  s.SetCString(8, buffer);
  std::strcpy(buffer, "other");  // the store keeps its own copy

  CStorageDiamondParameters copy(s);
  // If the copy shared storage with s, the later read of id 7 from s would give 3.0 instead of
  // 2.0.
  copy.SetDouble(7, 3.0);
  CStorageDiamondParameters assigned;
  assigned.SetInt(99, 1);
  assigned = s;

  double x = 0;
  int i = 0;
  std::string t;
  EXPECT_TRUE(s.GetDouble(7, x));
  EXPECT_EQ(x, 2.0);
  EXPECT_TRUE(s.GetString(8, t));
  EXPECT_EQ(t, "first");
  EXPECT_TRUE(copy.GetDouble(7, x));
  EXPECT_EQ(x, 3.0);
  EXPECT_FALSE(assigned.GetInt(99, i));  // assignment clears what was there
  EXPECT_TRUE(assigned == s);
}

}  // namespace

}  // namespace gem
