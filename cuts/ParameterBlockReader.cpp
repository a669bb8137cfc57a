#include "cuts/ParameterBlockReader.h"

#include "cuts/ParameterBlockLayout.h"
#include "cuts/StorageDiamondParameters.h"
#include "platform/Stream.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace gem {

namespace {

using namespace parameter_block;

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
