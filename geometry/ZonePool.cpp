#include "geometry/ZonePool.h"

#include "platform/Dcheck.h"

namespace gem {

ZonePool::ZonePool() : pages_(new ImageZone*[kPageCount]()) {}

ZonePool::~ZonePool() {
  Clear();
  delete[] pages_;
}

ImageZone* ZonePool::At(std::uint32_t i) {
  if (i >= kCapacity) return nullptr;
  GEM_DCHECK_LT(i >> 10, kPageCount);
  ImageZone*& page = pages_[i >> 10];
  if (!page) page = new ImageZone[kPageSize];
  return &page[i & (kPageSize - 1)];
}

const ImageZone* ZonePool::Find(std::uint32_t i) const {
  if (i >= kCapacity) return nullptr;
  GEM_DCHECK_LT(i >> 10, kPageCount);
  if (!pages_[i >> 10]) return nullptr;
  return &pages_[i >> 10][i & (kPageSize - 1)];
}

ImageZone* ZonePool::Append() {
  GEM_DCHECK_LE(count, kCapacity);  // the count only grows by Append
  ImageZone* zone = At(count);
  if (zone) ++count;
  return zone;
}

void ZonePool::Clear() {
  // delete[] destroys a page's zones from the last slot to the first.
  for (std::uint32_t p = kPageCount; p-- > 0;) {
    delete[] pages_[p];
    pages_[p] = nullptr;
  }
}

}  // namespace gem
