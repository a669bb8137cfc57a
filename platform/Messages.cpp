/*
 * Sends a message to the calling thread's innermost gathering, else to the installed sink, else to
 * standard error; gatherings link through outer_ and so must end in the reverse order of their
 * making.
 */
#include "platform/Messages.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace gem {

namespace {
std::atomic<MessageSink*> installed{nullptr};
thread_local MessageGathering* gathering = nullptr;
}  // namespace

void InstallMessageSink(MessageSink* sink) { installed.store(sink); }

void ShowMessage(std::string_view text, MessageIcon icon) {
  if (gathering) {
    gathering->messages_.push_back({std::string(text), icon});
    return;
  }
  if (MessageSink* sink = installed.load()) {
    sink->Show(text, icon);
    return;
  }
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

MessageGathering::MessageGathering() : outer_(gathering) { gathering = this; }

MessageGathering::~MessageGathering() {
  // Restored first, since ShowMessage would otherwise append to messages_ while the loop walks it.
  gathering = outer_;
  for (const GatheredMessage& message : messages_) ShowMessage(message.text, message.icon);
}

std::vector<GatheredMessage> MessageGathering::Take() { return std::exchange(messages_, {}); }

}  // namespace gem
