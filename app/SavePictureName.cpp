#include "app/SavePictureName.h"

namespace gem {

PictureTarget SavePictureTarget(const std::string& chosenPath) {
  // Only the file's own name counts: a '.' in a folder's name is no
  // extension.
  const std::size_t slash = chosenPath.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = chosenPath.rfind('.');
  std::string extension;
  if (dot != std::string::npos && dot > nameStart) extension = chosenPath.substr(dot + 1);
  // In ASCII, whatever the user's locale.
  for (char& c : extension) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (extension == "BMP") return {chosenPath, PictureFormat::kBmp};
  if (extension == "JPG") return {chosenPath, PictureFormat::kJpeg};
  return {chosenPath + ".JPG", PictureFormat::kJpeg};
}

}  // namespace gem
