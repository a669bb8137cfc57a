#include "app/SavePictureName.h"

namespace gem {

const char* PictureExtension(PictureFormat format) { return format == PictureFormat::kBmp ? "BMP" : "JPG"; }

PictureTarget SavePictureTarget(const std::string& chosenPath, PictureFormat selectedFilter) {
  // Only the file's own name counts: a '.' in a folder's name is no
  // extension.
  const std::size_t slash = chosenPath.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = chosenPath.rfind('.');
  const bool hasDot = dot != std::string::npos && dot > nameStart;
  std::string extension = hasDot ? chosenPath.substr(dot + 1) : std::string();
  // In ASCII, whatever the user's locale.
  for (char& c : extension) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (extension == "BMP") return {chosenPath, PictureFormat::kBmp};
  if (extension == "JPG" || extension == "JPEG") return {chosenPath, PictureFormat::kJpeg};
  if (extension.empty()) {
    // A name that ends in its '.' keeps it as the extension's.
    const std::string separator = hasDot ? "" : ".";
    return {chosenPath + separator + PictureExtension(selectedFilter), selectedFilter};
  }
  return {chosenPath + "." + PictureExtension(PictureFormat::kJpeg), PictureFormat::kJpeg};
}

}  // namespace gem
