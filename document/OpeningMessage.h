#pragma once
// The one message that opening a gem file gives. It names the file and says
// first what is wrong with the file as a whole (it cannot be opened, and
// why where the reader knows: no gem file, cut short, a cut unknown, a
// record too large), then the texts of the messages its records gave while
// it was read, each text once, in the order they first came. A file that
// opens whole without a message from its records gives none.

#include <optional>
#include <string_view>
#include <vector>

#include "document/GemContainerReader.h"
#include "platform/Messages.h"

namespace gem {

struct FileOpening {
  bool opened = false;
  GemReadFailure failure;  // why the file was not opened
  bool cutShort = false;   // the file is shorter than its list of records says
};

// The message, with the weightiest icon of those it holds (an exclamation
// at least for a file not opened or cut short); none when there is nothing
// to tell.
std::optional<GatheredMessage> OpeningMessage(std::string_view fileName, const FileOpening& opening,
                                              const std::vector<GatheredMessage>& recordMessages);

}  // namespace gem
