#include "cuts/ParameterBlockReader.h"

#include "cuts/StorageDiamondParameters.h"
#include "platform/Stream.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace gem {

namespace {

// Ids with a role of their own in the tables: a value under the skip mark is
// read and dropped; from the end mark on, nothing more of the block is kept.
constexpr int kSkipMark = 2905;
constexpr int kEndMark = 2906;
constexpr int kKnownSections = 8;

using IdTable = std::array<int, 32>;

// A group entry stands for n consecutive keys from base; n = 0 is the end.
struct GroupEntry {
  int n;
  int base;
};
using GroupTable = std::array<GroupEntry, 32>;

// clang-format off
// Entries in bit order.
constexpr IdTable kD1a = {{
    1, 5, 6, 7, 29, 30, 31, 2,
    2905, 2905, 93, 94, 95, 441, 442, 443,
    937, 938, 939, 941, 942, 943, 945, 946,
    947, 1045, 1046, 1047, 2756, 2757, 2758, 2906,
}};

constexpr IdTable kD1b = {{
    2763, 2764, 2765, 2771, 2772, 2773, 389, 390,
    391, 41, 42, 43, 11, 12, 2793, 2791,
    2792, 2789, 2787, 2788, 2785, 2783, 2784, 8,
    9, 32, 44, 96, 2790, 392, 444, 2906,
}};

constexpr IdTable kD1c = {{
    940, 944, 948, 1025, 1026, 1027, 1028, 1029,
    1030, 1037, 1038, 1039, 1040, 1048, 2766, 2774,
    2786, 2795, 2796, 2797, 2798, 2799, 2800, 2802,
    2803, 2804, 2805, 377, 378, 379, 380, 2906,
}};

constexpr IdTable kD1d = {{
    2794, 2801, 2807, 2808, 2809, 2810, 2811, 2806,
    10, 13, 14, 15, 16, 2812, 2813, 2814,
    2815, 2816, 2817, 2818, 2819, 2820, 2821, 2822,
    2823, 2824, 2825, 2826, 2827, 2828, 2829, 2906,
}};

constexpr IdTable kA1 = {{
    2911, 2910, 2909, 2914, 2915, 2916, 2917, 2918,
    2919, 2920, 2921, 2912, 2913, 2922, 2923, 2924,
    2931, 2932, 2933, 2934, 2935, 2936, 2937, 2938,
    2939, 2940, 2941, 2942, 2943, 2944, 2945, 2906,
}};

constexpr IdTable kI2 = {{
    2895, 2896, 2897, 2898, 2901, 2902, 2899, 2903,
    2906, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
}};

constexpr IdTable kIA2 = {{
    2949, 2950, 2951, 2952, 2953, 2954, 2955, 2956,
    2906, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
}};

constexpr IdTable kS3 = {{
    2958, 2959, 2960, 2961, 2962, 2963, 2906, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
}};

constexpr IdTable kA4 = {{
    2946, 2925, 2926, 2927, 2928, 2929, 2930, 2906,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
}};

constexpr IdTable kD5 = {{
    2830, 2831, 2832, 2845, 2846, 1031, 1032, 2833,
    2834, 2835, 2836, 2837, 2838, 2839, 2840, 2841,
    2842, 2843, 2844, 2847, 2860, 2906, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
}};

constexpr GroupTable kG1a = {{
    {4, 17}, {4, 1033}, {4, 1041}, {8, 21},
    {8, 2905}, {8, 85}, {8, 97}, {8, 369},
    {8, 433}, {8, 445}, {8, 905}, {8, 913},
    {16, 921}, {4, 2759}, {4, 2767}, {8, 381},
    {8, 33}, {20, 45}, {20, 65}, {20, 165},
    {20, 185}, {20, 205}, {16, 225}, {20, 393},
    {20, 413}, {20, 513}, {20, 533}, {20, 553},
    {16, 573}, {12, 677}, {12, 689}, {0, 0},
}};

constexpr GroupTable kG1b = {{
    {12, 701}, {8, 713}, {8, 993}, {8, 1001},
    {16, 1009}, {8, 2775}, {20, 329}, {20, 349},
    {12, 949}, {12, 961}, {20, 973}, {8, 105},
    {8, 113}, {8, 121}, {16, 241}, {16, 257},
    {16, 273}, {8, 453}, {8, 461}, {8, 469},
    {16, 589}, {16, 605}, {16, 621}, {8, 721},
    {8, 729}, {8, 737}, {1, 2905}, {8, 153},
    {1, 2905}, {8, 501}, {28, 769}, {0, 0},
}};

constexpr GroupTable kG6 = {{
    {28, 797}, {24, 129}, {4, 161}, {24, 477},
    {4, 509}, {20, 289}, {20, 309}, {20, 637},
    {20, 657}, {24, 745}, {31, 1049}, {20, 2356},
    {20, 2376}, {20, 2436}, {20, 2456}, {20, 2476},
    {20, 2536}, {20, 2556}, {20, 2576}, {20, 2636},
    {20, 2656}, {20, 2676}, {20, 2736}, {20, 2396},
    {20, 2416}, {20, 2496}, {20, 2516}, {20, 2596},
    {20, 2616}, {20, 2696}, {20, 2716}, {0, 0},
}};

constexpr GroupTable kG7a = {{
    {24, 1080}, {16, 1104}, {24, 1120}, {16, 1144},
    {24, 1160}, {16, 1184}, {24, 1200}, {16, 1224},
    {24, 1240}, {16, 1264}, {24, 1280}, {16, 1304},
    {24, 1320}, {16, 1344}, {24, 1360}, {16, 1384},
    {24, 1400}, {16, 1424}, {24, 1440}, {16, 1464},
    {24, 1616}, {16, 1640}, {24, 1656}, {16, 1680},
    {24, 1696}, {16, 1720}, {24, 1736}, {16, 1760},
    {24, 1776}, {16, 1800}, {12, 2848}, {0, 0},
}};

constexpr GroupTable kG7b = {{
    {24, 1816}, {16, 1840}, {24, 1856}, {16, 1880},
    {24, 1896}, {16, 1920}, {24, 1936}, {16, 1960},
    {24, 1976}, {16, 2000}, {24, 1480}, {20, 1504},
    {24, 1524}, {24, 1548}, {20, 1572}, {24, 1592},
    {24, 2016}, {20, 2040}, {24, 2060}, {24, 2084},
    {20, 2108}, {24, 2128}, {24, 2152}, {20, 2176},
    {24, 2196}, {24, 2220}, {20, 2244}, {24, 2264},
    {24, 2288}, {20, 2312}, {24, 2332}, {0, 0},
}};

constexpr GroupTable kG8 = {{
    {20, 825}, {20, 845}, {20, 865}, {20, 885},
    {16, 2861}, {16, 2877}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {0, 0}, {0, 0}, {0, 0}, {0, 0},
}};
// clang-format on

// Walks the set bits of a mask in bit order, which is the order of the
// values that follow it.
template <class Visit>
bool ForEachSetBit(STREAM* s, std::uint32_t mask, Visit visit) {
  for (int i = 0; mask != 0 && i < 32; ++i) {
    const std::uint32_t bit = std::uint32_t(1) << i;
    if (!(mask & bit)) continue;
    mask &= ~bit;
    if (!visit(i) || s->Failed()) return false;
  }
  return !s->Failed();
}

class BlockReader {
public:
  BlockReader(STREAM* s, IStorageDiamondParameters* store) : s_(s), store_(store) {}

  // One simple block of a kind; Value reads one value and stores it under
  // the given key when the key is not negative.
  template <class Value>
  bool Simple(const IdTable& table, Value value) {
    const std::uint32_t mask = ReadU32(s_);
    if (s_->Failed()) return false;
    bool ended = false;
    return ForEachSetBit(s_, mask, [&](int i) {
      if (table[i] == kEndMark) ended = true;
      const bool keep = !ended && table[i] != kSkipMark;
      return value(keep ? table[i] : -1);
    });
  }

  bool Doubles(const IdTable& table) {
    return Simple(table, [&](int key) {
      const double v = ReadF64(s_);
      if (key >= 0 && !s_->Failed()) store_->SetDouble(key, v);
      return true;
    });
  }

  bool Ints(const IdTable& table) {
    return Simple(table, [&](int key) {
      const int v = ReadI32(s_);
      if (key >= 0 && !s_->Failed()) store_->SetInt(key, v);
      return true;
    });
  }

  bool Texts(const IdTable& table) {
    return Simple(table, [&](int key) {
      const std::uint32_t length = ReadU32(s_);
      // A length beyond what one read takes (so also one whose + 1 for the
      // terminator wraps), or more bytes than the block has left, is refused
      // before anything is allocated.
      if (s_->Failed() || length > INT_MAX || !StreamHas(s_, length)) return false;
      text_.resize(length);
      if (length) s_->Read(text_.data(), static_cast<int>(length));
      if (key >= 0 && !s_->Failed()) store_->SetCString(key, text_.c_str());
      return true;
    });
  }

  bool DoubleArrays(const IdTable& table) {
    return Simple(table, [&](int key) {
      const int count = Count(8);
      if (count < 0) return false;
      doubles_.resize(static_cast<std::size_t>(count));
      for (double& v : doubles_) v = ReadF64(s_);
      if (key >= 0 && count > 0 && !s_->Failed()) store_->SetDoubleArray(key, doubles_.data(), count);
      return true;
    });
  }

  bool IntArrays(const IdTable& table) {
    return Simple(table, [&](int key) {
      const int count = Count(4);
      if (count < 0) return false;
      ints_.resize(static_cast<std::size_t>(count));
      for (int& v : ints_) v = ReadI32(s_);
      if (key >= 0 && count > 0 && !s_->Failed()) store_->SetIntArray(key, ints_.data(), count);
      return true;
    });
  }

  // A sub-block follows for every index up to the highest set bit of the
  // outer mask, set or not; so the bits are walked as a count, not a set.
  bool Group(const GroupTable& table) {
    std::uint32_t outer = ReadU32(s_);
    if (s_->Failed()) return false;
    bool ended = false;
    for (int i = 0; outer != 0 && i < 32; ++i) {
      outer &= ~(std::uint32_t(1) << i);
      const GroupEntry entry = table[i];
      if (entry.n == 0) ended = true;
      const std::uint32_t mask = ReadU32(s_);
      if (s_->Failed()) return false;
      const bool ok = ForEachSetBit(s_, mask, [&](int j) {
        const double v = ReadF64(s_);
        if (!ended && entry.base != kSkipMark && j < entry.n && !s_->Failed())
          store_->SetDouble(entry.base + j, v);
        return true;
      });
      if (!ok) return false;
    }
    return true;
  }

private:
  // An element count checked against the bytes left; -1 when it cannot be.
  int Count(int elementSize) {
    const std::uint32_t count = ReadU32(s_);
    if (s_->Failed() || count > INT_MAX || !StreamHas(s_, std::int64_t(count) * elementSize)) return -1;
    return static_cast<int>(count);
  }

  STREAM* s_;
  IStorageDiamondParameters* store_;
  std::string text_;
  std::vector<double> doubles_;
  std::vector<int> ints_;
};

bool ReadSection(BlockReader& r, int section) {
  switch (section) {
    case 8: return r.Group(kG8);
    case 7: return r.Group(kG7a) && r.Group(kG7b);
    case 6: return r.Group(kG6);
    case 5: return r.Doubles(kD5);
    case 4: return r.DoubleArrays(kA4);
    case 3: return r.Texts(kS3);
    case 2: return r.Ints(kI2) && r.IntArrays(kIA2);
    case 1:
      return r.Doubles(kD1a) && r.Doubles(kD1b) && r.Doubles(kD1c) && r.Doubles(kD1d) && r.Group(kG1a) &&
             r.Group(kG1b) && r.DoubleArrays(kA1);
  }
  return true;
}

}  // namespace

bool ParameterBlockReader::Read(STREAM* stream) {
  // The version header reads and drops the sizes of the sections we know,
  // however many there are, and skips the data of newer sections.
  int present = 0;
  ReadVersionHeader(stream, &present, kKnownSections);
  if (stream->Failed()) return false;
  BlockReader reader(stream, store_);
  for (int section = kKnownSections; section >= 1; --section) {
    // A length or count refused before it was read past leaves the stream
    // in the middle of the block; a caller that checks the stream must not
    // read on from there.
    if (present >= section && !ReadSection(reader, section)) {
      stream->SetFailed();
      return false;
    }
  }
  return !stream->Failed();
}

}  // namespace gem
