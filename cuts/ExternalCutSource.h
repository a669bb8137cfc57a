#pragma once
// ExternalCutSource: where the cut registry gets the cuts that are not built
// in: the cut plug-in libraries and the user-cut library. The registry knows
// only this interface; cuts/plugins/ implements it (PluginCutSource), and
// the application hands that implementation to the registry it creates.

#include <cstdint>

namespace gem {

class CutRegistry;

class ExternalCutSource {
public:
  virtual ~ExternalCutSource() = default;

  // Adds the outside cut types to the registry (AddCutType) and readies the
  // user-cut library; called by RegisterCutTypes after the built-in cuts.
  virtual void RegisterCutTypes(CutRegistry& registry) = 0;

  // Registers a user cut from the definition bytes of a document record;
  // false when there is no user-cut library or the cut was not registered.
  virtual bool LoadUserCutFromBuffer(CutRegistry& registry, const void* bytes, std::uint32_t count) = 0;
};

}  // namespace gem
