#pragma once
// A cut's stored form as its owner writes and reads it: the versioned form
// for the cuts that have one, the unversioned form for the others.
// Header-only: the fixture library itself does not link the cuts.

#include "cuts/Diamond.h"
#include "platform/MemoryStream.h"

#include <cstdint>
#include <vector>

namespace gem {

inline std::vector<std::uint8_t> SavedForm(const DIAMOND& cut) {
  MemoryStream s;
  if (cut.IsVersioned()) {
    cut.SaveVersioned(&s);
  } else {
    cut.Save(&s);
  }
  return s.Bytes();
}

inline void LoadForm(DIAMOND& cut, STREAM* s) {
  if (cut.IsVersioned()) {
    cut.LoadVersioned(s);
  } else {
    cut.Load(s);
  }
}

}  // namespace gem
