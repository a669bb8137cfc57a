#include "MeasuredParameterBlock.h"

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace gem::examples {
namespace {

// The keys of the blocks of section 1 that hold single doubles, in bit
// order. 2905 marks a value that is read and dropped, 2906 the end of the
// block's keys.
constexpr int kSkipMark = 2905;
constexpr int kEndMark = 2906;
using KeyTable = std::array<int, 32>;

// clang-format off
constexpr KeyTable kFirstDoubles = {{
    1, 5, 6, 7, 29, 30, 31, 2,
    2905, 2905, 93, 94, 95, 441, 442, 443,
    937, 938, 939, 941, 942, 943, 945, 946,
    947, 1045, 1046, 1047, 2756, 2757, 2758, 2906,
}};
constexpr KeyTable kSecondDoubles = {{
    2763, 2764, 2765, 2771, 2772, 2773, 389, 390,
    391, 41, 42, 43, 11, 12, 2793, 2791,
    2792, 2789, 2787, 2788, 2785, 2783, 2784, 8,
    9, 32, 44, 96, 2790, 392, 444, 2906,
}};

// The group blocks of section 1: entry i holds the keys base .. base + n - 1;
// n = 0 ends the table.
struct GroupEntry {
  int n, base;
};
using GroupTable = std::array<GroupEntry, 32>;
constexpr GroupTable kFirstGroups = {{
    {4, 17}, {4, 1033}, {4, 1041}, {8, 21},
    {8, 2905}, {8, 85}, {8, 97}, {8, 369},
    {8, 433}, {8, 445}, {8, 905}, {8, 913},
    {16, 921}, {4, 2759}, {4, 2767}, {8, 381},
    {8, 33}, {20, 45}, {20, 65}, {20, 165},
    {20, 185}, {20, 205}, {16, 225}, {20, 393},
    {20, 413}, {20, 513}, {20, 533}, {20, 553},
    {16, 573}, {12, 677}, {12, 689}, {0, 0},
}};
constexpr GroupTable kSecondGroups = {{
    {12, 701}, {8, 713}, {8, 993}, {8, 1001},
    {16, 1009}, {8, 2775}, {20, 329}, {20, 349},
    {12, 949}, {12, 961}, {20, 973}, {8, 105},
    {8, 113}, {8, 121}, {16, 241}, {16, 257},
    {16, 273}, {8, 453}, {8, 461}, {8, 469},
    {16, 589}, {16, 605}, {16, 621}, {8, 721},
    {8, 729}, {8, 737}, {1, 2905}, {8, 153},
    {1, 2905}, {8, 501}, {28, 769}, {0, 0},
}};
// clang-format on

// The blocks of section 1 that hold nothing here, by their place: two double
// blocks between the ones above, and the double-array block at the end.
constexpr int kEmptyDoubleBlocksBetween = 2;

// Writes the double block of the table with every value it has a place for,
// and takes those keys off `left`.
void DoubleBlock(pbw::Bytes& out, const KeyTable& table, const MeasuredValues& values, std::set<int>& left) {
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
  DoubleBlock(section, kFirstDoubles, values, left);
  DoubleBlock(section, kSecondDoubles, values, left);
  for (int i = 0; i < kEmptyDoubleBlocksBetween; ++i) pbw::Doubles(section, 0, {});
  GroupBlock(section, kFirstGroups, values, left);
  GroupBlock(section, kSecondGroups, values, left);
  pbw::DoubleArrays(section, 0, {});
  if (!left.empty()) return std::nullopt;
  return pbw::Block({section});
}

}  // namespace gem::examples
