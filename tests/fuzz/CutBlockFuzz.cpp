// The stored block of every cut of the registry: the first byte picks the
// cut, the rest is read as its stored form (versioned where the cut is).

#include "cuts/CutRegistry.h"
#include "tests/fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace gem {

namespace {

const CutRegistry& Registry() {
  static const CutRegistry* registry = [] {
    auto* r = new CutRegistry();
    r->RegisterCutTypes();
    return r;
  }();
  return *registry;
}

}  // namespace

}  // namespace gem

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gem;
  if (size < 1) return 0;
  const CutRegistry& registry = Registry();
  const int entry = data[0] % registry.Count();
  std::unique_ptr<DIAMOND> cut(registry.CreateCut(entry));
  if (!cut) return 0;
  MemoryStream in(std::vector<std::uint8_t>(data + 1, data + size));
  LoadForm(*cut, &in);
  if (cut->GetLoadStatus() >= 0) fuzz::CheckGoodLoad(*cut, [&] { return registry.CreateCut(entry); });
  return 0;
}
