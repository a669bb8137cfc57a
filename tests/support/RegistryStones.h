#pragma once
// Every cut of the registry that has a facet model, built with its default
// parameters, with the name it is listed under. Header-only.

#include <memory>
#include <string>
#include <vector>

#include "cuts/CutRegistry.h"

namespace gem {

struct NamedStone {
  std::string name;
  std::unique_ptr<DIAMOND> cut;
};

inline std::vector<NamedStone> RegistryStones() {
  std::vector<NamedStone> stones;
  CutRegistry registry;
  registry.RegisterCutTypes();
  for (int i = 0; i < registry.Count(); ++i) {
    std::unique_ptr<DIAMOND> cut(registry.CreateCut(i));
    if (cut && cut->facetCount > 0) stones.push_back({registry.Entry(i).listName, std::move(cut)});
  }
  return stones;
}

}  // namespace gem
