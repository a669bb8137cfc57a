#pragma once
// ZonePool: the paged store of the zones of one traced picture.
//
// Zones are made 1024 to a page when a page is first touched and never move
// afterwards, so pointers to zones stay valid while zones are appended. The
// capacity is fixed at 1024 pages of 1024 zones; an index past it gives no
// zone (null) and appending past it fails, rather than reaching beyond the
// page table.

#include <cstdint>

#include "geometry/ImageZone.h"

namespace gem {

class ZonePool {
public:
  static constexpr std::uint32_t kPageSize = 1024;
  static constexpr std::uint32_t kPageCount = 1024;
  static constexpr std::uint32_t kCapacity = kPageSize * kPageCount;

  ZonePool();
  ~ZonePool();
  ZonePool(const ZonePool&) = delete;
  ZonePool& operator=(const ZonePool&) = delete;

  // Zone i, creating its page first when needed; null when i is beyond the
  // capacity. The count is not touched.
  ImageZone* At(std::uint32_t i);
  // Zone i when its page exists, else null.
  const ImageZone* Find(std::uint32_t i) const;
  // The zone at index count, with count incremented; null (count unchanged)
  // when the pool is full.
  ImageZone* Append();
  // Destroys every page with its zones, last page first; count unchanged.
  void Clear();
  bool HasPage(std::uint32_t page) const { return page < kPageCount && pages_[page] != nullptr; }

  // Zones in use are 0 .. count - 1; whoever starts a picture resets it.
  std::uint32_t count = 0;

private:
  ImageZone** pages_;
};

}  // namespace gem
