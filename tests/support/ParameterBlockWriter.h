#pragma once
// Writes measured-parameter blocks byte by byte from the documented layout:
// a version header over the sections, newest section first; each section a
// fixed sequence of masked blocks. Tests compose sections from the block
// writers below and wrap them with Block().

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gem {

namespace pbw {

using Bytes = std::vector<std::uint8_t>;

// One masked block per kind: the mask, then the values of the set bits in
// bit order (values.size() must equal the number of set bits).
void Doubles(Bytes& out, std::uint32_t mask, const std::vector<double>& values);
void Ints(Bytes& out, std::uint32_t mask, const std::vector<std::uint32_t>& values);
void Texts(Bytes& out, std::uint32_t mask, const std::vector<std::string>& values);
void DoubleArrays(Bytes& out, std::uint32_t mask, const std::vector<std::vector<double>>& values);
void IntArrays(Bytes& out, std::uint32_t mask, const std::vector<std::vector<std::uint32_t>>& values);

// A group block: the outer mask, then one sub-block (mask and its doubles)
// per index from 0 to the highest set bit of the outer mask.
struct SubBlock {
  std::uint32_t mask;
  std::vector<double> values;
};
void Group(Bytes& out, std::uint32_t outerMask, const std::vector<SubBlock>& subBlocks);

// Number of blocks section k (1..8) consists of; a section of that many
// zero masks carries no values.
int BlocksInSection(int k);
Bytes EmptySection(int k);

// The whole block: header (count << 16 | "V2"), sizes of the newest section
// first, then the sections newest first. sections[0] is section 1.
Bytes Block(const std::vector<Bytes>& sections);

void AppendU32(Bytes& out, std::uint32_t v);
void AppendF64(Bytes& out, double v);

}  // namespace pbw

}  // namespace gem
