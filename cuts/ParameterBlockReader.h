#pragma once

namespace gem {

// Reads a document's block of measured parameters into a parameter store.
//
// The block is a version header over up to eight known sections (newer,
// unknown sections come first and are skipped by their sizes). Each section
// is a fixed sequence of masked blocks; bit i of a block's mask says that a
// value for the i-th entry of the block's id table follows. The id tables
// turn those positions into MeasuredParameterId keys.

class IStorageDiamondParameters;
class STREAM;

class ParameterBlockReader {
public:
  explicit ParameterBlockReader(IStorageDiamondParameters* store) : store_(store) {}

  // Reads one block from the stream's position. Returns false when the
  // stream failed (truncated block, a count or length larger than what
  // remains); the values read before the failure stay in the store.
  bool Read(STREAM* stream);

private:
  IStorageDiamondParameters* store_;
};

}  // namespace gem
