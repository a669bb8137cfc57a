#pragma once
// The reference counting every object of the library shares: a new object
// starts with one reference, its creator's; the release that brings the
// count to 0 deletes it.

#include <atomic>
#include <cstdint>

namespace gem::hdr {

template <class Interface>
class RefCounted : public Interface {
public:
  std::uint32_t AddRef() override { return ++count_; }
  std::uint32_t Release() override {
    const std::uint32_t left = --count_;
    if (left == 0) delete this;
    return left;
  }
  std::uint32_t References() const { return count_; }

protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

private:
  std::atomic<std::uint32_t> count_{1};
};

}  // namespace gem::hdr
