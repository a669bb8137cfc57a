/*
 * Checks how movies are read from stored records and made in memory, and how a movie's tilt angles
 * and frame timing are worked out. Record tests set fields, turn them into bytes, load these and
 * compare the sizes, the frame pointers and the messages shown. Most of them read the record
 * directly, and one goes through a whole document. A message recorder has to exist before the load
 * it watches. The path and pacing tests at the end need no record; they compare results with
 * values worked out by hand.
 */
#include "document/Movie.h"
#include "document/MoviePath.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace gem {

using namespace doc_test;

namespace {

std::unique_ptr<CMovie> Load(const Bytes& record) {
  ArchiveReader archive = ArchiveReader::FromBytes(record);
  return LoadMovieRecord(archive);
}

TEST(MovieRecord, StereoFramesComeInPairs) {
  MessageRecorder messages;
  gemfile::MovieFields f;  // "0002", 2 frames of 4 x 2 at 24 bits
  f.flags = 1;
  const Bytes record = gemfile::MovieRecord(f);
  std::unique_ptr<CMovie> movie = Load(record);
  ASSERT_TRUE(movie);
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(movie->GetFrameBytes(), 24u);
  // Stereo doubles the storage but not the frame count: frame n starts at 2n x 24 bytes, so frame
  // 1 has its two pictures at 48 and 72. Only frames 0 and 1 exist, and other numbers give null.
  EXPECT_EQ(movie->Frames().size(), 4u * 24u);  // two pairs
  EXPECT_TRUE(movie->IsStereo());
  EXPECT_EQ(movie->GetBitsPerPixel(), 24u);
  EXPECT_EQ(movie->Delay(), 40u);
  EXPECT_TRUE(movie->IsFromFile());
  // Frame 1, second of its pair, is the fourth frame stored.
  EXPECT_EQ(movie->GetFrame(1, false), movie->Frames().data() + 3 * 24);
  EXPECT_EQ(movie->GetFrame(1, true), movie->Frames().data() + 2 * 24);
  EXPECT_EQ(movie->GetFrame(2), nullptr);
  EXPECT_EQ(movie->GetFrame(-1), nullptr);  // the current frame right after Play
  // The frames are the record's bytes after its 32-byte head.
  EXPECT_TRUE(std::equal(movie->Frames().begin(), movie->Frames().end(), record.begin() + 32));
}

TEST(MovieRecord, EightBitFramesEndInTheirPalette) {
  MessageRecorder messages;
  gemfile::MovieFields f;
  f.version = "0001";
  f.width = 4;
  f.height = 4;
  f.frameCount = 3;
  f.bitsPerPixel = 8;
  std::unique_ptr<CMovie> movie = Load(gemfile::MovieRecord(f));
  ASSERT_TRUE(movie);
  // 4 x 4 pixels of one byte, then 256 palette entries of 4 bytes: 16 + 1024 = 1040. The palette
  // of frame 2 is therefore at 2 x 1040 + 16 = 2096.
  EXPECT_EQ(movie->GetFrameBytes(), 16u + 1024u);
  EXPECT_EQ(movie->GetBitsPerPixel(), 8u);
  EXPECT_FALSE(movie->IsStereo());
  EXPECT_EQ(movie->GetFramePalette(0), movie->GetFrame(0) + 16);
  EXPECT_EQ(movie->GetFramePalette(2), movie->Frames().data() + 2 * 1040 + 16);
  EXPECT_EQ(movie->GetFramePalette(3), nullptr);
  // Room for one frame at 3 bytes a pixel, 48 bytes, although the stored pixels take one byte
  // each.
  EXPECT_EQ(movie->ConversionBuffer().size(), 4u * 4u * 3u);
  const MovieBitmapHeader& h = movie->BitmapHeader();
  EXPECT_EQ(h.bitCount, 8);
  EXPECT_EQ(h.imageSize, 16u);
  EXPECT_EQ(h.xPixelsPerMetre, 2834);
  EXPECT_EQ(h.coloursUsed, 256u);
}

struct BadMovieCase {
  const char* name;
  gemfile::MovieFields fields;
  int message;  // 0: none
};

TEST(MovieRecord, MalformedRecordsGiveNoMovie) {
  // Starts from the good default fields, so each case differs from a valid record only in what its
  // callback sets.
  auto with = [](auto change) {
    gemfile::MovieFields f;
    change(f);
    return f;
  };
  const BadMovieCase cases[] = {
      {"wrong tag", with([](auto& f) { f.tag = "MOVE"; }), kMovieCorruptedText},
      {"version 0003", with([](auto& f) { f.version = "0003"; }), kMovieVersionUnsupportedText},
      {"version not digits", with([](auto& f) { f.version = "00x1"; }), kMovieVersionUnsupportedText},
      {"no frames", with([](auto& f) { f.frameCount = 0; }), 0},
      {"zero width", with([](auto& f) {
         f.width = 0;
         // Set by hand, because a size worked out from a width of 0 would be 0 too. The zero
         // dimension is then what the reader has to refuse, and it does so without a message.
         f.frameBytes = 24;
       }),
       0},
      {"zero height", with([](auto& f) {
         f.height = 0;
         f.frameBytes = 24;
       }),
       0},
      {"frame bytes fit no depth", with([](auto& f) {
         // 4 x 4 pixels take 48 bytes at 24 bits or 1040 at 8 bits with the palette; 100 is
         // neither.
         f.width = 4;
         f.height = 4;
         f.frameBytes = 100;
       }),
       kMovieCorruptedText},
      {"frames cut short", with([](auto& f) { f.frames = Bytes(47, 1); }), kMovieCorruptedText},
      {"stereo frames missing", with([](auto& f) {
         // 48 bytes would do for two plain frames of 24, but stereo needs two pairs, 96 bytes.
         f.flags = 1;
         f.frames = Bytes(48, 1);
       }),
       kMovieCorruptedText},
      // Rows of 5 pixels padded to whole words: 16 bytes a row, 48 a frame,
      // which is neither 5 x 3 x 3 nor 5 x 3 + 1024.
      {"rows padded to whole words", with([](auto& f) {
         f.width = 5;
         f.height = 3;
         f.frameBytes = 48;
       }),
       kMovieCorruptedText},
      // 65536 frames of 256 x 256: 12 GiB announced in a record of a few bytes.
      {"frames beyond the record", with([](auto& f) {
         f.frameCount = 0x10000;
         f.width = 256;
         f.height = 256;
         f.frames = Bytes(16, 0);
       }),
       kMovieCorruptedText},
      // 3 w h wraps to 2 in 32 bits.
      {"frame size wrapping", with([](auto& f) {
         f.width = 0x55555556u;
         f.height = 1;
         f.frameBytes = 2;
         // Two frames of the wrapped size, 2 x 2 bytes, so the record is consistent with itself
         // and only an unwrapped product shows the fault.
         f.frames = Bytes(4, 0);
       }),
       kMovieCorruptedText},
  };
  for (const BadMovieCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case, so a message from one case cannot count for the next.
    MessageRecorder messages;
    EXPECT_FALSE(Load(gemfile::MovieRecord(c.fields)));
    if (c.message == 0) {
      EXPECT_TRUE(messages.shown.empty());
    } else {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(messages.shown[0].text, ResourceString(c.message));
      EXPECT_EQ(messages.shown[0].icon, MessageIcon::kStop);
    }
  }
}

// Stored frames are width x height x 3 bytes or width x height + 1024,
// whatever the width: their rows follow each other unpadded.
TEST(MovieRecord, FramesOfAnyWidthAreReadAsStored) {
  struct Case {
    std::uint32_t width, height;
    int bits;
    std::uint32_t frameBytes, rowBytes;
  };
  // Widths 5, 6 and 7 matter most: 5 x 3 = 15 bytes a row is no multiple of 4, and padding it to
  // 16 would make the frame 48 bytes and not 45.
  const Case cases[] = {
      {4, 3, 24, 36, 12}, {5, 3, 24, 45, 15}, {6, 3, 24, 54, 18}, {7, 3, 24, 63, 21},
      {1, 1, 24, 3, 3},   {7, 3, 8, 1045, 7}, {5, 2, 8, 1034, 5}, {8, 3, 8, 1048, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " at " << c.bits);
    MessageRecorder messages;
    gemfile::MovieFields f;
    f.width = c.width;
    f.height = c.height;
    f.bitsPerPixel = c.bits;
    const Bytes record = gemfile::MovieRecord(f);
    std::unique_ptr<CMovie> movie = Load(record);
    ASSERT_TRUE(movie);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(movie->GetFrameBytes(), c.frameBytes);
    EXPECT_EQ(movie->RowBytes(), c.rowBytes);
    EXPECT_EQ(movie->GetBitsPerPixel(), static_cast<std::uint32_t>(c.bits));
    ASSERT_EQ(movie->Frames().size(), 2u * c.frameBytes);
    EXPECT_TRUE(std::equal(movie->Frames().begin(), movie->Frames().end(), record.begin() + 32));
    EXPECT_EQ(movie->GetFrame(1), movie->Frames().data() + c.frameBytes);
  }
}

TEST(MovieRecord, AFileWithFramesFiveWideOpensWithItsMovie) {
  for (int bits : {24, 8}) {
    SCOPED_TRACE(bits);
    gemfile::MovieFields f;
    f.width = 5;
    f.height = 3;
    f.bitsPerPixel = bits;
    const Bytes record = gemfile::MovieRecord(f);
    // The cut is needed for the file to open at all; the movie record alone would be refused.
    std::unique_ptr<DIAMOND> brilliant = TestRegistry().MakeCutByTypeId(268);
    DocumentFixture d;
    EXPECT_GT(d.Open(Container({{kGemRecMovie, record},
                                {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant)}})),
              0);
    EXPECT_TRUE(d.messages.shown.empty());
    CMovie* movie = d.document->GetMovie();
    ASSERT_TRUE(movie);
    std::uint32_t w = 0, h = 0;
    movie->GetSize(w, h);
    EXPECT_EQ(w, 5u);
    EXPECT_EQ(h, 3u);
    EXPECT_EQ(movie->GetFrameCount(), 2u);
    EXPECT_TRUE(std::equal(movie->Frames().begin(), movie->Frames().end(), record.begin() + 32));
  }
}

TEST(MovieRecord, OlderVersionsHaveNoFlagsWord) {
  MessageRecorder messages;
  gemfile::MovieFields f;
  f.version = "0000";
  f.flags = 1;  // not written: "0000" has no flags word
  std::unique_ptr<CMovie> movie = Load(gemfile::MovieRecord(f));
  ASSERT_TRUE(movie);
  EXPECT_FALSE(movie->IsStereo());
  EXPECT_EQ(movie->GetFrameCount(), 2u);
}

TEST(MovieCreate, RefusesWhatItCannotHold) {
  EXPECT_TRUE(CMovie::Create(8, 2, 3, 24, false));
  EXPECT_FALSE(CMovie::Create(8, 2, 3, 16, false));
  // 6 x 3 = 18 bytes a row is not a multiple of 4, while 8 x 3 = 24 is. Stored frames are exempt
  // from this rule, as the next line shows, but not from the one against a zero height.
  EXPECT_FALSE(CMovie::Create(6, 2, 3, 24, false));  // a recorded frame is a picture's copy: whole-word rows
  EXPECT_TRUE(CMovie::CreateForStoredFrames(6, 2, 3, 24, false));
  EXPECT_TRUE(CMovie::CreateForStoredFrames(7, 2, 3, 8, true));
  EXPECT_FALSE(CMovie::CreateForStoredFrames(7, 0, 3, 8, true));
  EXPECT_FALSE(CMovie::Create(8, 0, 3, 24, false));
  // The product of these sizes passes 64 bits as well as 32, so it has to be refused before a
  // wrapped result is used to allocate.
  EXPECT_FALSE(CMovie::Create(0x40000000u, 0x40000000u, 0xFFFFFFFFu, 24, true));
  std::unique_ptr<CMovie> made = CMovie::Create(8, 2, 3, 24, false);
  EXPECT_EQ(made->Delay(), kMovieDelayWhenMade);
  EXPECT_FALSE(made->IsFromFile());
}

TEST(MoviePath, TheTiltCurveTurnsAboutBothAxes) {
  CPath path;
  path.Reset();
  EXPECT_EQ(path.lastFrame, 99);
  EXPECT_EQ(path.currentFrame, 0);
  EXPECT_EQ(path.framesPerSecond, 12.0);
  // Both start at 1 so that an angle the call failed to write would show.
  double a = 1.0, b = 1.0;
  // In doubles cos(pi/2) is about 6e-17 and not 0; times 5 degrees in radians, 0.087, that is
  // about 5e-18, within the tolerance.
  path.AnglesOfFrame(0, a, b);  // cos(pi/2) for both
  EXPECT_NEAR(a, 0.0, 1e-17);
  EXPECT_NEAR(b, 0.0, 1e-17);
  path.AnglesOfFrame(25, a, b);  // A: cos(pi + pi/2) = 0; B: cos(0) = 1
  EXPECT_NEAR(a, 0.0, 1e-16);
  EXPECT_NEAR(b, 3.0 * std::numbers::pi / 180.0, 1e-16);
  path.AnglesOfFrame(75, a, b);  // A: cos(3 pi + pi/2) = 0; B: cos(-pi) = -1
  EXPECT_NEAR(b, -3.0 * std::numbers::pi / 180.0, 1e-16);
  // Frame n is at n / 100 of the curve, so frame 100 would equal frame 0 and the loop of 0 to 99
  // closes without a repeat. A swings 5 degrees twice in that time, B 3 degrees once.
  path.AnglesOfFrame(12, a, b);
  EXPECT_NEAR(a, 5.0 * std::numbers::pi / 180.0 * std::cos(4 * std::numbers::pi * 0.12 + std::numbers::pi / 2),
              1e-16);
}

TEST(MoviePacing, FramesFollowTheIntervalAndMissedOnesAreNotCaughtUp) {
  const std::uint32_t interval = MovieFrameInterval(CPath::kFramesPerSecond);
  EXPECT_EQ(interval, 83u);  // 1000 / 12, truncated
  std::uint32_t start = 0;
  // A start of 0 means the clock is not running: the call stores the tick and shows nothing. After
  // that a frame is due once 83 ms have passed, so 1082 is one too early and 1083 is right.
  EXPECT_FALSE(AdvanceMoviePacing(start, 1000, interval));  // starts the clock
  EXPECT_EQ(start, 1000u);
  EXPECT_FALSE(AdvanceMoviePacing(start, 1082, interval));
  EXPECT_TRUE(AdvanceMoviePacing(start, 1083, interval));
  EXPECT_EQ(start, 1083u);
  // 200 ms late: one frame, and the clock restarts one interval back.
  EXPECT_TRUE(AdvanceMoviePacing(start, 1283, interval));
  EXPECT_EQ(start, 1200u);
  EXPECT_FALSE(AdvanceMoviePacing(start, 1282, interval));
  // The tick count wraps around.
  start = 0xFFFFFFF0u;
  // The unsigned difference stays right across the wrap: 0x50 - 0xFFFFFFF0 = 96. The start moves
  // on by 83 and not by 96, so the 13 ms left over count towards the next frame.
  EXPECT_TRUE(AdvanceMoviePacing(start, 0x00000050u, interval));  // 96 ms later
  EXPECT_EQ(start, 0xFFFFFFF0u + 83u);
}

}  // namespace

}  // namespace gem
