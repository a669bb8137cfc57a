#include "app/PictureFiles.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs: the codes of the library's errors.
#include <jerror.h>

#include "app/ReplacingFile.h"
#include "document/DocumentMessages.h"
#include "optics/device/BitmapLayout.h"
#include "platform/LittleEndian.h"
#include "platform/Messages.h"

namespace gem {
namespace {

constexpr std::size_t kBmpFileHeaderBytes = 14;
constexpr std::size_t kBmpInfoHeaderBytes = 40;
constexpr std::uint16_t kBmpType = 0x4D42;  // "BM"
constexpr std::uint16_t kBmpBitsPerPixel = 24;

// The 54 header bytes of a 24-bit BMP file of imageBytes pixel bytes (no
// colour table at 24 bits).
std::vector<unsigned char> BmpHeaders(std::uint32_t width, std::uint32_t height, std::uint32_t imageBytes,
                                      std::uint32_t pixelsPerMetre) {
  std::vector<unsigned char> h(kBmpFileHeaderBytes + kBmpInfoHeaderBytes, 0);
  const std::uint32_t offset = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;
  EncodeLittleEndian(&h[0], kBmpType, 2);
  EncodeLittleEndian(&h[2], offset + imageBytes, 4);  // file size
  EncodeLittleEndian(&h[10], offset, 4);              // where the pixels begin
  EncodeLittleEndian(&h[14], kBmpInfoHeaderBytes, 4);
  EncodeLittleEndian(&h[18], width, 4);
  EncodeLittleEndian(&h[22], height, 4);  // positive: rows bottom-up
  EncodeLittleEndian(&h[26], 1, 2);       // planes
  EncodeLittleEndian(&h[28], kBmpBitsPerPixel, 2);
  EncodeLittleEndian(&h[34], imageBytes, 4);  // compression (30) stays 0, none
  EncodeLittleEndian(&h[38], pixelsPerMetre, 4);
  EncodeLittleEndian(&h[42], pixelsPerMetre, 4);  // colours used and important stay 0
  return h;
}

// Every failed save says where and why, whatever the format and the step
// that failed; the result is the writers' failure.
constexpr char kUnsavedPictureText[] = "The picture cannot be saved in \"%s\": %s.";

int ReportUnsavedPicture(const std::string& path, const std::string& reason) {
  ShowMessage(FillTextArguments(kUnsavedPictureText, {path, reason}), MessageIcon::kExclamation);
  return 0;
}

// The errno of a write that failed; a stream's error flag can be set
// without one.
int WriteError() { return errno != 0 ? errno : EIO; }

struct JpegErrorExit {
  jpeg_error_mgr manager;  // first, so that the library's pointer is ours
  std::jmp_buf back;
  int writeError;  // errno when the library could not write the file
  char message[JMSG_LENGTH_MAX];
};

// The library's fatal-error exit: control goes back to the writer instead of
// ending the program, with the library's message, or the system's reason
// when a write of the file failed (a full disk, the file-size limit).
[[noreturn]] void ReturnToWriter(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegErrorExit*>(info->err);
  error->writeError = info->err->msg_code == JERR_FILE_WRITE ? WriteError() : 0;
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->back, 1);
}

// Compresses the picture into file; false on a library error, with its
// reason. Nothing here has a destructor, so the jump back from the error
// exit skips none.
bool CompressJpeg(std::FILE* file, const std::uint8_t* pixels, std::uint32_t width, std::uint32_t height,
                  int quality, std::string& failure) {
  jpeg_compress_struct info;
  JpegErrorExit error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = ReturnToWriter;
  errno = 0;
  if (setjmp(error.back)) {
    jpeg_destroy_compress(&info);
    failure = error.writeError != 0 ? FileErrorText(error.writeError) : std::string(error.message);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);  // baseline tables
  jpeg_start_compress(&info, TRUE);
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels + info.next_scanline * rowBytes);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

int WriteBmpFile(const std::string& path, std::uint32_t width, std::uint32_t height, const std::uint8_t* pixels,
                 std::uint32_t pixelsPerMetre) {
  if (!pixels || width == 0 || height == 0) return 0;
  // The rows as the bitmap holds them, padded to 4 bytes (for the widths the
  // view passes, 3 x width already is a multiple of 4). A picture whose
  // size does not fit the header's 32-bit fields is not written.
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * 3 + 3) / 4 * 4;
  const std::uint64_t imageBytes = rowBytes * height;
  if (imageBytes > std::numeric_limits<std::uint32_t>::max() - kBmpFileHeaderBytes - kBmpInfoHeaderBytes ||
      width > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) ||
      height > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    return ReportUnsavedPicture(path, FileErrorText(EFBIG));
  }
  ReplacingFile file(path);
  if (!file.IsOpen()) return ReportUnsavedPicture(path, FileErrorText(file.Error()));
  const std::vector<unsigned char> headers =
      BmpHeaders(width, height, static_cast<std::uint32_t>(imageBytes), pixelsPerMetre);
  errno = 0;
  if (std::fwrite(headers.data(), 1, headers.size(), file.Stream()) != headers.size() ||
      std::fwrite(pixels, 1, imageBytes, file.Stream()) != imageBytes) {
    return ReportUnsavedPicture(path, FileErrorText(WriteError()));
  }
  if (!file.Commit()) return ReportUnsavedPicture(path, FileErrorText(file.Error()));
  return 1;
}

std::uint32_t WriteJpegFile(const std::string& path, const std::uint8_t* pixels, std::uint32_t width,
                            std::uint32_t height, int quality) {
  if (!pixels || width == 0 || height == 0) return 0;
  ReplacingFile file(path);
  if (!file.IsOpen()) return ReportUnsavedPicture(path, FileErrorText(file.Error()));
  std::string failure;
  if (!CompressJpeg(file.Stream(), pixels, width, height, quality, failure))
    return ReportUnsavedPicture(path, failure);
  if (!file.Commit()) return ReportUnsavedPicture(path, FileErrorText(file.Error()));
  return 1;
}

std::uint32_t FlipImageRows(std::uint8_t* buffer, std::uint32_t rowBytes, int rows) {
  if (!buffer) return 0;
  std::vector<std::uint8_t> row(rowBytes);
  for (int i = 0; i < rows / 2; ++i) {
    std::uint8_t* top = buffer + static_cast<std::size_t>(i) * rowBytes;
    std::uint8_t* bottom = buffer + static_cast<std::size_t>(rows - 1 - i) * rowBytes;
    std::memcpy(row.data(), top, rowBytes);
    std::memcpy(top, bottom, rowBytes);
    std::memcpy(bottom, row.data(), rowBytes);
  }
  return 1;
}

std::uint32_t SwapRedBlue(std::uint8_t* buffer, std::uint32_t width, int height) {
  if (!buffer) return 0;
  const std::size_t pixels = height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
  for (std::size_t i = 0; i < pixels; ++i) std::swap(buffer[3 * i], buffer[3 * i + 2]);
  return 1;
}

}  // namespace gem
