/*
 * Wraps a stored frame's bytes in a QImage, with a colour table at 8 bits, and returns a flipped
 * copy that owns its pixels.
 */
#include "app/MovieFrameImage.h"

#include <QList>

namespace gem {

namespace {

constexpr int kPaletteEntries = 256;
constexpr int kPaletteEntryBytes = 4;  // blue, green, red, unused

}  // namespace

QImage MovieFrameImage(CMovie& movie, std::int64_t index) {
  const std::uint8_t* frame = movie.GetFrame(index);
  if (!frame) return {};
  std::uint32_t w = 0, h = 0;
  movie.GetSize(w, h);
  const int width = static_cast<int>(w), height = static_cast<int>(h);
  const auto stride = static_cast<qsizetype>(movie.RowBytes());
  // The stride is passed because QImage otherwise expects rows padded to 4 bytes: 5 pixels take 15
  // bytes here, not 16.
  if (movie.GetBitsPerPixel() != 8) return QImage(frame, width, height, stride, QImage::Format_BGR888).mirrored();
  QImage image(frame, width, height, stride, QImage::Format_Indexed8);
  const std::uint8_t* palette = movie.GetFramePalette(index);
  QList<QRgb> colours;
  for (int i = 0; palette && i < kPaletteEntries; ++i) {
    const std::uint8_t* entry = palette + kPaletteEntryBytes * i;
    // Entry 2 starts at byte 8: red is byte 10, green 9, blue 8.
    colours.append(qRgb(entry[2], entry[1], entry[0]));
  }
  image.setColorTable(colours);
  return image.mirrored();
}

}  // namespace gem
