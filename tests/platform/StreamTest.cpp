/*
 * Checks the byte layout of numbers, texts and version headers in a MemoryStream, and what reading
 * does with damaged or newer data. Writing appends while reading starts at the first byte, so a
 * test can write a block and read it back without rewinding. Bad input shows in Failed() and in
 * zero, null or empty results, so callers have to ask for it.
 */
#include "platform/MemoryStream.h"

#include <gtest/gtest.h>

namespace gem {

namespace {

TEST(Stream, FieldsAreLittleEndian) {
  MemoryStream s;
  WriteU32(&s, 0x11223344u);
  WriteU16(&s, 0xFFFE);
  WriteF64(&s, 1.0);
  // The double 1.0 is 0x3FF0000000000000, so its two non-zero bytes come last, as F0 3F.
  const std::vector<std::uint8_t> expected = {0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(s.Bytes(), expected);
  EXPECT_EQ(FourCC("POL1"), 0x314C4F50u);
}

TEST(Stream, ShortReadZeroFillsAndFails) {
  MemoryStream s({1, 2});
  // The bytes 01 02 are completed to 01 02 00 00, which reads as 0x0201.
  EXPECT_EQ(ReadU32(&s), 0x0201u);
  EXPECT_TRUE(s.Failed());
}

TEST(Stream, NegativeCountsFailTheStream) {
  MemoryStream s({1, 2, 3, 4});
  std::uint8_t b[4] = {9, 9, 9, 9};
  // A count of zero is valid and leaves the stream intact; only the negative one below fails it.
  s.Read(b, 0);
  EXPECT_FALSE(s.Failed());
  s.Read(b, -1);
  EXPECT_TRUE(s.Failed());
  EXPECT_EQ(s.Position(), 0u);
  MemoryStream out;
  out.Write(b, -4);
  EXPECT_TRUE(out.Failed());
  EXPECT_TRUE(out.Bytes().empty());
}

TEST(Stream, NullAndEmptyTextsBothTakeFourZeroBytes) {
  MemoryStream s;
  s.WriteString(nullptr);
  s.WriteString("");
  EXPECT_EQ(s.Bytes(), std::vector<std::uint8_t>(8, 0));
  EXPECT_EQ(s.StringSize(nullptr), 4);
  // Four bytes of length and three characters, with no terminating zero.
  EXPECT_EQ(s.StringSize("abc"), 7);
  // Null and empty are stored alike, so both come back as null.
  EXPECT_EQ(s.ReadString(), nullptr);
  EXPECT_EQ(s.ReadString(), nullptr);
  EXPECT_FALSE(s.Failed());
}

TEST(Stream, StringLongerThanTheRecordFails) {
  MemoryStream s;
  // A length far beyond the two bytes that follow must be refused.
  WriteU32(&s, 0xFFFFFFFFu);
  s.Write("ab", 2);
  EXPECT_EQ(s.ReadString(), nullptr);
  EXPECT_TRUE(s.Failed());
}

// Writes a header of n parts whose part i holds i + 1 bytes of value i + 1,
// newest part first.
MemoryStream VersionedBlock(int n) {
  MemoryStream s;
  std::vector<std::int32_t> sizes;
  sizes.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) sizes.push_back(i + 1);
  WriteVersionHeader(&s, n, sizes.data());
  for (int i = n - 1; i >= 0; --i)
    for (int b = 0; b <= i; ++b) WriteU8(&s, static_cast<std::uint8_t>(i + 1));
  return s;
}

TEST(VersionHeader, NewerPartsAreSkipped) {
  MemoryStream s = VersionedBlock(3);
  // Four bytes for the mark and count, then four for each of the three sizes.
  EXPECT_EQ(VersionHeaderSize(3), 16);
  int count = -1;
  // A reader that knows one part skips parts 3 and 2, 3 + 2 = 5 bytes after the 16 of the header,
  // and stands at part 1.
  ReadVersionHeader(&s, &count, 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ReadU8(&s), 1);  // first byte of part 1
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(VersionHeader, OlderBlockGivesItsOwnCount) {
  MemoryStream s = VersionedBlock(1);
  int count = -1;
  ReadVersionHeader(&s, &count, 2);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(s.Position(), 8u);
}

TEST(VersionHeader, MissingMarkGivesNoParts) {
  MemoryStream s({'C', 'U', 'T', '1', 0, 0});
  int count = -1;
  ReadVersionHeader(&s, &count, 2);
  EXPECT_EQ(count, 0);
  // The four bytes examined for the mark stay consumed.
  EXPECT_EQ(s.Position(), 4u);
}

TEST(VersionHeader, SizesBeyondTheBlockFail) {
  MemoryStream s;
  // The part count sits in the upper 16 bits and the mark in the lower. Three parts are announced
  // but only one size follows.
  WriteU32(&s, 3u << 16 | kVersionMark);
  WriteU32(&s, 0x7FFFFFFF);  // a newer part far larger than the block
  int count = -1;
  ReadVersionHeader(&s, &count, 1);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(s.Failed());
}

TEST(VersionHeader, NewerPartsBeyondTheBlockFail) {
  // All three sizes are there, but the two newer parts claim more bytes
  // than follow: nothing is skipped into the next block.
  MemoryStream s;
  const std::int32_t sizes[3] = {1, 2, 0x40000000};
  WriteVersionHeader(&s, 3, sizes);
  for (int i = 0; i < 10; ++i) WriteU8(&s, 7);
  int count = -1;
  ReadVersionHeader(&s, &count, 1);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(s.Failed());
  // Only the header was consumed, 4 + 3 * 4 bytes; the ten bytes after it are untouched.
  EXPECT_EQ(s.Position(), 16u);
}

TEST(VersionHeader, NegativeCapacityReadsNoPart) {
  MemoryStream s = VersionedBlock(2);
  int count = -1;
  ReadVersionHeader(&s, &count, -1);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(s.Failed());
  EXPECT_EQ(s.Remaining(), 0);  // both parts are newer than the reader knows
}

}  // namespace

}  // namespace gem
