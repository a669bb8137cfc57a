// The user cut's records, "CUT1" to "CUT5".

#include "cuts/UserDiamond.h"
#include "tests/fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gem;
  USERDIAMOND cut;
  // The vector copies the fuzzer's bytes, which libFuzzer forbids the target to modify.
  MemoryStream in(std::vector<std::uint8_t>(data, data + size));
  cut.Load(&in);
  // A negative status skips the checks; the lambda hands out new default-constructed cuts.
  if (cut.GetLoadStatus() >= 0) fuzz::CheckGoodLoad(cut, [] { return new USERDIAMOND(); });
  return 0;
}
