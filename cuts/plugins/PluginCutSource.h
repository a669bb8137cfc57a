#pragma once
// PluginCutSource: the registry's outside cuts from shared modules: the cut
// plug-in libraries in "Cuttings/" beside the program and the user-cut
// library beside it. The application creates its registry with one:
//   CutRegistry registry(std::make_unique<PluginCutSource>());

#include "cuts/ExternalCutSource.h"
#include "cuts/plugins/PluginLoader.h"

#include <memory>

namespace gem {

class PluginCutSource : public ExternalCutSource {
public:
  // Loads every plug-in library of the folder (both families) and the
  // user-cut library. Without the program's own folder nothing is loaded:
  // the names would stay relative, and the libraries would come from the
  // current directory and the system's library search.
  void RegisterCutTypes(CutRegistry& registry) override;
  bool LoadUserCutFromBuffer(CutRegistry& registry, const void* bytes, std::uint32_t count) override;

private:
  // The user-cut library, null when it could not be loaded.
  std::unique_ptr<UserCutLibrary> userCuts_;
};

}  // namespace gem
