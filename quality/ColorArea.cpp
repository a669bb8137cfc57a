#include "quality/ColorArea.h"

#include <algorithm>
#include <cmath>

namespace gem {

double ColorAreaList::ComputeDiameter() const {
  double largest = 0.0;
  for (const DovrelItem* a = outlinePoints.First(); a; a = a->Next()) {
    const Vector2d& p = *a->InfoPointer<const Vector2d>();
    for (const DovrelItem* b = a->Next(); b; b = b->Next()) {
      const Vector2d d = *b->InfoPointer<const Vector2d>() - p;
      largest = std::max(largest, Dot(d, d));
    }
  }
  return std::sqrt(largest);
}

}  // namespace gem
