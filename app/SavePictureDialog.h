#pragma once
// The save-file dialog of the picture view's "Save image": a JPEG and a BMP
// filter, and the question before a file is overwritten.

#include <optional>
#include <string>

#include "app/SavePictureName.h"

class QWidget;

namespace gem {

// The name the user chose and the format of the filter selected; none when
// the dialog was cancelled.
struct ChosenPicture {
  std::string path;
  PictureFormat selectedFilter;
};

std::optional<ChosenPicture> ChoosePictureFile(QWidget* parent);

}  // namespace gem
