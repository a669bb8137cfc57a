#pragma once
// What every stored-form fuzz target checks after a read: a load reported
// good gives a stone that passes the build rule, and what that stone saves
// loads back into a fresh cut as the same stone. A broken promise aborts,
// which libFuzzer reports with the input that broke it.

#include "cuts/Diamond.h"
#include "platform/MemoryStream.h"
#include "tests/support/StoredForm.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace gem {

namespace fuzz {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "broken promise: %s\n", what);
  std::abort();
}

// cut was just read with a load status of 0 or more; fresh() makes a cut of
// the same kind to read its saved form into.
inline void CheckGoodLoad(DIAMOND& cut, const std::function<DIAMOND*()>& fresh) {
  cut.Recalculate();
  Require(cut.LastBuildSucceeded(), "a stone that loaded builds");
  Require(cut.CheckBuiltStone() == StoneFault::kSound, "a stone that loaded passes the build rule");
  const std::vector<std::uint8_t> bytes = SavedForm(cut);
  std::unique_ptr<DIAMOND> back(fresh());
  MemoryStream in(bytes);
  LoadForm(*back, &in);
  Require(back->GetLoadStatus() >= 0, "what a loaded stone saves loads again");
  back->Recalculate();
  Require(back->LastBuildSucceeded(), "the stone loaded again builds");
  Require(back->vertexCount == cut.vertexCount && back->facetCount == cut.facetCount,
          "the stone loaded again has the same facets");
  for (int i = 0; i < cut.vertexCount; ++i)
    Require(back->vertices[i] == cut.vertices[i], "the stone loaded again has the same vertices");
}

}  // namespace fuzz

}  // namespace gem
