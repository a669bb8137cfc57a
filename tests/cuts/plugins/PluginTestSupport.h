#pragma once
// Fixtures of the plug-in tests: where the test libraries lie, a sink that
// keeps the cuts a loader registers, and a recorder of the messages shown.

#include "cuts/plugins/PluginLoader.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gem {

namespace plugin_test {

// "Cuttings/" beside the test program, as the registry resolves it.
inline std::string CuttingsFolder() {
  std::string folder = "Cuttings/";
  ResolvePathInProgramFolder(folder);
  return folder;
}

inline std::string UserCutLibraryPath() {
  std::string path = kUserCutLibraryFile;
  ResolvePathInProgramFolder(path);
  return path;
}

struct Registered {
  std::unique_ptr<DIAMOND> cut;
  std::shared_ptr<const void> record;
  std::string listName;
  std::string module;
  int kind = -1;
};

// Keeps what a loader registers, as the registry would.
class Entries {
public:
  PluginCutSink Sink() {
    return [this](std::unique_ptr<DIAMOND> cut, std::shared_ptr<const void> record, const std::string& list,
                  const std::string& module, int kind) {
      all.push_back({std::move(cut), std::move(record), list, module, kind});
      return static_cast<int>(all.size()) - 1;
    };
  }
  std::vector<Registered> all;
};

class MessageRecorder : public MessageSink {
public:
  MessageRecorder() { InstallMessageSink(this); }
  ~MessageRecorder() override { InstallMessageSink(nullptr); }
  void Show(std::string_view text, MessageIcon) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

// A test hook exported by one of the test libraries.
template <class Function>
Function TestHook(const std::string& library, const char* name) {
  SharedLibrary handle(library);  // the same module, already loaded
  Function f = handle.Find<Function>(name);
  handle.KeepLoaded();
  return f;
}

}  // namespace plugin_test

}  // namespace gem
