// The appraisal part ("APD1") of a cut's stored form, unversioned or
// versioned as the first byte says, read into a cut without a model (the
// part holds records only). A part read whole saves as a part that reads to
// the same records.

#include "cuts/Brilliant.h"
#include "tests/fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>

namespace gem {

namespace {

std::vector<std::uint8_t> SavedPart(const DIAMOND& cut, bool versioned) {
  MemoryStream s;
  if (versioned) {
    cut.DIAMOND::SaveVersioned(&s);
  } else {
    cut.DIAMOND::Save(&s);
  }
  return s.Bytes();
}

void LoadPart(DIAMOND& cut, STREAM* s, bool versioned) {
  if (versioned) {
    cut.DIAMOND::LoadVersioned(s);
  } else {
    cut.DIAMOND::Load(s);
  }
}

}  // namespace

}  // namespace gem

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gem;
  if (size < 1) return 0;
  const bool versioned = data[0] & 1;
  BRILLIANT cut;
  MemoryStream in(std::vector<std::uint8_t>(data + 1, data + size));
  LoadPart(cut, &in, versioned);
  if (cut.GetLoadStatus() < 0) return 0;
  const std::vector<std::uint8_t> saved = SavedPart(cut, versioned);
  BRILLIANT back;
  MemoryStream again(saved);
  LoadPart(back, &again, versioned);
  fuzz::Require(back.GetLoadStatus() >= 0 && !again.Failed(), "a part read saves a part that reads again");
  fuzz::Require(back.AppraiserDataCount() == cut.AppraiserDataCount(), "the part read again has the same records");
  fuzz::Require(SavedPart(back, versioned) == saved, "the part read again saves the same bytes");
  return 0;
}
