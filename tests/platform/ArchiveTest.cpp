/*
 * Writes and reads archives over byte vectors, strings, borrowed memory and temporary files.
 * Fields come back in the order they were written, low byte first. A typed read past the end gives
 * zeros for the missing bytes and fails the reader, while a counted read, a skip or a block just
 * yields what was there. A bound narrows what remains without moving the position, and clearing it
 * brings the rest back.
 */
#include "platform/Archive.h"
#include "platform/TempFile.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace gem {

namespace {

TEST(Archive, FieldsRoundTripLittleEndian) {
  ArchiveWriter out;
  out.WriteU32(0x11223344u);
  out.WriteI32(-2);
  out.WriteU16(0xBEEF);
  out.WriteF64(1.0);
  out.WriteU8(7);
  EXPECT_EQ(std::vector<std::uint8_t>(out.Bytes().begin(), out.Bytes().begin() + 4),
            (std::vector<std::uint8_t>{0x44, 0x33, 0x22, 0x11}));
  // The double follows 4 + 4 + 2 bytes and so fills offsets 10 to 17; 1.0 is 0x3FF0000000000000,
  // whose top byte comes last.
  EXPECT_EQ(out.Bytes()[17], 0x3F);  // high byte of 1.0
  ArchiveReader in = ArchiveReader::FromBytes(out.Bytes());
  EXPECT_EQ(in.ReadU32(), 0x11223344u);
  EXPECT_EQ(in.ReadI32(), -2);
  EXPECT_EQ(in.ReadU16(), 0xBEEF);
  EXPECT_EQ(in.ReadF64(), 1.0);
  EXPECT_EQ(in.ReadU8(), 7);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_FALSE(in.Failed());
}

TEST(Archive, NegativeWriteFailsTheWriter) {
  ArchiveWriter out;
  const std::uint8_t b[2] = {1, 2};
  EXPECT_TRUE(out.Write(b, 0));
  EXPECT_FALSE(out.Failed());
  // A count of zero succeeds, but a negative one is refused, leaves the size at 0 and marks the
  // writer as failed.
  EXPECT_FALSE(out.Write(b, -2));
  EXPECT_TRUE(out.Failed());
  EXPECT_EQ(out.Size(), 0);
}

TEST(Archive, ShortReadIsVisible) {
  ArchiveReader in = ArchiveReader::FromBytes({1, 2, 3});
  std::uint8_t b[8] = {};
  EXPECT_EQ(in.Read(b, 8), 3);
  EXPECT_EQ(in.Read(b, 8), 0);
  EXPECT_EQ(in.Read(b, -1), 0);
  EXPECT_FALSE(in.Failed());  // a counted read does not fail the reader
  EXPECT_EQ(in.ReadU32(), 0u);
  EXPECT_TRUE(in.Failed());

  ArchiveReader partial = ArchiveReader::FromBytes({0x34, 0x12});
  // The two bytes present land in the low half, so the value alone looks valid; only Failed()
  // tells that it was cut short.
  EXPECT_EQ(partial.ReadU32(), 0x1234u);  // missing high bytes are zero
  EXPECT_TRUE(partial.Failed());
}

TEST(Archive, BoundStopsReadingAtTheRecordEnd) {
  ArchiveReader in = ArchiveReader::FromBytes({1, 2, 3, 4, 5, 6});
  in.ReadU8();
  // The bound counts from the current position, not from the start: after one byte read, 3 covers
  // the bytes 2, 3 and 4.
  in.SetBound(3);
  EXPECT_EQ(in.Remaining(), 3);
  std::uint8_t b[6] = {};
  EXPECT_EQ(in.Read(b, 6), 3);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[2], 4);
  EXPECT_EQ(in.Skip(10), 0);
  in.ClearBound();
  EXPECT_EQ(in.Remaining(), 2);
  // A bound past the end is the end.
  in.SetBound(100);
  EXPECT_EQ(in.Remaining(), 2);
  in.SetBound(-5);
  EXPECT_EQ(in.Remaining(), 0);
  // A size read from a file may be anything: the largest is the end too.
  in.SetBound(std::numeric_limits<std::int64_t>::max());
  // The position is 4 here, so adding the largest 64-bit size to it would overflow; the result
  // must still be the two bytes left.
  EXPECT_EQ(in.Remaining(), 2);
  EXPECT_EQ(in.Skip(std::numeric_limits<std::int64_t>::max()), 2);
  EXPECT_TRUE(in.AtEnd());
}

TEST(Archive, BlockHoldsOnlyTheBytesThatWereThere) {
  ArchiveReader in = ArchiveReader::FromBytes({1, 2, 3, 4, 5});
  ArchiveReader block = in.ReadBlock(2);
  EXPECT_EQ(block.Size(), 2);
  EXPECT_EQ(block.ReadU16(), 0x0201);
  // The first block took two of the five bytes from the outer reader, so three are left for this
  // request of ten.
  ArchiveReader cut = in.ReadBlock(10);  // the record is cut short by the end
  EXPECT_EQ(cut.Size(), 3);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.ReadBlock(-1).Size(), 0);
}

TEST(Archive, LinesEndAtLineEndsAndAtTheTextsZero) {
  // Preset texts are handed over with their terminating zero.
  const char text[] = "lighting 3\r\nfirst line\n\nlast";
  ArchiveReader in = ArchiveReader::FromString(std::string_view(text, sizeof text));
  std::string line;
  // The carriage return and line feed count as one line end, the empty line is kept, and the
  // closing zero gives no line of its own.
  const std::vector<std::string> expected = {"lighting 3", "first line", "", "last"};
  for (const std::string& e : expected) {
    ASSERT_TRUE(in.ReadLine(line));
    EXPECT_EQ(line, e);
  }
  EXPECT_FALSE(in.ReadLine(line));
  EXPECT_TRUE(line.empty());
}

TEST(Archive, LineLongerThanTheLimitContinuesOnTheNextCall) {
  ArchiveReader in = ArchiveReader::FromString("lighting 3 extra\r\nnext\n");
  std::string line;
  // "lighting 3" is exactly ten characters, but a space follows instead of a line end, so the rest
  // of the line stays for the next call.
  ASSERT_TRUE(in.ReadLine(line, 10));
  EXPECT_EQ(line, "lighting 3");
  ASSERT_TRUE(in.ReadLine(line));
  EXPECT_EQ(line, " extra");
  // A line of exactly the limit takes its line end with it.
  ArchiveReader exact = ArchiveReader::FromString("abcd\r\nefg");
  ASSERT_TRUE(exact.ReadLine(line, 4));
  EXPECT_EQ(line, "abcd");
  ASSERT_TRUE(exact.ReadLine(line, 4));
  EXPECT_EQ(line, "efg");
  // A zero limit still moves on, one character a call.
  ArchiveReader zero = ArchiveReader::FromString("ab\nc");
  // The cap of ten pieces ends the loop should a zero limit ever stop moving on.
  std::vector<std::string> pieces;
  while (zero.ReadLine(line, 0) && pieces.size() < 10) pieces.push_back(line);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Archive, FileWriteThenRead) {
  TempFile temp("ArchiveTest");
  ASSERT_TRUE(temp.IsOpen());
  temp.Close();
  {
    ArchiveWriter out = ArchiveWriter::ToFile(temp.Path());
    ASSERT_TRUE(out.IsOpen());
    out.WriteText("TITLE 02\nline two\n");
    out.WriteU32(0xCAFEF00D);
    // Two lines of 9 bytes, line feeds included, and 4 bytes for the number: 22.
    EXPECT_EQ(out.Size(), 22);
    EXPECT_TRUE(out.Close());
  }
  ArchiveReader in = ArchiveReader::FromFile(temp.Path());
  ASSERT_TRUE(in.IsOpen());
  EXPECT_EQ(in.Size(), 22);
  std::string line;
  ASSERT_TRUE(in.ReadLine(line));
  EXPECT_EQ(line, "TITLE 02");
  // The bound ends the line after "line" although no line end stands there; once it is cleared,
  // reading goes on at " two".
  in.SetBound(4);  // bounds work over files too
  ASSERT_TRUE(in.ReadLine(line));
  EXPECT_EQ(line, "line");
  in.ClearBound();
  ASSERT_TRUE(in.ReadLine(line));
  EXPECT_EQ(line, " two");
  EXPECT_EQ(in.Remaining(), 4);
  EXPECT_EQ(in.ReadU32(), 0xCAFEF00Du);
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(in.ReadU8(), 0);
  EXPECT_TRUE(in.Failed());
}

TEST(Archive, MissingFileOrFolderDoesNotOpen) {
  EXPECT_FALSE(ArchiveReader::FromFile("/nonexistent/folder/file.gem").IsOpen());
  // This path exists but is a folder, which must not count as an open file.
  EXPECT_FALSE(ArchiveReader::FromFile("/tmp").IsOpen());
  EXPECT_FALSE(ArchiveWriter::ToFile("/nonexistent/folder/file.gem").IsOpen());
  ArchiveReader none = ArchiveReader::FromFile("/nonexistent");
  std::uint8_t b;
  EXPECT_EQ(none.Read(&b, 1), 0);
}

TEST(Archive, OverMemoryDoesNotCopy) {
  // Static storage keeps the bytes alive for as long as either reader may look at them.
  static const std::uint8_t data[] = {9, 8, 7};
  ArchiveReader in = ArchiveReader::OverMemory(data, sizeof data);
  ArchiveReader moved = std::move(in);
  EXPECT_EQ(moved.ReadU8(), 9);
  ArchiveReader owned = ArchiveReader::FromBytes({5, 6});
  ArchiveReader owner = std::move(owned);  // the bytes move with it
  EXPECT_EQ(owner.ReadU16(), 0x0605);
}

}  // namespace

}  // namespace gem
