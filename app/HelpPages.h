#pragma once
// The help pages: HTML files in the folder "help" beside the program, opened
// with the desktop's handler for them. Only pages of that folder open: a
// page is named by its plain file name, and the program asks for a local
// file, never a web address.

#include <string>
#include <string_view>

namespace gem {

inline constexpr char kHelpFolder[] = "help";

// The full path of a page ("index.htm" -> <program folder>/help/index.htm);
// empty for a name that is not a plain file name.
std::string HelpPagePath(std::string_view page);

// Opens the page; false when it does not exist or nothing opened it.
bool OpenHelpPage(std::string_view page);

}  // namespace gem
