#pragma once
// ListArrayHolder: owns an array of empty lists made in one block (one list
// per vertex, say); destroying it destroys every list with its items.

#include <cstddef>
#include <memory>

#include "geometry/DovrelList.h"

namespace gem {

class ListArrayHolder {
public:
  explicit ListArrayHolder(std::size_t n) : size_(n), lists_(new DovrelList[n]) {}

  DovrelList& operator[](std::size_t i) { return lists_[i]; }
  const DovrelList& operator[](std::size_t i) const { return lists_[i]; }
  std::size_t Size() const { return size_; }

private:
  std::size_t size_;
  std::unique_ptr<DovrelList[]> lists_;
};

}  // namespace gem
