/*
 * Spreads integer keys over a fixed set of chains by their low bits and replaces or appends
 * entries through one walk along a chain.
 */
#include "geometry/HashTable.h"

namespace gem {

// The cast makes negative keys usable: with mask 15, key 35 goes to bucket 3 and key -1 to bucket
// 15.
std::uint32_t HashInteger(std::int32_t key, std::uint32_t mask) { return static_cast<std::uint32_t>(key) & mask; }

int CompareIntegers(std::int32_t a, std::int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

HashTable::HashTable() { UseIntegerKeys(); }

HashTable::~HashTable() {
  for (Node*& head : buckets_) {
    while (head) {
      Node* next = head->next;
      delete head;
      head = next;
    }
  }
}

void HashTable::UseIntegerKeys() { SetKeyFunctions(HashInteger, CompareIntegers); }

// Entries already stored are not moved, so a different hash may fail to find them afterwards.
void HashTable::SetKeyFunctions(HashFunction hash, CompareFunction compare) {
  hash_ = hash;
  compare_ = compare;
}

void* HashTable::SetAt(std::int32_t key, void* value) {
  // Masked once more so that an exchanged hash function cannot index past
  // the buckets.
  const std::uint32_t mask = bucketCount_ - 1;
  // Pointing at the link rather than the node lets the append below serve an empty bucket and a
  // chain's end alike.
  Node** link = &buckets_[hash_(key, mask) & mask];
  for (; *link; link = &(*link)->next) {
    if (compare_((*link)->key, key) == 0) {
      void* old = (*link)->value;
      (*link)->value = value;
      return old;
    }
  }
  *link = new Node{nullptr, key, value};
  ++count_;
  return nullptr;
}

void HashTable::ForEach(Callback callback, void* context) const {
  if (!callback) return;
  for (const Node* head : buckets_)
    for (const Node* n = head; n; n = n->next) callback(n->key, n->value, context);
}

}  // namespace gem
