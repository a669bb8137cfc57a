/*
 * Connects the module loaders to the cut registry: both folder scans and the user-cut library add
 * their prototypes through the same kind of sink, and definitions from a buffer load only after
 * RegisterCutTypes has opened that library.
 */
#include "cuts/plugins/PluginCutSource.h"

#include "cuts/CutRegistry.h"
#include "platform/ProgramFolder.h"

#include <utility>

namespace gem {

namespace {

PluginCutSink AddTo(CutRegistry& registry) {
  // The sink refers to the registry without owning it, so it must not outlive it.
  return [&registry](std::unique_ptr<DIAMOND> cut, std::shared_ptr<const void> record, const std::string& listName,
                     const std::string& modulePath, int kind) {
    return registry.AddCutType(cut.release(), std::move(record), listName, modulePath, true, true, kind);
  };
}

}  // namespace

void PluginCutSource::RegisterCutTypes(CutRegistry& registry) {
  std::string folder = "Cuttings/";
  ResolvePathInProgramFolder(folder);
  if (folder.empty() || folder.front() != '/') return;
  ScanCuttingPlugins(folder, AddTo(registry));
  ScanCutGenPlugins(folder, AddTo(registry));

  std::string library = kUserCutLibraryFile;
  ResolvePathInProgramFolder(library);
  auto userCuts = std::make_unique<UserCutLibrary>();
  // After a failed load the null pointer makes LoadUserCutFromBuffer return false without touching
  // the registry.
  userCuts_ = userCuts->Load(library) ? std::move(userCuts) : nullptr;
}

bool PluginCutSource::LoadUserCutFromBuffer(CutRegistry& registry, const void* bytes, std::uint32_t count) {
  return userCuts_ && userCuts_->LoadUserCutFromBuffer(bytes, count, AddTo(registry));
}

}  // namespace gem
