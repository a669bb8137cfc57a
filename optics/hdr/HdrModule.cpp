/*
 * Loads the HDR library at the first HdrLibrary call and keeps the outcome, an entry function or
 * an error text, in one static state. Each later call only runs that entry again. A path therefore
 * counts only when set before the first call.
 */
#include "optics/hdr/HdrModule.h"

#include <mutex>
#include <optional>

#include "platform/ProgramFolder.h"
#include "platform/SharedLibrary.h"

namespace gem {
namespace {

struct ModuleState {
  std::once_flag loaded;
  // Unset means the default file name, resolved in the program folder; set but empty means no
  // library at all.
  std::optional<std::string> chosenPath;
  std::string error;
  HdrLibraryExportFunction entry = nullptr;
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

void Load(ModuleState& state) {
  std::string path = state.chosenPath ? *state.chosenPath : std::string(kHdrLibraryFileName);
  if (path.empty()) {
    state.error = "no HDR library was chosen";
    return;
  }
  if (!state.chosenPath) ResolvePathInProgramFolder(path);
  SharedLibrary module(path);
  if (!module.IsOpen()) {
    state.error = module.Error();
    return;
  }
  state.entry = module.Find<HdrLibraryExportFunction>(kHdrLibraryExport);
  if (!state.entry) {
    state.error = path + " has no export " + kHdrLibraryExport;
    return;
  }
  // The library's objects may live as long as the process.
  module.KeepLoaded();
}

}  // namespace

IHdrLibrary* HdrLibrary() {
  ModuleState& state = State();
  // A failed Load returns normally, so call_once is spent and later calls answer null without
  // retrying.
  std::call_once(state.loaded, [&state] { Load(state); });
  return state.entry ? state.entry() : nullptr;
}

bool IsHdrLibraryUsable() {
  IHdrLibrary* library = HdrLibrary();
  return library && library->GetStatus(0) == 0;
}

void SetHdrLibraryPath(const std::string& path) { State().chosenPath = path; }

std::string HdrLibraryLoadError() { return State().error; }

}  // namespace gem
