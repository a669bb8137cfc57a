/*
 * Edits lists purely by rewiring links: single items pass through Unlink and LinkBetween, runs of
 * items through LinkChain, while reversal and rotation work in place. The ends, the count and the
 * cursor must stay in step, and the cursor is null exactly when the list is empty, so the guards
 * test it for emptiness. The linking helpers leave the cursor alone, so a caller that fills an
 * empty list must set it. A move detaches from the source before it attaches to the target,
 * because an item has only one pair of links, and ownership goes with the item.
 */
#include "geometry/DovrelList.h"

#include <utility>

namespace gem {

DovrelList::~DovrelList() { Clear(); }

// Touches only the list's own fields; the items keep their links, so a chain taken from here can
// still be walked or spliced.
void DovrelList::Reset() {
  cursor_ = first_ = last_ = nullptr;
  count_ = 0;
}

bool DovrelList::Forward() {
  if (!cursor_ || !cursor_->next_) return false;
  cursor_ = cursor_->next_;
  return true;
}

void DovrelList::Clear() {
  DovrelItem* item = first_;
  // Emptied first, so that an item destructor looking at its list sees a
  // consistent (empty) one.
  Reset();
  while (item) {
    DovrelItem* next = item->next_;
    delete item;
    item = next;
  }
}

DovrelItem* DovrelList::Find(const Predicate1& p) const {
  for (DovrelItem* item = first_; item; item = item->next_)
    if (p.Check(*item)) return item;
  return nullptr;
}

// Searches from the head wherever the cursor stands; a failed search leaves the cursor in place.
bool DovrelList::FindFirst(const Predicate1& p) {
  DovrelItem* item = Find(p);
  if (!item) return false;
  cursor_ = item;
  return true;
}

bool DovrelList::FindLast(const Predicate1& p) {
  for (DovrelItem* item = last_; item; item = item->prev_) {
    if (p.Check(*item)) {
      cursor_ = item;
      return true;
    }
  }
  return false;
}

void DovrelList::LinkBetween(DovrelItem* item, DovrelItem* before, DovrelItem* after) {
  item->prev_ = before;
  item->next_ = after;
  if (before) before->next_ = item;
  else first_ = item;
  if (after) after->prev_ = item;
  else last_ = item;
  ++count_;
}

void DovrelList::Unlink(DovrelItem* item) {
  // Must come before the item's links are reused, since the new cursor position is read from them.
  if (cursor_ == item) cursor_ = item->next_ ? item->next_ : item->prev_;
  if (item->prev_) item->prev_->next_ = item->next_;
  else first_ = item->next_;
  if (item->next_) item->next_->prev_ = item->prev_;
  else last_ = item->prev_;
  --count_;
}

void DovrelList::AddFirst(DovrelItem* item) {
  if (!item) return;
  LinkBetween(item, nullptr, first_);
  if (!cursor_) cursor_ = item;
}

void DovrelList::AddLast(DovrelItem* item) {
  if (!item) return;
  LinkBetween(item, last_, nullptr);
  if (!cursor_) cursor_ = item;
}

// The new item becomes current, so repeated calls build reverse order: 1, 2, 3 put into an empty
// list give 3 2 1, where InsertAfter gives 1 2 3.
void DovrelList::InsertBefore(DovrelItem* item) {
  if (!item) return;
  if (cursor_) LinkBetween(item, cursor_->prev_, cursor_);
  else LinkBetween(item, nullptr, nullptr);
  cursor_ = item;
}

void DovrelList::InsertAfter(DovrelItem* item) {
  if (!item) return;
  if (cursor_) LinkBetween(item, cursor_, cursor_->next_);
  else LinkBetween(item, nullptr, nullptr);
  cursor_ = item;
}

void DovrelList::MoveCurrentToFirst(DovrelList& other) {
  DovrelItem* item = TakeCurrent();
  other.AddFirst(item);
}

void DovrelList::MoveCurrentToLast(DovrelList& other) {
  DovrelItem* item = TakeCurrent();
  other.AddLast(item);
}

// Taking the item first moves this list's cursor, which matters when other is this same list: in A
// B C with B current the order stays as it was, but with C current the cursor falls back to B and
// the result is A C B.
void DovrelList::MoveCurrentBefore(DovrelList& other) {
  DovrelItem* item = TakeCurrent();
  other.InsertBefore(item);
}

void DovrelList::MoveCurrentAfter(DovrelList& other) {
  DovrelItem* item = TakeCurrent();
  other.InsertAfter(item);
}

void DovrelList::LinkChain(DovrelList& other, DovrelItem* first, DovrelItem* last, std::uint32_t n,
                           DovrelItem* before, DovrelItem* after) {
  first->prev_ = before;
  last->next_ = after;
  if (before) before->next_ = first;
  else other.first_ = first;
  if (after) after->prev_ = last;
  else other.last_ = last;
  other.count_ += n;
}

// The former cursor is saved before Reset clears it, so that the caller can decide whether other
// adopts it.
DovrelItem* DovrelList::SpliceInto(DovrelList& other, DovrelItem* before, DovrelItem* after) {
  DovrelItem* cursor = cursor_;
  LinkChain(other, first_, last_, count_, before, after);
  Reset();
  return cursor;
}

void DovrelList::MoveAllToFirst(DovrelList& other) {
  // Moving a list into itself must stop here, because SpliceInto ends with Reset and would lose
  // the whole chain.
  if (!cursor_ || &other == this) return;
  DovrelItem* cursor = SpliceInto(other, nullptr, other.first_);
  if (!other.cursor_) other.cursor_ = cursor;
}

void DovrelList::MoveAllToLast(DovrelList& other) {
  if (!cursor_ || &other == this) return;
  DovrelItem* cursor = SpliceInto(other, other.last_, nullptr);
  if (!other.cursor_) other.cursor_ = cursor;
}

void DovrelList::MoveAllAfter(DovrelList& other) {
  if (!cursor_ || &other == this) return;
  DovrelItem* at = other.cursor_;
  // Other's cursor always moves to the item that was current here, unlike the moves to either end,
  // which set it only if other was empty.
  other.cursor_ = SpliceInto(other, at, at ? at->next_ : nullptr);
}

DovrelItem* DovrelList::TakeFirst() {
  DovrelItem* item = first_;
  if (item) Unlink(item);
  return item;
}

DovrelItem* DovrelList::TakeLast() {
  DovrelItem* item = last_;
  if (item) Unlink(item);
  return item;
}

DovrelItem* DovrelList::TakeCurrent() {
  DovrelItem* item = cursor_;
  if (item) Unlink(item);
  return item;
}

DovrelItem* DovrelList::Remove(DovrelItem* item) {
  if (item) Unlink(item);
  return item;
}

// Swaps the two links of each item, saving next beforehand to keep the walk going. The cursor
// stays on its item, whose neighbours change sides.
void DovrelList::Reverse() {
  for (DovrelItem* item = first_; item;) {
    DovrelItem* next = item->next_;
    item->next_ = item->prev_;
    item->prev_ = next;
    item = next;
  }
  DovrelItem* oldFirst = first_;
  first_ = last_;
  last_ = oldFirst;
}

void DovrelList::SetAllInfo(std::int32_t value) {
  for (DovrelItem* item = first_; item; item = item->next_) item->SetInfo(value);
}

// Makes the current item the first while keeping the cyclic order: A B C D with C current becomes
// C D A B.
void DovrelList::RotateToCurrent() {
  if (!cursor_ || cursor_ == first_) return;
  // Close the ring, then open it in front of the cursor.
  last_->next_ = first_;
  first_->prev_ = last_;
  first_ = cursor_;
  // Read before the next line clears this same link, as first_ is now the cursor's item.
  last_ = cursor_->prev_;
  first_->prev_ = nullptr;
  last_->next_ = nullptr;
}

// The counterpart that ends the list at the current item: A B C D with B current becomes C D A B.
void DovrelList::RotateCurrentToLast() {
  if (!cursor_ || cursor_ == last_) return;
  last_->next_ = first_;
  first_->prev_ = last_;
  last_ = cursor_;
  first_ = cursor_->next_;
  first_->prev_ = nullptr;
  last_->next_ = nullptr;
}

// Takes constant time because items hold no reference to their list. The info words and the lists'
// own links as items are not exchanged.
void DovrelList::Swap(DovrelList& a, DovrelList& b) {
  std::swap(a.cursor_, b.cursor_);
  std::swap(a.first_, b.first_);
  std::swap(a.last_, b.last_);
  std::swap(a.count_, b.count_);
}

void DovrelList::MoveFirstItemsTo(std::uint32_t n, DovrelList& other) {
  if (n == 0 || !cursor_ || &other == this) return;
  // Taking everything would leave no item for first_ below, so the whole-list move handles it; an
  // empty other then gets this list's former cursor rather than the first moved item.
  if (n >= count_) {
    MoveAllToFirst(other);
    return;
  }
  DovrelItem* movedFirst = first_;
  DovrelItem* movedLast = first_;
  // Takes n - 1 steps to the last item to move: with 5 items and n = 2, one step reaches the
  // second, and the third becomes first_ with 3 left.
  for (std::uint32_t i = 1; i < n; ++i) movedLast = movedLast->next_;
  first_ = movedLast->next_;
  first_->prev_ = nullptr;
  count_ -= n;
  cursor_ = first_;
  LinkChain(other, movedFirst, movedLast, n, nullptr, other.first_);
  if (!other.cursor_) other.cursor_ = movedFirst;
}

void DovrelList::MoveLastItemsTo(std::uint32_t n, DovrelList& other) {
  if (n == 0 || !cursor_ || &other == this) return;
  if (n >= count_) {
    MoveAllToLast(other);
    return;
  }
  DovrelItem* movedLast = last_;
  DovrelItem* movedFirst = last_;
  for (std::uint32_t i = 1; i < n; ++i) movedFirst = movedFirst->prev_;
  last_ = movedFirst->prev_;
  last_->next_ = nullptr;
  count_ -= n;
  // The cursor goes to the new end even if it stood on an item that stays. The moved items keep
  // their order.
  cursor_ = last_;
  LinkChain(other, movedFirst, movedLast, n, other.last_, nullptr);
  if (!other.cursor_) other.cursor_ = movedFirst;
}

void DovrelList::MoveAfterCurrentTo(DovrelList& other) {
  if (!cursor_ || cursor_ == last_ || &other == this) return;
  // The cursor's position is not stored as a number, so the tail is counted by walking it; both
  // lists' counts depend on the result.
  std::uint32_t n = 0;
  for (DovrelItem* item = cursor_->next_; item; item = item->next_) ++n;
  DovrelItem* movedFirst = cursor_->next_;
  DovrelItem* movedLast = last_;
  // The old last_ has to be saved in movedLast before this. The cursor stays on its item, which is
  // now the end of the list.
  last_ = cursor_;
  last_->next_ = nullptr;
  count_ -= n;
  LinkChain(other, movedFirst, movedLast, n, other.last_, nullptr);
  if (!other.cursor_) other.cursor_ = movedFirst;
}

}  // namespace gem
