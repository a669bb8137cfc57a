#pragma once
// A STREAM over a byte buffer in memory, without scrambling: what the fixture
// writers and the tests write stored forms into and read them back from.

#include "platform/Stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gem {

class MemoryStream : public STREAM {
public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  void Read(void* buffer, int n) override;
  const char* ReadString() override;
  void Write(const void* buffer, int n) override;
  void WriteString(const char* text) override;
  int StringSize(const char* text) override;
  std::int64_t Remaining() const override;

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::size_t Position() const { return position_; }
  void Rewind() { position_ = 0; }

private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
  std::string text_;
  bool hasText_ = false;
};

}  // namespace gem
