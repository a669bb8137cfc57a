#pragma once
// The help pages: HTML files in the folder "help" beside the program, opened
// with the desktop's handler for them. Only pages of that folder open: a
// page is named by its plain file name, and the program asks for a local
// file, never a web address.

#include <cstdint>
#include <string>
#include <string_view>

namespace gem {

// The full path of a page ("index.htm" -> <program folder>/help/index.htm);
// empty for a name that is not a plain file name, or when the program's
// folder is not known.
std::string HelpPagePath(std::string_view page);

// Whether path is a file of the help folder itself: a link that leads out
// of the folder is not.
bool IsPageOfHelpFolder(const std::string& path);

// Opens the page; false when it does not exist or nothing opened it, and
// then a message says so and where the page is. The mouse shows the busy
// cursor while the desktop is asked.
bool OpenHelpPage(std::string_view page);
// The message of a page that did not open: not found, or found at path and
// shown by nothing.
std::string UnopenedHelpPageText(std::string_view page, const std::string& path);
// Opens the page whose file name is the string of that id.
bool OpenHelpPage(std::uint32_t pageStringId);

}  // namespace gem
