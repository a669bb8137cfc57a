// The picture of a stored movie frame: each pixel where it was stored, for
// widths whose rows are not whole words too.

#include "app/MovieFrameImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace gem {

namespace {

// A colour of its own for every pixel of every frame.
std::uint8_t Blue(int frame, int x, int) { return static_cast<std::uint8_t>(10 * frame + x); }
std::uint8_t Green(int, int, int y) { return static_cast<std::uint8_t>(40 + 20 * y); }
std::uint8_t Red(int frame, int x, int y) { return static_cast<std::uint8_t>(200 - 7 * x - 3 * y - frame); }

std::unique_ptr<CMovie> MovieOfColouredPixels(std::uint32_t width, std::uint32_t height, int bits) {
  std::unique_ptr<CMovie> movie = CMovie::CreateForStoredFrames(width, height, 2, bits, false);
  if (!movie) return nullptr;
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  for (int f = 0; f < 2; ++f) {
    std::uint8_t* frame = movie->GetFrame(f);
    // Stored bottom-up and unpadded: stored row r is picture row h - 1 - r.
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x) {
        const int y = h - 1 - r;
        if (bits == 24) {
          std::uint8_t* p = frame + (r * w + x) * 3;
          p[0] = Blue(f, x, y);
          p[1] = Green(f, x, y);
          p[2] = Red(f, x, y);
        } else {
          // Each pixel its own palette entry, which holds the pixel's colour.
          const int entry = y * w + x;
          frame[r * w + x] = static_cast<std::uint8_t>(entry);
          std::uint8_t* e = movie->GetFramePalette(f) + 4 * entry;
          e[0] = Blue(f, x, y);
          e[1] = Green(f, x, y);
          e[2] = Red(f, x, y);
        }
      }
  }
  return movie;
}

TEST(MovieFrameImage, EveryPixelOfAFrameOfAnyWidthIsWhereItWasStored) {
  struct Case {
    std::uint32_t width, height;
    int bits;
  };
  for (const Case& c : {Case{5, 3, 24}, Case{6, 3, 24}, Case{4, 3, 24}, Case{7, 3, 8}, Case{5, 4, 8}}) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " at " << c.bits);
    std::unique_ptr<CMovie> movie = MovieOfColouredPixels(c.width, c.height, c.bits);
    ASSERT_TRUE(movie);
    for (int f = 0; f < 2; ++f) {
      const QImage image = MovieFrameImage(*movie, f);
      ASSERT_EQ(image.size(), QSize(static_cast<int>(c.width), static_cast<int>(c.height)));
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          ASSERT_EQ(image.pixel(x, y), qRgb(Red(f, x, y), Green(f, x, y), Blue(f, x, y)))
              << "frame " << f << " pixel " << x << ", " << y;
    }
  }
}

TEST(MovieFrameImage, AFrameThatIsNotThereHasNoPicture) {
  std::unique_ptr<CMovie> movie = MovieOfColouredPixels(5, 3, 24);
  ASSERT_TRUE(movie);
  EXPECT_TRUE(MovieFrameImage(*movie, 2).isNull());
  EXPECT_TRUE(MovieFrameImage(*movie, -1).isNull());
}

}  // namespace

}  // namespace gem
