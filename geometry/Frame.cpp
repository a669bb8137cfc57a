/*
 * Inverts and chains maps of the form p -> s R p + t, and expands one into matrix rows.
 */
#include "geometry/Frame.h"

namespace gem {

Frame Frame::Inverse() const {
  const Quat inverted = rotation.Inverse();
  const double inverseScale = 1.0 / scale;
  return Frame(inverted, -(inverseScale * inverted.Rotate(translation)), inverseScale);
}

Frame& Frame::Compose(const Frame& other) {
  // Must come first: it needs the rotation and scale as they were before the composition.
  translation = translation + scale * rotation.Rotate(other.translation);
  rotation.Multiply(other.rotation);
  scale *= other.scale;
  return *this;
}

FrameMatrix::FrameMatrix(const Frame& frame) : translation(frame.translation) {
  frame.rotation.GetRotationRows(&rows[0], &rows[1], &rows[2]);
  for (Vec3& row : rows) row = frame.scale * row;
}

}  // namespace gem
