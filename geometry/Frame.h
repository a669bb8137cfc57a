#pragma once
// Frame: the scene-side similarity (rotation, translation, scale), with the
// layout of the cut-side Similarity. It maps p to scale R(rotation) p +
// translation. FrameMatrix is its matrix form for mapping many points.

#include "geometry/Quat.h"

namespace gem {

struct Frame {
  Quat rotation;
  Vec3 translation;
  double scale;

  // The identity frame.
  Frame() : Frame(Quat::Identity()) {}
  // A pure rotation: no translation, scale 1.
  explicit Frame(const Quat& r) : rotation(r), translation{0.0, 0.0, 0.0}, scale(1.0) {}
  Frame(const Quat& r, const Vec3& t, double s) : rotation(r), translation(t), scale(s) {}

  // The frame that undoes this one; a scale of 0 gives non-finite values.
  Frame Inverse() const;
  Vec3 Apply(const Vec3& p) const { return scale * rotation.Rotate(p) + translation; }
  // In place: this becomes "apply other first, then this frame".
  Frame& Compose(const Frame& other);
};

// A copy of a composed with b: applying it equals applying b, then a.
inline Frame ComposeFrames(const Frame& a, const Frame& b) {
  Frame composed = a;
  return composed.Compose(b);
}

struct FrameMatrix {
  Vec3 rows[3];  // R(rotation) with every element times the scale
  Vec3 translation;

  explicit FrameMatrix(const Frame& frame);
  Vec3 Apply(const Vec3& p) const { return Vec3{Dot(rows[0], p), Dot(rows[1], p), Dot(rows[2], p)} + translation; }
};

}  // namespace gem
