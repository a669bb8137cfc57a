#pragma once
// Which file a chosen save name gives, and in which format. The format
// follows the name: its extension is what follows the last '.' of the
// file's name (none when the name has no '.' or begins with its only one),
// in any case. BMP is a BMP file; JPG and JPEG are JPEG files. A name with
// no extension takes the one of the format the dialog's filter has
// selected; a name with any other extension is a JPEG file with ".JPG"
// appended.

#include <string>

namespace gem {

enum class PictureFormat { kBmp, kJpeg };

struct PictureTarget {
  std::string path;
  PictureFormat format;
};

// The extension a format's file gets when its name has none.
const char* PictureExtension(PictureFormat format);

PictureTarget SavePictureTarget(const std::string& chosenPath,
                                PictureFormat selectedFilter = PictureFormat::kJpeg);

}  // namespace gem
