#pragma once
// The small chained hash table in which a cut keeps its appraisal records:
// integer keys to pointer values, 16 buckets fixed from construction on (the
// table never grows; chains lengthen). Entries are appended to their chain,
// so ForEach visits bucket 0 to 15, each in insertion order: that order is
// the order in which a cut writes its records. The table neither copies nor
// frees what the values point to.

#include <cstdint>

namespace gem {

class HashTable {
public:
  using HashFunction = std::uint32_t (*)(std::int32_t key, std::uint32_t mask);
  // 0 when equal, negative or positive otherwise.
  using CompareFunction = int (*)(std::int32_t a, std::int32_t b);
  using Callback = void (*)(std::int32_t key, void* value, void* context);

  static constexpr std::uint32_t kBucketCount = 16;

  // Starts with the integer key functions installed, so that a table used
  // before UseIntegerKeys still hashes soundly.
  HashTable();
  ~HashTable();
  HashTable(const HashTable&) = delete;
  HashTable& operator=(const HashTable&) = delete;

  void UseIntegerKeys();
  void SetKeyFunctions(HashFunction hash, CompareFunction compare);

  // Stores the value under the key. An existing key keeps its node and gets
  // the new value; the old value is returned for its owner to release.
  // A new key returns null.
  void* SetAt(std::int32_t key, void* value);
  std::uint32_t GetCount() const { return count_; }
  // Every entry, bucket by bucket, each chain from its head; a null callback
  // does nothing.
  void ForEach(Callback callback, void* context) const;

  // The stored value as a typed pointer, for owners that keep one type.
  template <class T>
  T* SetAtTyped(std::int32_t key, T* value) {
    return static_cast<T*>(SetAt(key, value));
  }

private:
  struct Node {
    Node* next;
    std::int32_t key;
    void* value;  // pointer-sized on every platform
  };

  std::uint32_t count_ = 0;
  std::uint32_t bucketCount_ = kBucketCount;
  HashFunction hash_ = nullptr;
  CompareFunction compare_ = nullptr;
  Node* buckets_[kBucketCount] = {};
};

// key AND mask.
std::uint32_t HashInteger(std::int32_t key, std::uint32_t mask);
// Signed comparison: -1, 0 or 1.
int CompareIntegers(std::int32_t a, std::int32_t b);

}  // namespace gem
