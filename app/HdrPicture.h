#pragma once
// The HDR picture of the picture view: the HDR library's renderer (one per
// view), the scene's receiver of sample grids for it and the facet-image
// pass that delivers them, and the bitmap the renderer draws into.
//
// A frame makes the first picture of the document's state: the frame
// sequence of the library (ready, bind, begin, start, the ray pass, end,
// render, unbind), the stone traced anew when the update flags gathered
// since the last frame ask for it (flag 8), when the size changed, or for
// the first picture. The renderer renders in slices (kHdrCommandRenderSlice):
// a frame returns with the first picture, and each later slice refines it
// for a short while, so that the caller handles its messages between them.
// What is rendered goes into the bitmap (a failure as its text); the caller
// shows the bitmap.

#include <cstdint>
#include <functional>
#include <vector>

#include "facetimages/FacetImagePass.h"
#include "optics/hdr/RendererSampleReceiver.h"

namespace gem {

class CGemDoc;

class HdrPicture {
public:
  // How long one slice of refinement renders: short enough that a click
  // waits for no more than the slice and the band of rows in hand.
  static constexpr int kSliceMilliseconds = 30;

  // What a frame or a slice left in the bitmap.
  enum class Status {
    kNone,      // nothing was rendered: no renderer, no scene, no size, or a frame runs
    kFinished,  // the picture, refined in full
    kRefining,  // the picture so far; slices are to refine it
    kFailed,    // the failure's text
  };

  // The picture to make: the bitmap's size (the width a multiple of 4), the
  // view's half extent, and the ray pass (the scene drawn with the renderer
  // as its receiver).
  struct Request {
    int width = 0;
    int height = 0;
    double halfExtent = 0.0;
    std::function<void()> rayPass;
  };

  // The library gives the picture a renderer when it is usable.
  explicit HdrPicture(CGemDoc& document);
  ~HdrPicture();
  HdrPicture(const HdrPicture&) = delete;
  HdrPicture& operator=(const HdrPicture&) = delete;

  bool HasRenderer() const { return renderer_ != nullptr; }

  // Update flags for the next frame (flag 8: the stone is traced anew).
  void AskFor(std::uint32_t flags) { pending_ |= flags; }
  // A frame is to make the picture of this size anew: flags asked for, the
  // size changed, or no picture yet.
  bool IsDue(int width, int height) const;
  // The first picture of the document's state, into the bitmap.
  Status MakeFrame(const Request& request);
  // The picture as it stands, refined by one slice while refinement
  // remains (a frame when one is due).
  Status RenderSlice(const Request& request);
  bool IsRefining() const { return status_ == Status::kRefining; }
  // The picture as it stands, for a save: a frame's first picture when one
  // is due; while refinement remains, the bitmap as the last slice left it;
  // a finished picture as the renderer writes it again.
  Status PictureAsItStands(const Request& request);

  bool HasPicture() const { return status_ != Status::kNone && !bitmap_.empty(); }
  // The last picture, rows bottom-up (BitmapLayout.h).
  const std::uint8_t* Pixels() const { return bitmap_.data(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The frames made, failed ones included.
  int FramesMade() const { return framesMade_; }

  // A frame or slice is being rendered: whatever would free what it uses
  // waits (only a message box of the library lets messages in meanwhile).
  bool IsRunning() const { return running_; }

private:
  bool Prepare(const Request& request);
  Status Render(const Request& request, bool trace);
  // The library's frame sequence; 0, kHdrRenderRefining or the failing code.
  int RunFrameSequence(const Request& request, bool trace);
  void TraceForRenderer(const Request& request);

  CGemDoc& document_;
  IHdrRenderer* renderer_ = nullptr;  // a reference held
  RendererSampleReceiver receiver_;
  SceneFacetImages facetImages_;
  std::uint32_t pending_ = 0;
  std::vector<std::uint8_t> bitmap_;
  int width_ = 0;
  int height_ = 0;
  Status status_ = Status::kNone;
  int framesMade_ = 0;
  bool running_ = false;
};

}  // namespace gem
