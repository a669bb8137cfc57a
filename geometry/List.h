#pragma once
// List<T>: a DovrelList whose items are all of type T, with typed access.
// Item<T>: a plain item carrying one value.
//
// The typed list adds no data; it only spares its users the casts. Items are
// linked through DovrelItem, so a T must derive from it.

#include <type_traits>

#include "geometry/DovrelList.h"

namespace gem {

template <class T>
class List : public DovrelList {
public:
  T* Current() const { return static_cast<T*>(DovrelList::Current()); }
  T* First() const { return static_cast<T*>(DovrelList::First()); }
  T* Last() const { return static_cast<T*>(DovrelList::Last()); }

  // The item after / before one of this list's items, or null.
  static T* NextOf(const T* item) { return static_cast<T*>(item->Next()); }
  static T* PrevOf(const T* item) { return static_cast<T*>(item->Prev()); }

  T* Find(const Predicate1& p) const { return static_cast<T*>(DovrelList::Find(p)); }
  T* TakeFirst() { return static_cast<T*>(DovrelList::TakeFirst()); }
  T* TakeLast() { return static_cast<T*>(DovrelList::TakeLast()); }
  T* TakeCurrent() { return static_cast<T*>(DovrelList::TakeCurrent()); }

  // Sorts with a comparison of two T pointers (true: a may stay before b).
  template <class Compare>
  void SortBy(Compare cmp) {
    Sort([&cmp](const DovrelItem* a, const DovrelItem* b) {
      return cmp(static_cast<const T*>(a), static_cast<const T*>(b));
    });
  }
};

template <class T>
class Item : public DovrelItem {
public:
  Item() = default;
  explicit Item(const T& v) : value(v) {}
  T value{};
};

}  // namespace gem
