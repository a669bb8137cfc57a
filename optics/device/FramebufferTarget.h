#pragma once
// What an off-screen context draws into: a framebuffer object with a colour
// renderbuffer of 8 bits a channel, alpha too, and no depth buffer. The
// alpha is kept although no picture shows it: the pictures are read back in
// the store's own four bytes a pixel, which the driver then copies without
// converting a pixel (from a store without alpha it would have to make up
// the fourth byte of every pixel). Destination alpha is therefore what was
// drawn or cleared there, not 1; nothing the program draws blends with it.
// Nothing the program draws tests depth either (the traced layer is painted
// from the farthest zones to the nearest), and a depth buffer of a large
// picture would be cleared for every frame for nothing; with none, the depth
// test passes everywhere and a depth clear does nothing.
//
// Its names belong to the OpenGL context that was current when they were
// made, and go with that context; every call needs it current.

namespace gem {

class FramebufferTarget {
public:
  // Makes the names once; false when the context has no framebuffer objects.
  bool Generate();
  bool IsGenerated() const { return framebuffer_ != 0; }

  // Storage for width x height pixels, replacing any before. False when the
  // size is beyond the context's limits or the storage cannot be had; there
  // is then nothing to draw into until a later Allocate succeeds.
  bool Allocate(int width, int height);

  // Draws and reads go to this target.
  void Bind() const;

  // The names are gone with their context.
  void Forget() { *this = FramebufferTarget(); }

private:
  unsigned framebuffer_ = 0;
  unsigned colour_ = 0;
};

}  // namespace gem
