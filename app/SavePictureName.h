#pragma once
// Which file a chosen save name gives, and in which format: the extension is
// what follows the last '.' of the file's name (none when the name has no
// '.' or begins with its only one), in any case. A name whose extension is
// neither BMP nor JPG is a JPEG file with ".JPG" appended.

#include <string>

namespace gem {

enum class PictureFormat { kBmp, kJpeg };

struct PictureTarget {
  std::string path;
  PictureFormat format;
};

PictureTarget SavePictureTarget(const std::string& chosenPath);

}  // namespace gem
