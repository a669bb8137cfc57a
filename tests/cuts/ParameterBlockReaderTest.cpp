#include "cuts/ParameterBlockReader.h"

#include "cuts/StorageDiamondParameters.h"
#include "platform/MemoryStream.h"
#include "tests/support/ParameterBlockWriter.h"

#include <gtest/gtest.h>

namespace gem {

namespace {

using pbw::Bytes;

struct ReadResult {
  bool ok;
  bool streamFailed;
  std::int64_t left;
  CStorageDiamondParameters store;
};

ReadResult ReadBlock(const Bytes& bytes) {
  ReadResult r{};
  MemoryStream stream(bytes);
  ParameterBlockReader reader(&r.store);
  r.ok = reader.Read(&stream);
  r.streamFailed = stream.Failed();
  r.left = stream.Remaining();
  return r;
}

double Double(const CStorageDiamondParameters& s, int key) {
  double v = -999;
  EXPECT_TRUE(s.GetDouble(key, v)) << "key " << key;
  return v;
}

bool HasDouble(const CStorageDiamondParameters& s, int key) {
  double v;
  return s.GetDouble(key, v);
}

int CountDoubles(const CStorageDiamondParameters& s) {
  int n = 0;
  for (int key = -10; key < 5000; ++key) n += HasDouble(s, key);
  return n;
}

// Section 1 with only its first (D1a) and second (D1b) double blocks set.
Bytes Section1(std::uint32_t maskA, const std::vector<double>& a, std::uint32_t maskB = 0,
               const std::vector<double>& b = {}) {
  Bytes s;
  pbw::Doubles(s, maskA, a);
  pbw::Doubles(s, maskB, b);
  for (int i = 0; i < 5; ++i) pbw::AppendU32(s, 0);
  return s;
}

TEST(ParameterBlockReader, OneSectionStoresFirstKeyAndReadsLaterBlocksWithTheirMasks) {
  // D1a bit 0 is key 1; D1b bit 8 is the crown height (391).
  const ReadResult r = ReadBlock(pbw::Block({Section1(0x1, {4.2}, 1u << 8, {15.5})}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(Double(r.store, 1), 4.2);
  EXPECT_EQ(Double(r.store, 391), 15.5);
  EXPECT_EQ(CountDoubles(r.store), 2);
}

TEST(ParameterBlockReader, SkipAndEndMarksReadValuesWithoutStoringThem) {
  // D1a: bit 8 is the skip mark, bit 31 the end mark, bit 15 the crown angle.
  const ReadResult r = ReadBlock(pbw::Block({Section1((1u << 8) | (1u << 15) | (1u << 31), {1.0, 34.5, 2.0})}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(Double(r.store, 443), 34.5);
  EXPECT_EQ(CountDoubles(r.store), 1);

  // D5 ends at bit 21; bits after it are read and dropped as well.
  Bytes sections[5];
  for (int k = 1; k <= 4; ++k) sections[k - 1] = pbw::EmptySection(k);
  pbw::Doubles(sections[4], (1u << 0) | (1u << 21) | (1u << 22) | (1u << 31), {1.0, 2.0, 3.0, 4.0});
  const ReadResult d5 = ReadBlock(pbw::Block({sections, sections + 5}));
  EXPECT_TRUE(d5.ok);
  EXPECT_EQ(d5.left, 0);
  EXPECT_EQ(Double(d5.store, 2830), 1.0);
  EXPECT_EQ(CountDoubles(d5.store), 1);
}

TEST(ParameterBlockReader, SectionsNewerThanKnownAreSkippedBySize) {
  std::vector<Bytes> sections;
  for (int k = 1; k <= 8; ++k) sections.push_back(pbw::EmptySection(k));
  sections[0] = Section1(0x1, {6.5});
  sections.push_back(Bytes{1, 2, 3, 4, 5, 6, 7});  // section 9: unknown, any bytes
  sections.push_back(Bytes(13, 0xEE));             // section 10
  const ReadResult r = ReadBlock(pbw::Block(sections));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(Double(r.store, 1), 6.5);
  EXPECT_EQ(CountDoubles(r.store), 1);
}

TEST(ParameterBlockReader, GroupReadsSubBlocksUpToHighestOuterBit) {
  // G1a with outer mask 0x4: sub-blocks for entries 0, 1 and 2 follow; entry
  // 2 is {4, 1041}. Entry 0 is not flagged, but its sub-block is still read.
  Bytes s;
  for (int i = 0; i < 4; ++i) pbw::AppendU32(s, 0);
  pbw::Group(s, 0x4, {{0x1, {7.0}}, {0, {}}, {0x2, {8.0}}});
  pbw::Group(s, 0, {});
  pbw::DoubleArrays(s, 0x1, {{1.0, 2.0}});  // A1 bit 0 is 2911
  const ReadResult r = ReadBlock(pbw::Block({s}));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(Double(r.store, 17), 7.0);
  EXPECT_EQ(Double(r.store, 1042), 8.0);
  std::vector<double> list;
  EXPECT_TRUE(r.store.GetDoubleVector(2911, list));
  EXPECT_EQ(list, (std::vector<double>{1.0, 2.0}));
}

TEST(ParameterBlockReader, GroupSkipEntryAndBitsBeyondCountAreDropped) {
  // G1a entry 4 is {8, 2905}: nothing stored. G6 entry 10 is {31, 1049}: j = 31
  // is beyond its count.
  Bytes s1;
  for (int i = 0; i < 4; ++i) pbw::AppendU32(s1, 0);
  pbw::Group(s1, 1u << 4, {{0, {}}, {0, {}}, {0, {}}, {0, {}}, {0xFF, {1, 2, 3, 4, 5, 6, 7, 8}}});
  pbw::Group(s1, 0, {});
  pbw::AppendU32(s1, 0);
  std::vector<Bytes> sections{s1};
  for (int k = 2; k <= 6; ++k) sections.push_back(pbw::EmptySection(k));
  std::vector<pbw::SubBlock> subs(11, {0, {}});
  subs[10] = {(1u << 30) | (1u << 31), {30.0, 31.0}};
  sections[5].clear();
  pbw::Group(sections[5], 1u << 10, subs);
  const ReadResult r = ReadBlock(pbw::Block(sections));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(Double(r.store, 1079), 30.0);
  EXPECT_EQ(CountDoubles(r.store), 1);
}

TEST(ParameterBlockReader, TextsIntsAndArraysOfSectionsTwoToFour) {
  std::vector<Bytes> sections{pbw::EmptySection(1), {}, {}, {}};
  pbw::Ints(sections[1], 0x3, {5, 0xFFFFFFFF});       // 2895, 2896
  pbw::IntArrays(sections[1], 0x3, {{}, {1, 2, 3}});  // 2949 empty, 2950
  pbw::Texts(sections[2], 0x5, {"round", ""});        // 2958, 2960
  pbw::DoubleArrays(sections[3], 0x2, {{0.25}});      // 2925
  const ReadResult r = ReadBlock(pbw::Block(sections));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.left, 0);
  int i = 0;
  EXPECT_TRUE(r.store.GetInt(2895, i));
  EXPECT_EQ(i, 5);
  EXPECT_TRUE(r.store.GetInt(2896, i));
  EXPECT_EQ(i, -1);
  std::vector<int> ints;
  EXPECT_FALSE(r.store.GetIntVector(2949, ints));  // a zero count stores nothing
  EXPECT_TRUE(r.store.GetIntVector(2950, ints));
  EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
  const char* text = nullptr;
  EXPECT_TRUE(r.store.GetCString(2958, text));
  EXPECT_STREQ(text, "round");
  EXPECT_TRUE(r.store.GetCString(2960, text));
  EXPECT_STREQ(text, "");
  std::vector<double> list;
  EXPECT_TRUE(r.store.GetDoubleVector(2925, list));
  EXPECT_EQ(list, std::vector<double>{0.25});
}

TEST(ParameterBlockReader, WithoutVersionMarkConsumesFourBytesAndStoresNothing) {
  const ReadResult r = ReadBlock(Bytes{0x56, 0x33, 0x01, 0x00, 0xAA, 0xBB});
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(CountDoubles(r.store), 0);
}

// Every bit of every block set, each value naming its block and position:
// the measured quantities of the report land under their keys, and the
// keys of every kind add up to the tables' sizes.
constexpr double Tag(int block, int i, int j = 0) { return block * 10000 + i * 100 + j; }

Bytes FullGroup(int block) {
  Bytes out;
  std::vector<pbw::SubBlock> subs;
  for (int i = 0; i < 32; ++i) {
    pbw::SubBlock sub{0xFFFFFFFF, {}};
    for (int j = 0; j < 32; ++j) sub.values.push_back(Tag(block, i, j));
    subs.push_back(sub);
  }
  pbw::Group(out, 0xFFFFFFFF, subs);
  return out;
}

Bytes FullDoubles(int block) {
  Bytes out;
  constexpr int kDoubles = 32;
  std::vector<double> v;
  v.reserve(kDoubles);
  for (int i = 0; i < kDoubles; ++i) v.push_back(Tag(block, i));
  pbw::Doubles(out, 0xFFFFFFFF, v);
  return out;
}

Bytes FullBlock() {
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  std::vector<std::vector<double>> arrays(32, {1.0, 2.0});
  std::vector<std::vector<std::uint32_t>> intArrays(32, {3});
  Bytes a1, a4, ia2, i2, s3;
  pbw::DoubleArrays(a1, 0xFFFFFFFF, arrays);
  pbw::DoubleArrays(a4, 0xFFFFFFFF, arrays);
  pbw::IntArrays(ia2, 0xFFFFFFFF, intArrays);
  pbw::Ints(i2, 0xFFFFFFFF, std::vector<std::uint32_t>(32, 4));
  pbw::Texts(s3, 0xFFFFFFFF, std::vector<std::string>(32, "t"));
  return pbw::Block(
      {cat({FullDoubles(1), FullDoubles(2), FullDoubles(3), FullDoubles(4), FullGroup(5), FullGroup(6), a1}),
       cat({i2, ia2}), s3, a4, FullDoubles(50), FullGroup(60), cat({FullGroup(70), FullGroup(71)}),
       FullGroup(80)});
}

TEST(ParameterBlockReader, FullBlockFillsEveryKeyOfTheTables) {
  const ReadResult r = ReadBlock(FullBlock());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.left, 0);

  struct Case {
    int key;
    double tag;
  };
  const Case cases[] = {
      {1, Tag(1, 0)},        {7, Tag(1, 3)},        {95, Tag(1, 12)},      {443, Tag(1, 15)},
      {939, Tag(1, 18)},     {943, Tag(1, 21)},     {947, Tag(1, 24)},     {1047, Tag(1, 27)},
      {391, Tag(2, 8)},      {43, Tag(2, 11)},      {2793, Tag(2, 14)},    {2785, Tag(2, 20)},
      {223, Tag(5, 21, 18)}, {571, Tag(5, 27, 18)}, {687, Tag(5, 29, 10)}, {699, Tag(5, 30, 10)},
      {711, Tag(6, 0, 10)},  {2860, Tag(50, 20)},   {2877, Tag(80, 5, 0)}, {2332, Tag(71, 30, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(Double(r.store, c.key), c.tag) << c.key;

  // 2950 keys in all: 8 ints, 6 texts, 8 int lists, 38 double lists.
  EXPECT_EQ(CountDoubles(r.store), 2950 - 8 - 6 - 8 - 38);
  int ints = 0, texts = 0, intLists = 0, doubleLists = 0;
  for (int key = 0; key < 5000; ++key) {
    int i;
    std::string t;
    std::vector<int> il;
    std::vector<double> dl;
    ints += r.store.GetInt(key, i);
    texts += r.store.GetString(key, t);
    intLists += r.store.GetIntVector(key, il);
    doubleLists += r.store.GetDoubleVector(key, dl);
  }
  EXPECT_EQ(ints, 8);
  EXPECT_EQ(texts, 6);
  EXPECT_EQ(intLists, 8);
  EXPECT_EQ(doubleLists, 38);
}

TEST(ParameterBlockReader, EveryTruncationFailsCleanly) {
  const Bytes full = FullBlock();
  for (std::size_t n = 0; n < full.size(); n += (n < 64 ? 1 : 37)) {
    const ReadResult r = ReadBlock(Bytes(full.begin(), full.begin() + n));
    EXPECT_FALSE(r.ok) << "prefix " << n;
  }
}

TEST(ParameterBlockReader, OversizedLengthsAndCountsAreRefused) {
  struct Case {
    const char* what;
    Bytes section3;  // text section
    Bytes section4;  // double-array section
  };
  auto u32s = [](std::initializer_list<std::uint32_t> words) {
    Bytes out;
    for (std::uint32_t w : words) pbw::AppendU32(out, w);
    return out;
  };
  const Case cases[] = {
      {"text length wraps", u32s({0x1, 0xFFFFFFFF}), u32s({0})},
      {"text longer than the block", u32s({0x1, 1000, 0x41414141}), u32s({0})},
      {"array count beyond the block", u32s({0}), u32s({0x1, 0x20000000})},
      {"array count above int", u32s({0}), u32s({0x1, 0x80000001})},
  };
  for (const Case& c : cases) {
    const ReadResult r =
        ReadBlock(pbw::Block({pbw::EmptySection(1), pbw::EmptySection(2), c.section3, c.section4}));
    EXPECT_FALSE(r.ok) << c.what;
    // A refusal fails the stream too: a caller that checks it does not read
    // on from the middle of the block.
    EXPECT_TRUE(r.streamFailed) << c.what;
  }
  {
    // Three sections, then a section-3 text length above INT_MAX.
    const ReadResult r =
        ReadBlock(pbw::Block({pbw::EmptySection(1), pbw::EmptySection(2), u32s({0x1, 0x80008080})}));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.streamFailed);
  }
  // A header announcing 65535 sections whose sizes are not there.
  EXPECT_FALSE(ReadBlock(u32s({0xFFFF3256, 1, 2})).ok);

  // A stream that claims far more bytes than it holds (a huge record, say):
  // a text length beyond what one read takes is refused before the buffer
  // is sized for it.
  struct ClaimsMore : MemoryStream {
    using MemoryStream::MemoryStream;
    std::int64_t Remaining() const override { return std::int64_t(1) << 40; }
  };
  ClaimsMore huge(pbw::Block({pbw::EmptySection(1), pbw::EmptySection(2), u32s({0x1, 0x80000000u, 0})}));
  CStorageDiamondParameters store;
  EXPECT_FALSE(ParameterBlockReader(&store).Read(&huge));
  std::string text;
  EXPECT_FALSE(store.GetString(2958, text));
}

}  // namespace

}  // namespace gem
