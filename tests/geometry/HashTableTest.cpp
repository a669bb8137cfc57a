/*
 * Checks a table from integer keys to untyped pointers: replacing a value, the order of a walk,
 * pointer width and exchangeable key functions. The key functions are set before the first entry
 * goes in, and Visits records a walk as a list of pairs to compare.
 */
#include "geometry/HashTable.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace gem {

namespace {

using Visit = std::pair<int, void*>;

std::vector<Visit> Visits(const HashTable& t) {
  std::vector<Visit> out;
  // The lambda captures nothing, so the result vector travels through the context pointer.
  t.ForEach(
      [](std::int32_t key, void* value, void* context) {
        static_cast<std::vector<Visit>*>(context)->push_back({key, value});
      },
      &out);
  return out;
}

TEST(HashTable, SameKeyTwiceKeepsOneEntryAndReturnsTheOldValue) {
  HashTable t;
  t.UseIntegerKeys();
  int first = 1, second = 2;
  EXPECT_EQ(t.SetAt(5, &first), nullptr);
  EXPECT_EQ(t.SetAt(5, &second), &first);
  EXPECT_EQ(t.GetCount(), 1u);
  EXPECT_EQ(Visits(t), (std::vector<Visit>{{5, &second}}));
}

TEST(HashTable, VisitsBucketByBucketInInsertionOrder) {
  HashTable t;
  t.UseIntegerKeys();
  int v[6];
  t.SetAt(17, &v[0]);
  t.SetAt(1, &v[1]);
  t.SetAt(16, &v[2]);
  t.SetAt(-1, &v[3]);  // the low four bits: bucket 15
  t.SetAt(0, &v[4]);
  t.SetAt(33, &v[5]);
  EXPECT_EQ(t.GetCount(), 6u);
  // The low four bits pick the bucket: 16 and 0 go to bucket 0, 17, 1 and 33 to bucket 1. Within a
  // bucket the older entry comes first.
  const std::vector<Visit> expected = {{16, &v[2]}, {0, &v[4]}, {17, &v[0]}, {1, &v[1]}, {33, &v[5]}, {-1, &v[3]}};
  EXPECT_EQ(Visits(t), expected);
  // A null visitor is accepted and ignored.
  t.ForEach(nullptr, nullptr);
}

TEST(HashTable, ValuesArePointerSized) {
  HashTable t;
  t.UseIntegerKeys();
  // An address above 4 GiB survives the round trip.
  // NOLINTNEXTLINE(performance-no-int-to-ptr): an address made up for the test, never read
  auto* high = reinterpret_cast<double*>(std::uintptr_t{0x7FFF12345678} << 4);
  t.SetAt(3, high);
  double other = 0;
  EXPECT_EQ(t.SetAtTyped(3, &other), high);
}

TEST(HashTable, KeyFunctions) {
  EXPECT_EQ(HashInteger(-1, 15), 15u);
  EXPECT_EQ(HashInteger(35, 15), 3u);
  EXPECT_EQ(CompareIntegers(-5, 3), -1);
  EXPECT_EQ(CompareIntegers(3, 3), 0);
  EXPECT_EQ(CompareIntegers(7, -3), 1);

  // An exchanged hash that returns nonsense still lands in a bucket.
  HashTable t;
  // The hash 0xFFFFFFF3 lies far beyond the buckets and is the same for both keys, so the
  // comparison alone keeps them as two entries.
  t.SetKeyFunctions([](std::int32_t, std::uint32_t) { return 0xFFFFFFF0u | 3u; }, CompareIntegers);
  int v = 0;
  t.SetAt(1, &v);
  t.SetAt(2, &v);
  EXPECT_EQ(Visits(t).size(), 2u);
}

}  // namespace

}  // namespace gem
