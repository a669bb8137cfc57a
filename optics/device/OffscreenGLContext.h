#pragma once
// An OpenGL context that draws into memory: the picture view renders the
// scene into one at twice the window size and averages it down, and reads
// the pixels of saved pictures and movie frames from one.
//
// It is a desktop OpenGL compatibility context on the process's surfaceless
// EGL display (no window system is needed) drawing into a framebuffer object
// of its size, and a 24-bit bitmap in the program's layout (BitmapLayout.h)
// that ReadBack fills from the framebuffer once a picture is drawn. Every
// context has its own display lists; the bitmap-font lists of the drawing
// devices' text are made in it when it is created.
//
// Empty -> created (first Create) -> resized (Create with another size: only
// the framebuffer and the bitmap are replaced; the context keeps its display
// lists) -> empty again (Destroy). Used on one thread at a time.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "optics/device/FramebufferTarget.h"

namespace gem {

class OffscreenGLContext {
public:
  OffscreenGLContext() = default;
  ~OffscreenGLContext();  // Destroy
  OffscreenGLContext(const OffscreenGLContext&) = delete;
  OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;

  // Makes the context for width x height pixels, or gives an existing one
  // that size. True when there is then a bitmap of that size to draw into;
  // a call with the size it has already changes nothing. False for a size
  // below 1 (nothing changes then), and when the framebuffer or the bitmap
  // cannot be had (the context then has no pixels until a later Create
  // succeeds). A failure to make the context itself is also shown to the
  // user, with EGL's reason. Whatever context was current on the calling
  // thread before is current again afterwards.
  bool Create(int width, int height);

  // Makes this context current on the calling thread, drawing into its
  // framebuffer, and sets the orthographic camera (SetupOrthoProjection) for
  // its size. When it was not current before, the clear colour becomes black,
  // the line stipple factor 1 with pattern 0x5555, and lighting is off. False
  // when the context has no pixels or cannot be made current.
  bool MakeCurrent(double halfExtent);

  // Copies the drawn picture from the framebuffer into the bitmap (the
  // context must be current), through the buffer of ReadBackNative. False
  // when it is not, has no pixels, that buffer cannot be had or its rows
  // cannot be converted.
  bool ReadBack();

  // Copies the drawn picture into a buffer of the context in the native
  // order of BitmapLayout.h (NativeRowBytes(Width()) bytes a row), the
  // framebuffer's own layout, which the driver copies without converting
  // pixels (the context must be current). The buffer, valid until the next
  // Create or Destroy; null when the context is not current, has no pixels,
  // or the buffer cannot be had.
  const std::uint8_t* ReadBackNative();

  // Releases the context, its lists and its bitmap; Create can make it anew.
  // The size is kept.
  void Destroy();

  bool IsCreated() const { return context_ != nullptr; }
  bool IsCurrent() const;
  int Width() const { return width_; }
  int Height() const { return height_; }
  std::size_t RowBytes() const;
  // The bitmap, or null while there is none.
  std::uint8_t* Pixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
  const std::uint8_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }

private:
  bool CreateFirst();
  bool MakeContext();
  bool PrepareNewContext();
  bool AllocatePixels();
  bool BecomeCurrent() const;
  // The drawn picture into native_ (made on the first read of a size).
  bool ReadNative();
  // The framebuffer bound for reading, width x height pixels from its
  // corner, into native_.
  bool ReadNativeOf(int width, int height);
  // native_, width x height pixels, into output in the bitmap layout; false
  // when some rows were not converted.
  bool BitmapFromNativeOnEveryCore(int width, int height, std::uint8_t* output) const;

  int width_ = 0;
  int height_ = 0;
  void* context_ = nullptr;  // the EGLContext, or null while not created
  FramebufferTarget target_;
  std::vector<std::uint8_t> pixels_;
  std::vector<std::uint8_t> native_;  // made on the first read-back of a size
};

}  // namespace gem
