#pragma once
// The measured parameters of a scanned stone as a gem file carries them: a
// parameter block (record 9997) of one section, written from the documented
// layout. Each value goes to the place its key has in the section's double
// blocks and group blocks; the section's other blocks stay empty.

#include <map>
#include <optional>

#include "tests/support/ParameterBlockWriter.h"

namespace gem::examples {

// Measured values by their keys (MeasuredParameterId).
using MeasuredValues = std::map<int, double>;

// None when a key has no place in those blocks.
std::optional<pbw::Bytes> MeasuredParameterBlock(const MeasuredValues& values);

}  // namespace gem::examples
