/*
 * Builds parameter blocks by appending to the end of a byte vector, so the order of the calls is
 * the order of the bytes. Everything goes through AppendU32 and AppendF64, which fix the byte
 * order whatever the host uses. Masks and value lists are written as given, without checking that
 * they agree. The results of several such calls form one section, and Block() joins the finished
 * sections.
 */
#include "tests/support/ParameterBlockWriter.h"

#include <cstring>

namespace gem {

namespace pbw {

// Low byte first: 0x00013256 goes out as 56 32 01 00.
void AppendU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void AppendF64(Bytes& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void Doubles(Bytes& out, std::uint32_t mask, const std::vector<double>& values) {
  AppendU32(out, mask);
  for (double v : values) AppendF64(out, v);
}

void Ints(Bytes& out, std::uint32_t mask, const std::vector<std::uint32_t>& values) {
  AppendU32(out, mask);
  for (std::uint32_t v : values) AppendU32(out, v);
}

void Texts(Bytes& out, std::uint32_t mask, const std::vector<std::string>& values) {
  AppendU32(out, mask);
  for (const std::string& t : values) {
    AppendU32(out, static_cast<std::uint32_t>(t.size()));
    out.insert(out.end(), t.begin(), t.end());
  }
}

void DoubleArrays(Bytes& out, std::uint32_t mask, const std::vector<std::vector<double>>& values) {
  AppendU32(out, mask);
  for (const auto& list : values) {
    AppendU32(out, static_cast<std::uint32_t>(list.size()));
    for (double v : list) AppendF64(out, v);
  }
}

void IntArrays(Bytes& out, std::uint32_t mask, const std::vector<std::vector<std::uint32_t>>& values) {
  AppendU32(out, mask);
  for (const auto& list : values) {
    AppendU32(out, static_cast<std::uint32_t>(list.size()));
    for (std::uint32_t v : list) AppendU32(out, v);
  }
}

void Group(Bytes& out, std::uint32_t outerMask, const std::vector<SubBlock>& subBlocks) {
  // Zero bits below the highest one need an entry too: outer mask 5 takes three sub-blocks, the
  // middle one with mask 0 and no values.
  AppendU32(out, outerMask);
  for (const SubBlock& sub : subBlocks) Doubles(out, sub.mask, sub.values);
}

int BlocksInSection(int k) {
  // Entry 0 is a filler so that k indexes directly. Any k outside 1 to 8 gives 0, which makes
  // EmptySection return no bytes.
  static const int blocks[9] = {0, 7, 2, 1, 1, 1, 1, 2, 1};
  return k >= 1 && k <= 8 ? blocks[k] : 0;
}

Bytes EmptySection(int k) {
  Bytes out;
  for (int i = 0; i < BlocksInSection(k); ++i) AppendU32(out, 0);
  return out;
}

Bytes Block(const std::vector<Bytes>& sections) {
  Bytes out;
  const std::uint32_t n = static_cast<std::uint32_t>(sections.size());
  AppendU32(out, n << 16 | 0x3256);
  // Sizes and sections must be walked in the same downward order, or each size would describe the
  // wrong section.
  for (std::size_t i = sections.size(); i-- > 0;) AppendU32(out, static_cast<std::uint32_t>(sections[i].size()));
  for (std::size_t i = sections.size(); i-- > 0;) out.insert(out.end(), sections[i].begin(), sections[i].end());
  return out;
}

}  // namespace pbw

}  // namespace gem
