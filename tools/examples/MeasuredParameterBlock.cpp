#include "MeasuredParameterBlock.h"

#include "cuts/ParameterBlockLayout.h"

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace gem::examples {
namespace {

using parameter_block::GroupTable;
using parameter_block::IdTable;
using parameter_block::kEndMark;
using parameter_block::kSkipMark;

// Section 1 holds four double blocks (kD1a to kD1d), two group blocks and a
// double-array block, in that order. The stones' values all have places in
// kD1a, kD1b and the group blocks: the other two double blocks and the
// double arrays are written empty.
constexpr int kEmptyDoubleBlocksBetween = 2;

// Writes the double block of the table with every value it has a place for,
// and takes those keys off `left`.
void DoubleBlock(pbw::Bytes& out, const IdTable& table, const MeasuredValues& values, std::set<int>& left) {
  std::uint32_t mask = 0;
  std::vector<double> stored;
  for (int bit = 0; bit < static_cast<int>(table.size()) && table[bit] != kEndMark; ++bit) {
    const int key = table[bit];
    if (key == kSkipMark || !left.contains(key)) continue;
    mask |= 1u << bit;
    stored.push_back(values.at(key));
    left.erase(key);
  }
  pbw::Doubles(out, mask, stored);
}

void GroupBlock(pbw::Bytes& out, const GroupTable& table, const MeasuredValues& values, std::set<int>& left) {
  std::uint32_t outer = 0;
  std::vector<pbw::SubBlock> subBlocks;
  for (int i = 0; i < static_cast<int>(table.size()) && table[i].n != 0; ++i) {
    pbw::SubBlock sub{0, {}};
    if (table[i].base != kSkipMark) {
      for (int j = 0; j < table[i].n; ++j) {
        const int key = table[i].base + j;
        if (!left.contains(key)) continue;
        sub.mask |= 1u << j;
        sub.values.push_back(values.at(key));
        left.erase(key);
      }
    }
    if (sub.mask != 0) outer |= 1u << i;
    subBlocks.push_back(sub);
  }
  // A sub-block follows for every entry up to the highest one set.
  while (!subBlocks.empty() && subBlocks.back().mask == 0) subBlocks.pop_back();
  pbw::Group(out, outer, subBlocks);
}

}  // namespace

std::optional<pbw::Bytes> MeasuredParameterBlock(const MeasuredValues& values) {
  std::set<int> left;
  for (const auto& [key, value] : values) left.insert(key);
  pbw::Bytes section;
  DoubleBlock(section, parameter_block::kD1a, values, left);
  DoubleBlock(section, parameter_block::kD1b, values, left);
  for (int i = 0; i < kEmptyDoubleBlocksBetween; ++i) pbw::Doubles(section, 0, {});
  GroupBlock(section, parameter_block::kG1a, values, left);
  GroupBlock(section, parameter_block::kG1b, values, left);
  pbw::DoubleArrays(section, 0, {});
  if (!left.empty()) return std::nullopt;
  return pbw::Block({section});
}

}  // namespace gem::examples
