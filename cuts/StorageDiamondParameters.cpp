/*
 * Keeps measured values in five separate maps and answers lookups by id. Getters search with find,
 * so asking for an absent id adds no entry, while setters go through operator[], which creates the
 * entry or replaces it. The array and C string getters lend pointers into the map's own storage;
 * the others copy the value out.
 */
#include "cuts/StorageDiamondParameters.h"

namespace gem {

namespace {

template <class Map, class Value>
bool CopyOut(const Map& map, int id, Value& out) {
  const auto it = map.find(id);
  if (it == map.end()) return false;
  out = it->second;
  return true;
}

// The pointer borrows from the vector inside the map. Writing other ids leaves it valid, because
// std::map does not move its entries; replacing this id's list may not.
template <class T>
bool ArrayOut(const std::map<int, std::vector<T>>& map, int id, const T*& data, int& count) {
  const auto it = map.find(id);
  if (it == map.end() || it->second.empty()) return false;
  data = it->second.data();
  count = static_cast<int>(it->second.size());
  return true;
}

// A null pointer or a count of zero or less gives an empty list, so the setter still makes the id
// present: after SetIntArray(7, nullptr, 3), GetIntVector(7) is true and GetIntArray(7) false.
template <class T>
std::vector<T> FromArray(const T* data, int count) {
  if (!data || count <= 0) return {};
  return std::vector<T>(data, data + count);
}

}  // namespace

bool CStorageDiamondParameters::GetDoubleArray(int id, const double*& data, int& count) const {
  return ArrayOut(doubleLists_, id, data, count);
}

bool CStorageDiamondParameters::GetDoubleVector(int id, std::vector<double>& values) const {
  return CopyOut(doubleLists_, id, values);
}

bool CStorageDiamondParameters::GetIntArray(int id, const int*& data, int& count) const {
  return ArrayOut(intLists_, id, data, count);
}

bool CStorageDiamondParameters::GetIntVector(int id, std::vector<int>& values) const {
  return CopyOut(intLists_, id, values);
}

bool CStorageDiamondParameters::GetCString(int id, const char*& text) const {
  const auto it = strings_.find(id);
  if (it == strings_.end()) return false;
  text = it->second.c_str();
  return true;
}

bool CStorageDiamondParameters::GetString(int id, std::string& text) const { return CopyOut(strings_, id, text); }

bool CStorageDiamondParameters::GetDouble(int id, double& value) const { return CopyOut(doubles_, id, value); }

bool CStorageDiamondParameters::GetInt(int id, int& value) const { return CopyOut(ints_, id, value); }

// The new list is complete before the old one is replaced, so data may point into the list stored
// under this same id.
void CStorageDiamondParameters::SetDoubleArray(int id, const double* data, int count) {
  doubleLists_[id] = FromArray(data, count);
}

void CStorageDiamondParameters::SetDoubleVector(int id, const std::vector<double>& values) {
  doubleLists_[id] = values;
}

void CStorageDiamondParameters::SetIntArray(int id, const int* data, int count) {
  intLists_[id] = FromArray(data, count);
}

void CStorageDiamondParameters::SetIntVector(int id, const std::vector<int>& values) { intLists_[id] = values; }

void CStorageDiamondParameters::SetCString(int id, const char* text) { strings_[id] = text ? text : ""; }

void CStorageDiamondParameters::SetString(int id, const std::string& text) { strings_[id] = text; }

void CStorageDiamondParameters::SetDouble(int id, double value) { doubles_[id] = value; }

void CStorageDiamondParameters::SetInt(int id, int value) { ints_[id] = value; }

// An id holding an empty list differs from an absent id, and a NaN among the doubles makes a store
// unequal even to its own copy.
bool CStorageDiamondParameters::operator==(const CStorageDiamondParameters& other) const {
  return ints_ == other.ints_ && doubles_ == other.doubles_ && strings_ == other.strings_ &&
         intLists_ == other.intLists_ && doubleLists_ == other.doubleLists_;
}

}  // namespace gem
