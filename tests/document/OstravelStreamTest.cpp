/*
 * The tests run OstravelStream over in-memory archives and check both the bytes it stores and the
 * values it gives back. A scrambled byte is the plain byte XORed with the next table entry and
 * with the stored byte before it, so a stream carries a table position and a previous byte from
 * call to call. A reader therefore has to switch scrambling on at the same offset as the writer
 * did. The table is shared by the whole process, so tests that replace it put the default back.
 * The last tests skip bytes in the archive beneath a stream, which leaves that sequence where it
 * was.
 */
#include "document/OstravelStream.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace gem {

namespace {

// Bytes written through a scrambling stream.
std::vector<std::uint8_t> Scrambled(const std::vector<std::uint8_t>& plain) {
  ArchiveWriter out;
  // A new stream for each call, so the sequence begins at table entry 0 with no previous byte,
  // using the table current at that moment.
  OstravelStream s(&out);
  s.SetScrambling(1);
  s.Write(plain.data(), static_cast<int>(plain.size()));
  return out.Bytes();
}

TEST(OstravelStream, ScrambledZerosRoundTrip) {
  // Zeros drop out of the XOR, so the stored bytes show the table entries and the chaining alone.
  const std::vector<std::uint8_t> zeros(3, 0);
  const std::vector<std::uint8_t> stored = Scrambled(zeros);
  const ScrambleTable& t = kDefaultScrambleTable;
  // y0 = T0, y1 = T1 ^ y0, y2 = T2 ^ y1.
  const std::uint8_t y0 = t[0], y1 = t[1] ^ y0, y2 = t[2] ^ y1;
  EXPECT_EQ(stored, (std::vector<std::uint8_t>{y0, y1, y2}));

  ArchiveReader in = ArchiveReader::FromBytes(stored);
  OstravelStream scrambled(&in);
  scrambled.SetScrambling(1);
  // Filled with 9 so that the zeros checked below can only have come from Read.
  std::uint8_t back[3] = {9, 9, 9};
  scrambled.Read(back, 3);
  EXPECT_EQ(std::vector<std::uint8_t>(back, back + 3), zeros);

  // With scrambling left off, the same archive bytes come through unchanged.
  ArchiveReader raw = ArchiveReader::FromBytes(stored);
  OstravelStream plain(&raw);
  plain.Read(back, 3);
  EXPECT_EQ(std::vector<std::uint8_t>(back, back + 3), stored);
  EXPECT_FALSE(scrambled.Failed() || plain.Failed());
}

TEST(OstravelStream, SixtyFifthByteUsesTheFirstTableEntryAgain) {
  std::vector<std::uint8_t> plain(65);
  std::iota(plain.begin(), plain.end(), 0);
  // Written in two calls: position and chaining carry over between them.
  ArchiveWriter out;
  OstravelStream s(&out);
  s.SetScrambling(1);
  s.Write(plain.data(), 40);
  s.Write(plain.data() + 40, 25);
  const std::vector<std::uint8_t>& stored = out.Bytes();
  ASSERT_EQ(stored, Scrambled(plain));
  // Index 64 wraps to entry 0, but the chaining does not restart: stored[63] still takes part.
  // Byte 0 below uses the same entry with no previous byte.
  EXPECT_EQ(stored[64], kDefaultScrambleTable[0] ^ plain[64] ^ stored[63]);
  EXPECT_EQ(stored[0], kDefaultScrambleTable[0] ^ plain[0]);

  // Read back one byte at a time.
  ArchiveReader in = ArchiveReader::FromBytes(stored);
  OstravelStream r(&in);
  r.SetScrambling(1);
  for (std::uint8_t expected : plain) EXPECT_EQ(ReadU8(&r), expected);
}

TEST(OstravelStream, AnySplitIntoCallsGivesTheSameSequence) {
  std::vector<std::uint8_t> plain(300);
  // The fixed seed gives the same bytes and the same splits on every run.
  std::mt19937 random(7);
  for (auto& b : plain) b = static_cast<std::uint8_t>(random());
  const std::vector<std::uint8_t> whole = Scrambled(plain);
  for (int trial = 0; trial < 20; ++trial) {
    ArchiveWriter out;
    OstravelStream s(&out);
    s.SetScrambling(1);
    for (std::size_t at = 0; at < plain.size();) {
      // Pieces are 1 to 70 bytes, so some can run past the 64 table entries within one call; the
      // cap makes the last piece end exactly at byte 300.
      const int n = std::min<int>(1 + static_cast<int>(random() % 70), int(plain.size() - at));
      s.Write(plain.data() + at, n);
      at += static_cast<std::size_t>(n);
    }
    ASSERT_EQ(out.Bytes(), whole) << trial;
  }
  // A reader that starts its sequence one byte late reads garbage.
  ArchiveReader in = ArchiveReader::FromBytes(whole);
  OstravelStream late(&in);
  // Taken before scrambling is on, so stored byte 1, written with entry 1 and chained to byte 0,
  // is decoded with entry 0 and no previous byte. From the next byte on the chaining is right
  // again, but the table index stays one behind.
  late.Read(std::vector<std::uint8_t>(1).data(), 1);
  late.SetScrambling(1);
  std::vector<std::uint8_t> rest(plain.size() - 1);
  late.Read(rest.data(), static_cast<int>(rest.size()));
  EXPECT_NE(rest, std::vector<std::uint8_t>(plain.begin() + 1, plain.end()));
}

TEST(OstravelStream, WriteLeavesTheCallersBufferAlone) {
  const std::uint8_t plain[4] = {1, 2, 3, 4};
  ArchiveWriter out;
  OstravelStream s(&out);
  s.SetScrambling(1);
  s.Write(plain, 4);
  EXPECT_EQ(plain[0], 1);
  EXPECT_EQ(plain[3], 4);
  // Shows that scrambling really was on; a plain write would leave the buffer unchanged too.
  EXPECT_NE(out.Bytes(), std::vector<std::uint8_t>(plain, plain + 4));
}

TEST(OstravelStream, SwitchingScramblingRestartsTheSequence) {
  ArchiveWriter out;
  OstravelStream s(&out);
  s.SetScrambling(1);
  WriteU32(&s, 7);
  s.SetScrambling(0);
  WriteU32(&s, 8);
  s.SetScrambling(1);
  WriteU32(&s, 7);
  const auto& b = out.Bytes();
  ASSERT_EQ(b.size(), 12u);
  // Both sevens were written at the start of a sequence, so bytes 0 to 3 equal bytes 8 to 11. Had
  // the position or the previous byte survived the switch, they would differ.
  EXPECT_TRUE(std::equal(b.begin(), b.begin() + 4, b.begin() + 8));
  EXPECT_EQ(b[4], 8);

  ArchiveReader in = ArchiveReader::FromBytes(b);
  OstravelStream r(&in);
  // The reader has to switch at the writer's offsets: on at 0, off at 4, on again at 8.
  r.SetScrambling(1);
  EXPECT_EQ(ReadU32(&r), 7u);
  r.SetScrambling(0);
  EXPECT_EQ(ReadU32(&r), 8u);
  r.SetScrambling(1);
  EXPECT_EQ(ReadU32(&r), 7u);
}

TEST(OstravelStream, StringsRoundTripScrambled) {
  ArchiveWriter out;
  OstravelStream s(&out);
  s.SetScrambling(1);
  s.WriteString("Brilliant");
  s.WriteString(nullptr);
  s.WriteString("");
  // Each text has a four-byte length before it; the null and the empty text are that length alone,
  // 21 bytes in all.
  EXPECT_EQ(out.Size(), 4 + 9 + 4 + 4);
  EXPECT_EQ(s.StringSize("Brilliant"), 13);

  ArchiveReader in = ArchiveReader::FromBytes(out.Bytes());
  OstravelStream r(&in);
  r.SetScrambling(1);
  EXPECT_STREQ(r.ReadString(), "Brilliant");
  // Null and empty are stored alike, so the reader cannot tell them apart and returns null for
  // both.
  EXPECT_EQ(r.ReadString(), nullptr);
  EXPECT_EQ(r.ReadString(), nullptr);
  EXPECT_FALSE(r.Failed());
}

TEST(OstravelStream, NullAndEmptyTextsAreFourZeroBytes) {
  ArchiveWriter out;
  OstravelStream s(&out);
  s.WriteString(nullptr);
  s.WriteString("");
  EXPECT_EQ(out.Bytes(), std::vector<std::uint8_t>(8, 0));
  s.WriteString("abc");
  // The length is stored low byte first, and no terminating zero follows the text.
  EXPECT_EQ(std::vector<std::uint8_t>(out.Bytes().begin() + 8, out.Bytes().end()),
            (std::vector<std::uint8_t>{3, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(s.StringSize(nullptr), 4);
  EXPECT_EQ(s.StringSize(""), 4);
}

TEST(OstravelStream, StringLengthBeyondTheRecordFailsWithoutReading) {
  // One more than the five bytes present, the largest signed 32-bit value, and a value that is -1
  // when taken as signed and would slip past a signed comparison.
  for (std::uint32_t length : {6u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    ArchiveWriter out;
    out.WriteU32(length);
    out.WriteText("abcde");
    ArchiveReader in = ArchiveReader::FromBytes(out.Bytes());
    OstravelStream r(&in);
    EXPECT_EQ(r.ReadString(), nullptr) << length;
    EXPECT_TRUE(r.Failed()) << length;
    EXPECT_EQ(in.Position(), 4) << length;  // the text bytes are not consumed
  }
}

TEST(OstravelStream, ShortReadZeroFillsAndFails) {
  const std::vector<std::uint8_t> stored = Scrambled({0x11, 0x22, 0x33, 0x44});
  ArchiveReader in = ArchiveReader::FromBytes(stored);
  in.SetBound(2);  // the record holds only two of the bytes
  OstravelStream r(&in);
  r.SetScrambling(1);
  std::uint8_t b[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  r.Read(b, 4);
  // Chaining looks only backwards, so the two bytes inside the bound decode correctly; the zeros
  // replace the 0xAA filler.
  EXPECT_EQ(std::vector<std::uint8_t>(b, b + 4), (std::vector<std::uint8_t>{0x11, 0x22, 0, 0}));
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Remaining(), 0);
}

TEST(OstravelStream, VersionHeaderThroughScrambling) {
  // Three parts of 3, 2 and 1 bytes (newest first), read by a caller who
  // knows one part: it must stand at the first byte of part 1.
  ArchiveWriter out;
  {
    OstravelStream s(&out);
    s.SetScrambling(1);
    // Sizes are listed from part 1 upwards, while the parts themselves are stored newest first.
    const std::int32_t sizes[3] = {1, 2, 3};
    WriteVersionHeader(&s, 3, sizes);
    const std::uint8_t parts[6] = {3, 3, 3, 2, 2, 1};
    s.Write(parts, 6);
  }
  EXPECT_EQ(out.Size(), VersionHeaderSize(3) + 6);
  ArchiveReader in = ArchiveReader::FromBytes(out.Bytes());
  OstravelStream r(&in);
  r.SetScrambling(1);
  int count = -1;
  // Parts 3 and 2, five bytes, are passed over. The scramble sequence has to advance across them,
  // or the single byte of part 1 would decode wrongly.
  ReadVersionHeader(&r, &count, 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ReadU8(&r), 1);
  EXPECT_EQ(r.Remaining(), 0);
  EXPECT_FALSE(r.Failed());
}

TEST(OstravelStream, NegativeCountsFailTheStream) {
  ArchiveReader in = ArchiveReader::FromBytes({1, 2, 3, 4});
  OstravelStream r(&in);
  r.SetScrambling(1);
  std::uint8_t b[2] = {9, 9};
  // A negative count is refused before the archive is touched, so the position stays at 0.
  r.Read(b, -2);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(in.Position(), 0);
  ArchiveWriter out;
  OstravelStream w(&out);
  w.Write(b, -2);
  EXPECT_TRUE(w.Failed());
  EXPECT_EQ(out.Size(), 0);
}

TEST(OstravelStream, WritingToAReaderFails) {
  ArchiveReader in = ArchiveReader::FromBytes({1, 2});
  OstravelStream r(&in);
  // A write to a stream made over a reader is reported through Failed.
  WriteU8(&r, 1);
  EXPECT_TRUE(r.Failed());
}

TEST(ScrambleTable, SettingReplacesTheTable) {
  // The table is process-wide: give ours back however the test ends.
  struct Restore {
    ~Restore() { SetScrambleTable(kDefaultScrambleTable); }
  } restore;
  MemorySettings settings;
  EXPECT_EQ(ApplyScrambleTableSetting(settings), ScrambleTableSetting::kAbsent);
  EXPECT_EQ(CurrentScrambleTable(), kDefaultScrambleTable);
  // A setting of blanks alone counts as absent, not as malformed.
  settings.SetText("Settings", "Scramble Table", "  ");
  EXPECT_EQ(ApplyScrambleTableSetting(settings), ScrambleTableSetting::kAbsent);

  std::string hex;
  // Two digits per entry, the first in lower case and the second in upper: i = 0 gives 0F, i = 1
  // gives 1E, i = 63 gives f0. That makes 128 digits for 64 entries.
  for (int i = 0; i < 64; ++i) hex += "0123456789abcdef"[i % 16], hex += "FEDCBA9876543210"[i % 16];
  settings.SetText("Settings", "Scramble Table", " " + hex + "\t");  // blanks around it are no part of it
  ASSERT_EQ(ApplyScrambleTableSetting(settings), ScrambleTableSetting::kUsed);
  const ScrambleTable table = CurrentScrambleTable();
  EXPECT_EQ(table[0], 0x0F);
  EXPECT_EQ(table[1], 0x1E);
  EXPECT_EQ(table[63], 0xF0);
  // Writer and reader made now both use it.
  const std::vector<std::uint8_t> stored = Scrambled({0, 0});
  // With zeros as input, the first byte is the entry itself, 0x0F, and the second is 0x1E ^ 0x0F =
  // 0x11.
  EXPECT_EQ(stored[0], 0x0F);
  ArchiveReader in = ArchiveReader::FromBytes(stored);
  OstravelStream r(&in);
  r.SetScrambling(1);
  EXPECT_EQ(ReadU16(&r), 0);

  // A malformed setting (too short, too long, not hexadecimal, blanks
  // inside) gives our table back.
  for (const std::string& bad :
       {hex.substr(2), hex + "00", "zz" + hex.substr(2), hex.substr(0, 64) + " " + hex.substr(65)}) {
    // Set again for each case; otherwise the default left by the previous case would hide a call
    // that did not reset the table. The last case keeps 128 characters, so its length alone does
    // not give it away.
    SetScrambleTable(table);
    settings.SetText("Settings", "Scramble Table", bad);
    EXPECT_EQ(ApplyScrambleTableSetting(settings), ScrambleTableSetting::kMalformed) << bad;
    EXPECT_EQ(CurrentScrambleTable(), kDefaultScrambleTable);
  }
}

TEST(ScrambleTable, AMalformedSettingIsExplainedOnceByName) {
  struct Restore {
    ~Restore() { SetScrambleTable(kDefaultScrambleTable); }
  } restore;
  doc_test::MessageRecorder messages;
  MemorySettings settings;
  // An absent setting is silent.
  UseScrambleTableSetting(settings);
  EXPECT_TRUE(messages.shown.empty());
  settings.SetText("Settings", "Scramble Table", "C5 07 89");
  UseScrambleTableSetting(settings);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find("\"Scramble Table\""), std::string::npos);
  EXPECT_NE(messages.shown[0].text.find("128 hexadecimal digits"), std::string::npos);
  EXPECT_EQ(CurrentScrambleTable(), kDefaultScrambleTable);
}

TEST(ScrambleTable, TheWriterWritesWithAnyTable) {
  ScrambleTable other{};
  // The sum wraps at 256, as at i = 28, where 60 + 196 gives 0. The step is odd, so the 64 entries
  // all differ.
  for (std::size_t i = 0; i < other.size(); ++i) other[i] = static_cast<std::uint8_t>(0x3C + 7 * i);
  // The first scrambled byte is T[0] ^ x (no chaining yet): the given
  // table's, and the program's own is left as it was.
  const gemfile::Bytes stored = gemfile::ScrambledBytes({0x00, 0x00}, other);
  EXPECT_EQ(stored[0], other[0]);
  EXPECT_EQ(stored[1], static_cast<std::uint8_t>(other[1] ^ stored[0]));
  EXPECT_EQ(CurrentScrambleTable(), kDefaultScrambleTable);
  // Without a table argument the default one is used.
  EXPECT_EQ(gemfile::ScrambledBytes({0x00})[0], kDefaultScrambleTable[0]);
}

TEST(SkipArchiveBytes, CountsAndEnds) {
  std::vector<std::uint8_t> bytes(3000);
  // The values wrap after 255, so the byte at offset n is n modulo 256.
  std::iota(bytes.begin(), bytes.end(), 0);
  ArchiveReader in = ArchiveReader::FromBytes(bytes);
  EXPECT_TRUE(SkipArchiveBytes(&in, 0));
  EXPECT_EQ(in.Position(), 0);
  // A negative count fails and leaves the position alone.
  EXPECT_FALSE(SkipArchiveBytes(&in, -1));
  EXPECT_EQ(in.Position(), 0);
  EXPECT_TRUE(SkipArchiveBytes(&in, 2500));  // 1024 + 1024 + 452
  EXPECT_EQ(in.Position(), 2500);
  // 2500 modulo 256 is 196. This read leaves 499 bytes, fewer than the 1000 asked for next.
  EXPECT_EQ(in.ReadU8(), static_cast<std::uint8_t>(2500));
  // Fewer bytes left than asked: all of them are consumed, the skip fails.
  EXPECT_FALSE(SkipArchiveBytes(&in, 1000));
  EXPECT_TRUE(in.AtEnd());
}

TEST(SkipArchiveBytes, NothingIsUnscrambled) {
  // Skipping works on the archive under the stream: the stream's scramble
  // sequence does not advance over skipped bytes.
  ArchiveWriter out;
  out.WriteU32(0xDEADBEEF);
  {
    OstravelStream s(&out);
    s.SetScrambling(1);
    WriteU32(&s, 42);
  }
  ArchiveReader in = ArchiveReader::FromBytes(out.Bytes());
  OstravelStream r(&in);
  r.SetScrambling(1);
  // Scrambling is already on here, yet 42 was written from entry 0. If the skip moved the sequence
  // on, the read below would start at entry 4 and give another number.
  ASSERT_TRUE(SkipArchiveBytes(&in, 4));
  EXPECT_EQ(ReadU32(&r), 42u);
}

}  // namespace

}  // namespace gem
