#pragma once
// CMovie: the frames of the rotation movie in memory, read from the movie
// record of a gem file or recorded by the picture view as the stone is
// turned frame by frame.
//
// Frames are bottom-up bitmap rows as the bitmap header describes them:
// 24-bit frames are width x height x 3 bytes (blue, green, red); 8-bit
// frames are width x height bytes followed by a palette of 256 four-byte
// entries. A stereo movie holds a pair of frames per index, first then
// second. Rows follow each other unpadded (RowBytes apart), as stored; the
// movies the program records have a width that is a multiple of 4, so that
// their rows are also the whole-word rows of the pictures they are copied
// from.
//
// Movie record ("MOVI", little-endian): "MOVI", a version of four digits
// "0000", "0001" or "0002", u32 frame count, frame bytes, width, height,
// delay, for "0002" a u32 flags word (bit 0 stereo), then the frames.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Archive.h"

namespace gem {

inline constexpr std::uint32_t kMoviePaletteBytes = 256 * 4;
inline constexpr std::uint32_t kMovieDelayWhenMade = 50;
inline constexpr std::int32_t kMoviePixelsPerMetre = 2834;

// The bitmap header of the frames (a device-independent bitmap's).
struct MovieBitmapHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::int32_t xPixelsPerMetre = 0;
  std::int32_t yPixelsPerMetre = 0;
  std::uint32_t coloursUsed = 0;
  std::uint32_t coloursImportant = 0;
};

class CMovie {
public:
  // A movie to record of frameCount frames (pairs when stereo) of width x
  // height at 8 or 24 bits; none for a bit depth other than these, a size
  // of 0, a width that is not a multiple of 4, or frames that cannot be
  // allocated.
  static std::unique_ptr<CMovie> Create(std::uint32_t width, std::uint32_t height, std::uint32_t frameCount,
                                        int bitsPerPixel, bool stereo);
  // The same for frames read from a file, of any width.
  static std::unique_ptr<CMovie> CreateForStoredFrames(std::uint32_t width, std::uint32_t height,
                                                       std::uint32_t frameCount, int bitsPerPixel, bool stereo);
  virtual ~CMovie() = default;
  CMovie(const CMovie&) = delete;
  CMovie& operator=(const CMovie&) = delete;

  // Frame i (of a stereo pair the first or the second); none for an index
  // outside 0 to frame count - 1.
  std::uint8_t* GetFrame(std::int64_t i, bool first = true);
  // The palette at the end of that frame (8-bit movies); none outside.
  std::uint8_t* GetFramePalette(std::int64_t i, bool first = true);
  void GetSize(std::uint32_t& width, std::uint32_t& height) const {
    width = width_;
    height = height_;
  }
  std::uint32_t GetFrameCount() const { return frameCount_; }
  std::uint32_t GetBitsPerPixel() const { return bitsPerPixel_; }
  std::uint32_t GetFrameBytes() const { return frameBytes_; }
  // Bytes from one row of a frame to the next: width x 3, or width at 8 bits.
  std::uint32_t RowBytes() const { return bitsPerPixel_ == 8 ? width_ : width_ * 3; }
  bool IsStereo() const { return stereo_ != 0; }
  std::uint32_t Delay() const { return delay_; }
  // Read from a movie record (or, for a recorded movie, complete).
  bool IsFromFile() const { return fromFile_ != 0; }
  void SetFromFile(bool fromFile) { fromFile_ = fromFile ? 1 : 0; }
  const MovieBitmapHeader& BitmapHeader() const { return header_; }
  // The 8-bit movie's frame conversion buffer (width x height x 3 bytes);
  // empty for 24 bits.
  std::vector<std::uint8_t>& ConversionBuffer() { return conversion_; }

  // All frame bytes, for reading them in one piece.
  std::vector<std::uint8_t>& Frames() { return frames_; }

private:
  CMovie() = default;
  static std::unique_ptr<CMovie> Make(std::uint32_t width, std::uint32_t height, std::uint32_t frameCount,
                                      int bitsPerPixel, bool stereo);
  void SetDelay(std::uint32_t delay) { delay_ = delay; }
  friend std::unique_ptr<CMovie> LoadMovieRecord(ArchiveReader& archive);

  std::vector<std::uint8_t> frames_;
  std::uint32_t frameBytes_ = 0;
  std::uint32_t frameCount_ = 0;
  std::vector<std::uint8_t> conversion_;
  std::uint32_t bitsPerPixel_ = 24;
  std::uint32_t stereo_ = 0;
  MovieBitmapHeader header_;
  std::vector<std::uint8_t> headerPalette_;
  std::uint32_t delay_ = kMovieDelayWhenMade;
  std::uint32_t fromFile_ = 0;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

// Reads a movie record (the archive bounded to it). A wrong tag or frames
// that do not fit the record's sizes show 62002, a version other than
// "0000" to "0002" shows 62001 (both with a stop icon), and give none; so
// does, without a message, a count, frame size, width or height of 0.
std::unique_ptr<CMovie> LoadMovieRecord(ArchiveReader& archive);

}  // namespace gem
