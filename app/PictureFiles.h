#pragma once
// The picture files the picture view saves: a 24-bit BMP file of the bitmap
// as it is in memory, and a baseline JPEG file through libjpeg. Both are
// written to a temporary file beside the target and put in its place only
// when complete (ReplacingFile.h): a failed or killed write leaves no
// partial file and never damages one the user had.
//
// Bitmaps are in the program's layout (optics/device/BitmapLayout.h): 3
// bytes per pixel in blue, green, red order, rows bottom-up, each row padded
// to a multiple of 4 bytes. The JPEG writer wants red, green, blue, top row
// first: FlipImageRows and SwapRedBlue turn one into the other.

#include <cstdint>
#include <string>

namespace gem {

// The resolution saved pictures declare: 2835 pixels per metre, 72 dots
// per inch.
inline constexpr std::uint32_t kSavedPicturePixelsPerMetre = 2835;
inline constexpr int kSavedPictureJpegQuality = 95;

// Either writer that fails to save a picture it was given says so in a
// message: "The picture cannot be saved in "<path>": <reason>." with the
// system's reason (no such folder, a full disk, the file-size limit) or the
// JPEG library's.

// 1 when the whole file was written, else 0 (nothing written: the target
// untouched).
int WriteBmpFile(const std::string& path, std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels,
                 std::uint32_t pixelsPerMetre);

// 1 on success, else 0. pixels: width x height pixels, 3 bytes each in red,
// green, blue order, rows top first and width x 3 bytes apart; nothing
// written (the target untouched) when it fails.
std::uint32_t WriteJpegFile(const std::string& path, const std::uint8_t* pixels, std::uint32_t width,
                            std::uint32_t height, int quality);

// Reverses the order of the rows in place; 0 for a null buffer, else 1.
std::uint32_t FlipImageRows(std::uint8_t* buffer, std::uint32_t rowBytes, int rows);
// Exchanges the first and third byte of every 3-byte pixel in place; 0 for
// a null buffer, else 1.
std::uint32_t SwapRedBlue(std::uint8_t* buffer, std::uint32_t width, int height);

}  // namespace gem
