#pragma once
// Messages the core shows to the user (message boxes in the desktop shell).
// The shell installs a sink that shows them; tests install one that records
// them. The sink may be called from a worker thread (a cut evaluated by the
// estimator), so a shell sink must hand the message to its user-interface
// thread itself.

#include <string_view>

namespace gem {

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

}  // namespace gem
