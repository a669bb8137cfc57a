#pragma once
// Messages the core shows to the user (message boxes in the desktop shell).
// The shell installs a sink that shows them; tests install one that records
// them. The sink may be called from a worker thread (a cut evaluated by the
// estimator), so a shell sink must hand the message to its user-interface
// thread itself.

#include <string>
#include <string_view>
#include <vector>

namespace gem {

// In rising weight: a message made of several takes the weightiest icon.
enum class MessageIcon { kNone, kInformation, kExclamation, kStop };

class MessageSink {
public:
  virtual ~MessageSink() = default;
  virtual void Show(std::string_view text, MessageIcon icon) = 0;
};

// The installed sink must outlive its use; null restores the default, which
// writes the message to standard error.
void InstallMessageSink(MessageSink* sink);
void ShowMessage(std::string_view text, MessageIcon icon = MessageIcon::kNone);

struct GatheredMessage {
  std::string text;
  MessageIcon icon = MessageIcon::kNone;
};

// While it lives, the messages shown on the thread that made it are kept
// here instead of being shown, so that the work they come from (opening one
// file) can tell them in one message of its own. Messages of other threads
// (a worker's) are shown as ever. A gathering made inside another keeps the
// messages until it ends; what it was not asked for then is shown, into the
// outer gathering or the sink, so that no message is lost.
class MessageGathering {
public:
  MessageGathering();
  ~MessageGathering();
  MessageGathering(const MessageGathering&) = delete;
  MessageGathering& operator=(const MessageGathering&) = delete;

  // The messages kept so far, in the order they were shown; they are no
  // longer kept.
  std::vector<GatheredMessage> Take();

private:
  friend void ShowMessage(std::string_view text, MessageIcon icon);

  MessageGathering* outer_;
  std::vector<GatheredMessage> messages_;
};

}  // namespace gem
