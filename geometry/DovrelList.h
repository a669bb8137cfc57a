#pragma once
// DovrelList: an owning, intrusive, doubly linked list with a cursor.
//
// The list is itself an item, so lists nest (a list of lists is an ordinary
// list). Most operations work at the cursor and move it; where the cursor
// ends is part of the interface, because the polygon code walks and edits
// lists through it. "Unlinking" an item moves a cursor that stood on it to
// the next item, or to the previous one when it was the last, or to null
// when it was the only one. No operation allocates.

#include <cstdint>

#include "geometry/DovrelItem.h"

namespace gem {

// A test of one item, used by the find operations.
class Predicate1 {
public:
  virtual ~Predicate1() = default;
  virtual bool Check(const DovrelItem& item) const = 0;
};

// True when the item's info word equals the value (all bits compared).
class InfoEQ : public Predicate1 {
public:
  explicit InfoEQ(std::int32_t value) : word_(value) {}
  explicit InfoEQ(const void* pointer) : word_(reinterpret_cast<std::intptr_t>(pointer)) {}
  bool Check(const DovrelItem& item) const override { return item.InfoWord() == word_; }

private:
  std::intptr_t word_;
};

class DovrelList : public DovrelItem {
public:
  DovrelList() = default;
  // Deletes every item, first to last, through its virtual destructor.
  ~DovrelList() override;

  DovrelItem* Current() const { return cursor_; }
  DovrelItem* First() const { return first_; }
  DovrelItem* Last() const { return last_; }
  std::uint32_t Count() const { return count_; }
  bool IsEmpty() const { return cursor_ == nullptr; }

  // Cursor placement. SetCurrent expects an item of this list (or null on an
  // empty list); Forward returns false, cursor unchanged, at the end.
  void SetCurrent(DovrelItem* item) { cursor_ = item; }
  void GoFirst() { cursor_ = first_; }
  void GoLast() { cursor_ = last_; }
  bool Forward();

  void Clear();

  DovrelItem* Find(const Predicate1& p) const;
  bool FindFirst(const Predicate1& p);
  bool FindLast(const Predicate1& p);

  void AddFirst(DovrelItem* item);
  void AddLast(DovrelItem* item);
  void InsertBefore(DovrelItem* item);
  void InsertAfter(DovrelItem* item);

  void MoveCurrentToFirst(DovrelList& other);
  void MoveCurrentToLast(DovrelList& other);
  void MoveCurrentBefore(DovrelList& other);
  void MoveCurrentAfter(DovrelList& other);

  void MoveAllToFirst(DovrelList& other);
  void MoveAllToLast(DovrelList& other);
  void MoveAllAfter(DovrelList& other);

  DovrelItem* TakeFirst();
  DovrelItem* TakeLast();
  DovrelItem* TakeCurrent();
  // Unlinks one given item of this list (the cursor follows the unlink rule
  // when it stood on it) and hands it to the caller.
  DovrelItem* Remove(DovrelItem* item);

  void Reverse();
  void SetAllInfo(std::int32_t value);
  void RotateToCurrent();
  void RotateCurrentToLast();
  static void Swap(DovrelList& a, DovrelList& b);

  void MoveFirstItemsTo(std::uint32_t n, DovrelList& other);
  void MoveLastItemsTo(std::uint32_t n, DovrelList& other);
  void MoveAfterCurrentTo(DovrelList& other);

  // Recursive merge sort on the links. cmp(a, b) is true when a may stay in
  // front of b; a non-strict comparison (a <= b) makes the sort stable.
  // Where the cursor ends is not defined; callers go to the first item.
  template <class Compare>
  void Sort(Compare cmp);
  using CompareFn = bool (*)(const DovrelItem*, const DovrelItem*);

protected:
  // Forgets every item without deleting it: for lists that only borrow
  // their items (items embedded in other objects).
  void ForgetItems() { Reset(); }

private:
  // Removes the item from the chain; a cursor on it moves to the next item,
  // else the previous one, else null. The item's own links go stale.
  void Unlink(DovrelItem* item);
  void LinkBetween(DovrelItem* item, DovrelItem* before, DovrelItem* after);
  // Links the detached chain first .. last of n items into other between
  // before and after (null: at that end); other's cursor is not touched.
  static void LinkChain(DovrelList& other, DovrelItem* first, DovrelItem* last, std::uint32_t n,
                        DovrelItem* before, DovrelItem* after);
  // Splices the whole chain of this list between before and after of other
  // and empties this list; returns this list's former cursor.
  DovrelItem* SpliceInto(DovrelList& other, DovrelItem* before, DovrelItem* after);
  void Reset();

  DovrelItem* cursor_ = nullptr;
  DovrelItem* first_ = nullptr;
  DovrelItem* last_ = nullptr;
  std::uint32_t count_ = 0;
};

template <class Compare>
void DovrelList::Sort(Compare cmp) {
  if (count_ < 2) return;
  if (count_ == 2) {
    if (cmp(first_, last_)) return;
    DovrelItem* a = first_;
    DovrelItem* b = last_;
    b->prev_ = nullptr;
    b->next_ = a;
    a->prev_ = b;
    a->next_ = nullptr;
    first_ = b;
    last_ = a;
    cursor_ = a;
    return;
  }
  DovrelList right;
  MoveLastItemsTo(count_ / 2, right);
  Sort(cmp);
  right.Sort(cmp);

  // Merge by relinking: pop the smaller front and append it to the chain.
  DovrelItem* l = first_;
  DovrelItem* r = right.first_;
  DovrelItem* head = nullptr;
  DovrelItem* tail = nullptr;
  auto append = [&](DovrelItem* item) {
    item->prev_ = tail;
    if (tail) tail->next_ = item;
    else head = item;
    tail = item;
  };
  while (l && r) {
    if (cmp(l, r)) {
      DovrelItem* next = l->next_;
      append(l);
      l = next;
    } else {
      DovrelItem* next = r->next_;
      append(r);
      r = next;
    }
  }
  DovrelItem* rest = l ? l : r;
  DovrelItem* restLast = l ? last_ : right.last_;
  if (rest) {
    rest->prev_ = tail;
    tail->next_ = rest;
    tail = restLast;
  }
  tail->next_ = nullptr;
  first_ = head;
  last_ = tail;
  count_ += right.count_;
  cursor_ = first_;
  right.Reset();
}

}  // namespace gem
