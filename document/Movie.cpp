/*
 * Builds and loads the rotation movie's frame store, one flat buffer in which mono frames follow
 * one another and stereo frames lie as neighbouring pairs. Create and CreateForStoredFrames differ
 * only in the width rule, and both end in Make, which checks the sizes before it allocates.
 * LoadMovieRecord checks tag, version, header and the length of the frame data, in that order,
 * before it asks for a movie and fills its buffer in one read.
 */
#include "document/Movie.h"

#include "document/DocumentMessages.h"
#include "document/RecordBytes.h"

#include <cstring>
#include <new>

namespace gem {
namespace {

constexpr char kMovieTag[4] = {'M', 'O', 'V', 'I'};
constexpr int kLastMovieVersion = 2;
constexpr int kMovieVersionWithFlags = 2;
constexpr std::uint32_t kStereoFlag = 0x1;
constexpr std::uint32_t kRecordedWidthMultiple = 4;

// Frame bytes of a movie of this size; 0 for a bit depth other than 8 or
// 24. In 64 bits: width and height come from files.
std::uint64_t FrameBytesOf(std::uint64_t width, std::uint64_t height, int bits) {
  if (bits == 24) return width * height * 3;
  // An 8-bit frame carries its own palette: 320 x 200 gives 64000 + 1024 = 65024 bytes, against
  // 192000 at 24 bits.
  if (bits == 8) return width * height + kMoviePaletteBytes;
  return 0;
}

// "0000" to "9999" as its number; -1 for anything else.
int MovieVersionOf(const char digits[4]) {
  // All four characters must be digits: "0002" gives 2, while "002 " gives -1, which
  // LoadMovieRecord refuses just as it does a version above 2.
  int value = 0;
  for (int i = 0; i < 4; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return -1;
    value = value * 10 + (digits[i] - '0');
  }
  return value;
}

struct MovieRecordHeader {
  std::uint32_t frameCount, frameBytes, width, height, delay, flags;
};

// 24 or 8 for frame bytes that fit the size, 0 for none.
int BitsOfFrameBytes(const MovieRecordHeader& h) {
  // The record stores no bit depth, so it is inferred from the frame size. 24 bits is tried first:
  // at 512 pixels both depths need 1536 bytes, and such a record loads as 24-bit.
  if (h.frameBytes == FrameBytesOf(h.width, h.height, 24)) return 24;
  if (h.frameBytes == FrameBytesOf(h.width, h.height, 8)) return 8;
  return 0;
}

std::unique_ptr<CMovie> Corrupted() {
  ShowDocumentMessage(kMsgMovieCorrupted);
  return nullptr;
}

}  // namespace

std::unique_ptr<CMovie> CMovie::Create(std::uint32_t width, std::uint32_t height, std::uint32_t frameCount,
                                       int bitsPerPixel, bool stereo) {
  // A recorded frame is a copy of a picture, whose rows are whole words.
  if (width % kRecordedWidthMultiple != 0) return nullptr;
  return Make(width, height, frameCount, bitsPerPixel, stereo);
}

std::unique_ptr<CMovie> CMovie::CreateForStoredFrames(std::uint32_t width, std::uint32_t height,
                                                      std::uint32_t frameCount, int bitsPerPixel, bool stereo) {
  return Make(width, height, frameCount, bitsPerPixel, stereo);
}

std::unique_ptr<CMovie> CMovie::Make(std::uint32_t width, std::uint32_t height, std::uint32_t frameCount,
                                     int bitsPerPixel, bool stereo) {
  const std::uint64_t frameBytes = FrameBytesOf(width, height, bitsPerPixel);
  // A frameBytes of 0 stands for an unsupported depth. A frameCount of 0 has to be turned away
  // here because the next check divides by it.
  if (frameBytes == 0 || width == 0 || height == 0 || frameCount == 0 || frameBytes > UINT32_MAX) return nullptr;
  const std::uint64_t total = std::uint64_t{frameCount} * frameBytes * (stereo ? 2 : 1);
  // Dividing back shows whether the product wrapped. Count times frame bytes fits 64 bits, as both
  // are below 2^32, but the doubling for stereo may not.
  if (total / frameCount / (stereo ? 2 : 1) != frameBytes || total > PTRDIFF_MAX) return nullptr;

  std::unique_ptr<CMovie> movie(new (std::nothrow) CMovie());
  if (!movie) return nullptr;
  // A failed allocation becomes a null result, and the unique_ptr frees the partly built movie.
  try {
    movie->frames_.resize(static_cast<std::size_t>(total));
    if (bitsPerPixel == 8) {
      movie->conversion_.resize(static_cast<std::size_t>(std::uint64_t{width} * height * 3));
      movie->headerPalette_.resize(kMoviePaletteBytes);
    }
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  movie->frameBytes_ = static_cast<std::uint32_t>(frameBytes);
  movie->frameCount_ = frameCount;
  movie->bitsPerPixel_ = static_cast<std::uint32_t>(bitsPerPixel);
  movie->stereo_ = stereo ? 1 : 0;
  movie->width_ = width;
  movie->height_ = height;
  MovieBitmapHeader& h = movie->header_;
  h.width = static_cast<std::int32_t>(width);
  h.height = static_cast<std::int32_t>(height);
  h.bitCount = static_cast<std::uint16_t>(bitsPerPixel);
  if (bitsPerPixel == 8) {
    // The pixel bytes without the palette, so 1024 less than frameBytes_; a 24-bit movie keeps the
    // header's default of 0.
    h.imageSize = width * height;
    h.xPixelsPerMetre = h.yPixelsPerMetre = kMoviePixelsPerMetre;
    h.coloursUsed = h.coloursImportant = 256;
  }
  return movie;
}

std::uint8_t* CMovie::GetFrame(std::int64_t i, bool first) {
  if (i < 0 || i >= frameCount_) return nullptr;
  // In a stereo movie index 3 has its first frame in slot 6 and its second in slot 7; a mono movie
  // ignores `first`.
  const std::int64_t slot = stereo_ ? 2 * i + (first ? 0 : 1) : i;
  return frames_.data() + slot * frameBytes_;
}

std::uint8_t* CMovie::GetFramePalette(std::int64_t i, bool first) {
  std::uint8_t* frame = GetFrame(i, first);
  if (!frame || bitsPerPixel_ != 8) return nullptr;
  return frame + frameBytes_ - kMoviePaletteBytes;
}

std::unique_ptr<CMovie> LoadMovieRecord(ArchiveReader& archive) {
  char tag[4], version[4];
  if (!archive.ReadExact(tag, 4) || std::memcmp(tag, kMovieTag, 4) != 0) return Corrupted();
  if (!archive.ReadExact(version, 4)) return Corrupted();
  const int v = MovieVersionOf(version);
  if (v < 0 || v > kLastMovieVersion) {
    ShowDocumentMessage(kMsgMovieVersionUnsupported);
    return nullptr;
  }
  // Versions 0 and 1 have five words (20 bytes), version 2 has six (24). Without a flags word the
  // flags are 0, so older records load as mono.
  const int headerWords = v >= kMovieVersionWithFlags ? 6 : 5;
  if (archive.Remaining() < 4 * headerWords) return Corrupted();
  MovieRecordHeader h{};
  h.frameCount = archive.ReadU32();
  h.frameBytes = archive.ReadU32();
  h.width = archive.ReadU32();
  h.height = archive.ReadU32();
  h.delay = archive.ReadU32();
  h.flags = v >= kMovieVersionWithFlags ? archive.ReadU32() : 0;
  if (h.frameCount == 0 || h.frameBytes == 0 || h.width == 0 || h.height == 0) return nullptr;

  const int bits = BitsOfFrameBytes(h);
  if (bits == 0) return Corrupted();
  const bool stereo = (h.flags & kStereoFlag) != 0;
  const std::uint64_t total = std::uint64_t{h.frameCount} * h.frameBytes * (stereo ? 2 : 1);
  // Nothing is allocated for frames the record does not hold.
  if (total > static_cast<std::uint64_t>(archive.Remaining())) return Corrupted();

  std::unique_ptr<CMovie> movie = CMovie::CreateForStoredFrames(h.width, h.height, h.frameCount, bits, stereo);
  if (!movie) return Corrupted();
  if (!ReadBytes(archive, movie->Frames().data(), movie->Frames().size())) return Corrupted();
  movie->SetDelay(h.delay);
  movie->SetFromFile(true);
  return movie;
}

}  // namespace gem
