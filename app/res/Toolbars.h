#pragma once
// The toolbars as data: the commands of their buttons in order (0 is a
// separator) and the size of a button image. The image strips of the
// drop-down menus have the same form: their n-th image belongs to their
// n-th command.

#include <span>

namespace gem {

struct ToolbarResource {
  int id;
  int imageWidth;
  int imageHeight;
  std::span<const int> commands;
};

// The toolbar or image strip of that number, or null.
const ToolbarResource* FindToolbarResource(int id);

}  // namespace gem
