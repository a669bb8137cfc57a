#pragma once
// DovrelItem: the base of every item of the intrusive lists.
//
// An item carries its own links (so it sits in at most one list at a time)
// and one info word that its users fill with an index, a tag, a small state
// number or a pointer. The word is pointer-wide; integer values are stored
// sign-extended from 32 bits so that the unset marker -123456789 (bit
// pattern 0xF8A432EB in its low 32 bits) and equality tests on 32-bit values
// behave as on a 32-bit word.

#include <cstdint>

namespace gem {

class DovrelList;

class DovrelItem {
public:
  // The info word of an item that carries no information yet.
  static constexpr std::int32_t kNoInfo = -123456789;

  DovrelItem() = default;
  // Does not unlink: an item is deleted only when it is in no list, or by
  // its own list.
  virtual ~DovrelItem() = default;

  DovrelItem(const DovrelItem&) = delete;
  DovrelItem& operator=(const DovrelItem&) = delete;

  DovrelItem* Prev() const { return prev_; }
  DovrelItem* Next() const { return next_; }

  // Integer view of the info word (index, tag, state).
  std::int32_t Info() const { return static_cast<std::int32_t>(info_); }
  void SetInfo(std::int32_t value) { info_ = value; }

  // A pointer kept in the info word.
  template <class T>
  T* InfoPointer() const {
    return reinterpret_cast<T*>(info_);  // NOLINT(performance-no-int-to-ptr): the word keeps an address
  }
  void SetInfoPointer(const void* p) { info_ = reinterpret_cast<std::intptr_t>(p); }

  // The whole word, for equality tests that must see every bit.
  std::intptr_t InfoWord() const { return info_; }
  void SetInfoWord(std::intptr_t word) { info_ = word; }

private:
  friend class DovrelList;

  DovrelItem* prev_ = nullptr;
  DovrelItem* next_ = nullptr;
  std::intptr_t info_ = kNoInfo;
};

}  // namespace gem
