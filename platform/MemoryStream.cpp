/*
 * Keeps stored forms in one byte vector. Writes append at its end while reads move position_
 * forward, so neither disturbs the other. Short reads and negative counts mark the stream failed.
 */
#include "platform/MemoryStream.h"

#include <cstring>

namespace gem {

void MemoryStream::Read(void* buffer, int n) {
  // A negative count is a size that went wrong on its way here: reading
  // nothing and going on would leave the caller's buffer unset.
  if (n < 0) SetFailed();
  if (n <= 0) return;
  const std::size_t want = static_cast<std::size_t>(n);
  // Reads advance by at most what remains, so position_ never passes the end and this cannot wrap.
  const std::size_t have = bytes_.size() - position_;
  const std::size_t got = want < have ? want : have;
  if (got > 0) std::memcpy(buffer, bytes_.data() + position_, got);
  position_ += got;
  if (got < want) {
    // With one byte 05 left, a four-byte read gets 05 00 00 00 and fails.
    std::memset(static_cast<unsigned char*>(buffer) + got, 0, want - got);
    SetFailed();
  }
}

const char* MemoryStream::ReadString() {
  hasText_ = false;
  const std::uint32_t length = ReadU32(this);
  // Null means an empty string as well as a failure; Failed() tells them apart.
  if (Failed() || length == 0 || !StreamHas(this, length)) return nullptr;
  text_.assign(reinterpret_cast<const char*>(bytes_.data() + position_), length);
  position_ += length;
  hasText_ = true;
  return text_.c_str();
}

void MemoryStream::Write(const void* buffer, int n) {
  if (n < 0) SetFailed();
  if (n <= 0) return;
  const auto* p = static_cast<const std::uint8_t*>(buffer);
  bytes_.insert(bytes_.end(), p, p + n);
}

void MemoryStream::WriteString(const char* text) { WriteCountedText(this, text); }

int MemoryStream::StringSize(const char* text) { return CountedTextSize(text); }

std::int64_t MemoryStream::Remaining() const { return static_cast<std::int64_t>(bytes_.size() - position_); }

}  // namespace gem
