#pragma once
// Assembles ".gem" containers for tests and for the build's own built-in
// container, from the documented layout: "TITLE 02", the record count, a
// reserved zero word, one directory entry {offset, index from 1, id, size}
// per record, then the payloads back to back. Nothing of the reader is
// used, so the reader is tested against the layout rather than against
// itself.
//
// A test may override any header or directory field to write a container
// whose framing lies; truncation is a plain cut of the bytes. Header-only:
// it needs only the standard library.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gem {

namespace gemfile {

using Bytes = std::vector<std::uint8_t>;

inline void AppendU32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void AppendI32(Bytes& out, std::int32_t v) { AppendU32(out, static_cast<std::uint32_t>(v)); }
inline void AppendU16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void AppendF64(Bytes& out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}
inline void AppendText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
inline void AppendBytes(Bytes& out, const Bytes& bytes) {
  out.reserve(out.size() + bytes.size());
  out.insert(out.end(), bytes.begin(), bytes.end());
}
inline Bytes TextBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

struct ContainerRecord {
  std::uint32_t id = 0;
  Bytes payload;
  // Directory fields written instead of the true ones.
  std::optional<std::uint32_t> offset, index, size;
};

class GemContainerWriter {
public:
  static constexpr std::uint32_t kHeaderSize = 16;
  static constexpr std::uint32_t kEntrySize = 16;

  GemContainerWriter& Add(std::uint32_t id, Bytes payload) {
    records_.push_back({id, std::move(payload), {}, {}, {}});
    return *this;
  }
  // The record last added, to override its directory fields.
  ContainerRecord& Last() { return records_.back(); }
  std::vector<ContainerRecord>& Records() { return records_; }

  // Fields of the header written instead of the true ones.
  std::string magic = "TITLE 02";
  std::optional<std::uint32_t> count;
  std::uint32_t reserved = 0;

  // The offset at which record i begins when the records lie back to back.
  std::uint32_t OffsetOf(std::size_t i) const {
    std::uint32_t at = kHeaderSize + kEntrySize * static_cast<std::uint32_t>(records_.size());
    for (std::size_t j = 0; j < i; ++j) at += static_cast<std::uint32_t>(records_[j].payload.size());
    return at;
  }

  Bytes Write() const {
    Bytes out;
    AppendText(out, magic);
    AppendU32(out, count.value_or(static_cast<std::uint32_t>(records_.size())));
    AppendU32(out, reserved);
    for (std::size_t i = 0; i < records_.size(); ++i) {
      const ContainerRecord& r = records_[i];
      AppendU32(out, r.offset.value_or(OffsetOf(i)));
      AppendU32(out, r.index.value_or(static_cast<std::uint32_t>(i + 1)));
      AppendU32(out, r.id);
      AppendU32(out, r.size.value_or(static_cast<std::uint32_t>(r.payload.size())));
    }
    for (const ContainerRecord& r : records_) AppendBytes(out, r.payload);
    return out;
  }

private:
  std::vector<ContainerRecord> records_;
};

}  // namespace gemfile

}  // namespace gem
