// The block of measured parameters. Whatever it holds, the reader's result
// says whether the stream failed: a caller that checks the stream never
// reads on from the middle of a block the reader refused.

#include "cuts/ParameterBlockReader.h"
#include "cuts/StorageDiamondParameters.h"
#include "tests/fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gem;
  CStorageDiamondParameters store;
  MemoryStream in(std::vector<std::uint8_t>(data, data + size));
  const bool read = ParameterBlockReader(&store).Read(&in);
  fuzz::Require(read == !in.Failed(), "the reader's result is the stream's state");
  fuzz::Require(in.Remaining() >= 0, "the reader never reads past the block");
  return 0;
}
