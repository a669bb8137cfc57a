// The registry's side of the plug-ins: the cut plug-in libraries in
// "Cuttings/" beside the program and the user-cut library beside it.

#include "cuts/CutRegistry.h"
#include "cuts/plugins/PluginLoader.h"
#include "platform/ProgramFolder.h"

namespace gem {

namespace {

PluginCutSink AddTo(CutRegistry* registry) {
  return [registry](DIAMOND* cut, std::shared_ptr<const void> record, const std::string& listName,
                    const std::string& modulePath, int kind) {
    return registry->AddCutType(cut, std::move(record), listName, modulePath, true, true, kind);
  };
}

}  // namespace

void CutRegistry::RegisterPluginCutTypes() {
  std::string folder = "Cuttings/";
  ResolvePathInProgramFolder(folder);
  // Without the program's own folder the names would stay relative: the
  // plug-ins would come from the current directory and the user-cut
  // library from the system's library search. Then no library is loaded.
  if (folder.empty() || folder.front() != '/') return;
  ScanCuttingPlugins(folder, AddTo(this));
  ScanCutGenPlugins(folder, AddTo(this));

  std::string library = kUserCutLibraryFile;
  ResolvePathInProgramFolder(library);
  auto userCuts = std::make_shared<UserCutLibrary>();
  userCuts_ = userCuts->Load(library) ? userCuts : nullptr;
}

bool CutRegistry::LoadUserCutFromBuffer(const void* bytes, std::uint32_t count) {
  return userCuts_ && userCuts_->LoadUserCutFromBuffer(bytes, count, AddTo(this));
}

}  // namespace gem
