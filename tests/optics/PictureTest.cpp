/*
 * Records drawing calls in a Picture and checks the recording in two ways: by replaying it into a
 * CallLog and comparing the logged calls with the expected ones, and by reading the recorded words
 * directly. Words lie in blocks chained through the word at kBlockLinkWord, and a record is an
 * opcode followed by its arguments. The tests follow this from call order across blocks, through
 * the point where a new block opens and how values sit in words, to the copying of texts and the
 * growth of their table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "optics/device/Picture.h"
#include "DeviceTestSupport.h"

namespace gem {

// Lets a test forge a word of a recording, as a damaged one would have it.
struct PictureTestAccess {
  static RecordWord* FirstBlock(Picture& picture) { return picture.firstBlock_; }
};

namespace {

using device_test::AllOperations;
using device_test::CallLog;
using device_test::DeviceCall;

// What replaying an operation gives: Text2 is kept as Text3 at z = 0.
DeviceCall ReplayedAs(const DeviceCall& call) {
  // Calls other than Text2 are expected back unchanged, so a round trip can be compared with ==.
  if (call.name != "Text2") return call;
  return {"Text3", {call.floats[0], call.floats[1], 0.0f}, {}, call.text};
}

int BlockCount(const Picture& picture) {
  // Follows the links from the first block; a zero link ends the chain.
  int blocks = 0;
  for (const RecordWord* b = picture.FirstBlock(); b != nullptr; b = b[kBlockLinkWord].AsBlock()) ++blocks;
  return blocks;
}

// Counts the current block only: when a second block opens, the count starts again from that
// block's first word.
std::ptrdiff_t UsedWords(const Picture& picture) { return picture.WritePosition() - picture.CurrentBlock(); }

// One-word records up to `used` words in the first block.
void FillFirstBlock(Picture& picture, int used) {
  // EnableBlend has no arguments, so each call adds just its opcode and the next record can be
  // made to start at a chosen word.
  for (int i = 0; i < used; ++i) picture.EnableBlend();
  ASSERT_EQ(UsedWords(picture), used);
}

TEST(PictureReplay, EveryOperationComesBackInOrderAcrossSeveralBlocks) {
  Picture picture;
  std::vector<DeviceCall> expected;
  // 30 rounds of about 70 words make some 2100 words, more than four blocks of 498 hold; the check
  // below asks for four, which leaves room for a slightly shorter round.
  constexpr int kRounds = 30;  // about 70 words a round: five blocks
  for (int round = 0; round < kRounds; ++round) {
    for (const auto& op : AllOperations()) {
      op.call(picture);
      expected.push_back(ReplayedAs(op.received));
    }
  }
  EXPECT_GE(BlockCount(picture), 4);
  for (int pass = 0; pass < 2; ++pass) {  // a replay leaves the recording as it was
    SCOPED_TRACE(pass);
    CallLog log;
    EXPECT_TRUE(picture.Replay(log));
    // Must stop the test on a mismatch, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(log.calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(log.calls[i], expected[i]) << "call " << i;
  }
}

TEST(PictureReplay, AnEmptyRecordingSucceedsAndCallsNothing) {
  Picture picture;
  CallLog log;
  EXPECT_TRUE(picture.Replay(log));
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(picture.WritePosition(), picture.FirstBlock());
}

TEST(PictureReplay, AnUnknownOpcodeStopsTheReplayWithFalseAfterTheRecordsBeforeIt) {
  Picture picture;
  picture.EnableBlend();
  picture.Color(0.5f, 0.25f, 1.0f);
  picture.DisableBlend();
  // EnableBlend fills word 0 and Color words 1 to 4, an opcode and three floats, so the opcode of
  // DisableBlend is at word 5.
  PictureTestAccess::FirstBlock(picture)[5] = RecordWord::FromCode(kOpContinuation + 1);  // the third record
  CallLog log;
  EXPECT_FALSE(picture.Replay(log));
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[1], (DeviceCall{"Color", {0.5f, 0.25f, 1.0f}, {}, ""}));
}

// Where a record of n words goes when u words of the first block are used:
// it fits while u + n <= 498; otherwise a continuation (opcode 39 and the new
// block) is written at u and the record opens the next block.
TEST(PictureLayout, ARecordThatWouldPassWord498OpensANewBlock) {
  struct Case {
    const char* name;
    int used;
    void (*record)(Picture&);
    int words;
    bool opensBlock;
  };
  // 493 + 5 = 498 just fits, while 494 + 5 = 499 does not. Because no record passes 498, words 498
  // and 499 remain for a continuation even in the fullest block.
  const std::vector<Case> cases = {
      {"five words at 493 end at 498", 493, [](Picture& p) { p.ClearColor(1, 2, 3, 4); }, 5, false},
      {"five words at 494 would pass it", 494, [](Picture& p) { p.ClearColor(1, 2, 3, 4); }, 5, true},
      {"text at 494 would pass it", 494, [](Picture& p) { p.Text3(1, 2, 3, "x"); }, 5, true},
      {"three words at 496 would pass it", 496, [](Picture& p) { p.Vertex2(1, 2); }, 3, true},
      {"one word at 497 fits", 497, [](Picture& p) { p.End(); }, 1, false},
      {"one word at 498 does not", 498, [](Picture& p) { p.End(); }, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture;
    FillFirstBlock(picture, c.used);
    c.record(picture);
    const RecordWord* first = picture.FirstBlock();
    EXPECT_EQ(BlockCount(picture), c.opensBlock ? 2 : 1);
    if (!c.opensBlock) {
      EXPECT_EQ(UsedWords(picture), c.used + c.words);
      EXPECT_TRUE(first[kBlockLinkWord].IsZero());
      continue;
    }
    const RecordWord* second = first[kBlockLinkWord].AsBlock();
    EXPECT_EQ(first[c.used].AsCode(), kOpContinuation);
    EXPECT_EQ(first[c.used + 1].AsBlock(), second);  // the link itself when the continuation is at 498
    // The words left over stay zero: with 494 used, the continuation takes 494 and 495 and the
    // loop checks 496 to 498. With 498 used there is nothing to check.
    for (int w = c.used + 2; w < kBlockLinkWord; ++w) EXPECT_TRUE(first[w].IsZero()) << "word " << w;
    EXPECT_EQ(picture.CurrentBlock(), second);
    // The record moves whole: none of its words stay behind in the first block.
    EXPECT_EQ(UsedWords(picture), c.words);
    EXPECT_TRUE(second[kBlockLinkWord].IsZero());
    CallLog log;
    EXPECT_TRUE(picture.Replay(log));
    // One call for each filling record plus the record under test; the continuation itself calls
    // nothing on the device.
    EXPECT_EQ(log.calls.size(), static_cast<std::size_t>(c.used) + 1);
  }
}

TEST(PictureLayout, FloatsCodesAndTextsKeepTheirValuesInPointerSizedWords) {
  static_assert(sizeof(RecordWord) == sizeof(void*));
  Picture picture;
  picture.Vertex3(-0.0f, 3.4028235e38f, 1.17549435e-38f);
  picture.PolygonMode(-1, 0x1B01);
  picture.Text3(0, 0, 0, "kept");
  const RecordWord* w = picture.FirstBlock();
  EXPECT_EQ(w[0].AsCode(), kOpVertex3);
  // -0.0f compares equal to 0.0f, so only the sign bit shows that the value was kept.
  EXPECT_TRUE(std::signbit(w[1].AsFloat()));
  EXPECT_EQ(w[2].AsFloat(), 3.4028235e38f);
  EXPECT_EQ(w[3].AsFloat(), 1.17549435e-38f);
  EXPECT_EQ(w[4].AsCode(), kOpPolygonMode);
  EXPECT_EQ(w[5].AsInt(), -1);
  EXPECT_EQ(w[6].AsInt(), 0x1B01);
  EXPECT_EQ(w[7].AsCode(), kOpText);
  // The text record has its opcode at word 7 and its coordinates at 8 to 10, so its text is at 11.
  EXPECT_STREQ(w[11].AsText(), "kept");
  EXPECT_EQ(UsedWords(picture), 4 + 3 + 5);
}

// A record holds its text as a pointer in one word, so recording has to copy the characters; both
// buffers are gone before the replay reads them.
TEST(PictureTexts, ARecordedTextOutlivesTheCallersBuffer) {
  Picture picture;
  {
    std::string caller = "first";
    picture.Text2(1.0f, 2.0f, caller.c_str());
    caller.assign(200, 'z');  // reallocated and overwritten
  }
  auto buffer = std::make_unique<char[]>(8);
  std::strcpy(buffer.get(), "second");
  picture.Text3(3.0f, 4.0f, 5.0f, buffer.get());
  buffer.reset();
  picture.Text2(0.0f, 0.0f, nullptr);  // nothing to copy: an empty text
  CallLog log;
  ASSERT_TRUE(picture.Replay(log));
  ASSERT_EQ(log.calls.size(), 3u);
  EXPECT_EQ(log.calls[0], (DeviceCall{"Text3", {1.0f, 2.0f, 0.0f}, {}, "first"}));
  EXPECT_EQ(log.calls[1], (DeviceCall{"Text3", {3.0f, 4.0f, 5.0f}, {}, "second"}));
  EXPECT_EQ(log.calls[2], (DeviceCall{"Text3", {0.0f, 0.0f, 0.0f}, {}, ""}));
  EXPECT_EQ(picture.FirstBlock()[0].AsCode(), kOpText);  // Text2 is recorded as Text3
}

TEST(PictureTexts, TheTextTableStartsAt16AndDoubles) {
  Picture picture;
  EXPECT_EQ(picture.TextCapacity(), 0);
  const std::vector<std::pair<int, int>> countToCapacity = {{1, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 64}};
  int count = 0;
  // The count runs on from step to step, so one table keeps growing: the 17th text takes it from
  // 16 to 32 and the 33rd to 64.
  for (auto [target, capacity] : countToCapacity) {
    while (count < target) picture.Text2(0, 0, std::to_string(count++).c_str());
    EXPECT_EQ(picture.TextCount(), target);
    EXPECT_EQ(picture.TextCapacity(), capacity) << "after " << target << " texts";
  }
  CallLog log;
  ASSERT_TRUE(picture.Replay(log));
  // Each text is its own index in decimal, so one lost or misplaced as the table grew would show
  // here.
  for (int i = 0; i < count; ++i) EXPECT_EQ(log.calls[static_cast<std::size_t>(i)].text, std::to_string(i));
}

}  // namespace
}  // namespace gem
