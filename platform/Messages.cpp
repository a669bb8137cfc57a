#include "platform/Messages.h"

#include <atomic>
#include <cstdio>

namespace gem {

namespace {
std::atomic<MessageSink*> installed{nullptr};
}  // namespace

void InstallMessageSink(MessageSink* sink) { installed.store(sink); }

void ShowMessage(std::string_view text, MessageIcon icon) {
  if (MessageSink* sink = installed.load()) {
    sink->Show(text, icon);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace gem
