#pragma once
// The HDR picture of the picture view: the HDR library's renderer (one per
// view), the scene's receiver of sample grids for it and the facet-image
// pass that delivers them, the bitmap the renderer draws into, and the
// scheduling of its frames and of their refinement.
//
// A frame makes the first picture of the document's state: the frame
// sequence of the library (ready, bind, begin, start, the ray pass, end,
// render, unbind), the stone traced anew when the update flags gathered
// since the last frame ask for it (flag 8), when the size changed, or for
// the first picture. The renderer renders in slices (kHdrCommandRenderSlice):
// a frame returns with the first picture, and each later slice refines it
// for a short while, so that the message loop handles its messages between
// them. A frame's first picture cannot be cut short, and it takes long at a
// large size or for a stone of many facets: the whole of it, the ray pass
// included, is made on a thread of its own while the window paints and the
// user's input waits (RenderWait.h). What is rendered goes into the bitmap
// (a failure as its text).
//
// The view's paint asks for the picture (OnPaint) and shows the last one;
// frames and slices are made outside the paint, from the message loop, by
// the picture's two timers, and PictureReady tells the view that the bitmap
// holds a new picture to show. The refinement goes on only while the user
// sees the picture.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <vector>

#include "app/RenderWait.h"
#include "facetimages/FacetImagePass.h"
#include "optics/hdr/RendererSampleReceiver.h"

class QWidget;

namespace gem {

class CGemDoc;
class CHDRData;
class StoneBody;

class HdrPicture : public QObject {
  Q_OBJECT

public:
  // How long one slice of refinement renders: short enough that a click
  // waits for no more than the slice and the band of rows in hand.
  static constexpr int kSliceMilliseconds = 30;
  // A refinement held while the picture is not seen looks again this often.
  static constexpr int kHeldRefinementCheckMilliseconds = 100;

  // What a frame or a slice left in the bitmap.
  enum class Status {
    kNone,      // nothing was rendered: no renderer, no scene, no size, or a frame runs
    kFinished,  // the picture, refined in full
    kRefining,  // the picture so far; slices are to refine it
    kFailed,    // the failure's text
  };

  // The picture to make: the bitmap's size (the width a multiple of 4), the
  // view's half extent, and the ray pass (the scene drawn with the renderer
  // as its receiver). The ray pass runs on the first picture's thread: it
  // reads and changes the document only, never a widget, and draws through
  // no OpenGL context.
  struct Request {
    int width = 0;
    int height = 0;
    double halfExtent = 0.0;
    std::function<void()> rayPass;
  };

  // What a frame made now would be for, as the view showing the picture
  // answers.
  enum class FrameUse {
    kNone,        // the view does not show HDR pictures
    kAfterPaint,  // a paint is in hand: the frame waits for the one after it
    kMovieFrame,  // the movie's frame to be recorded (MovieFrameDue)
    kHeld,        // the stone is being turned or a movie plays
    kPicture,     // the picture the view shows
  };

  // What the scheduling asks of the view: the widget (seen or not, painted
  // again), the picture to make at its size now, and what a frame is for.
  struct Viewer {
    QWidget* widget = nullptr;
    std::function<Request()> request;
    std::function<FrameUse()> frameUse;
  };

  // The library gives the picture a renderer when it is usable.
  HdrPicture(CGemDoc& document, Viewer viewer);
  ~HdrPicture() override;
  HdrPicture(const HdrPicture&) = delete;
  HdrPicture& operator=(const HdrPicture&) = delete;

  bool HasRenderer() const { return renderer_ != nullptr; }
  const CGemDoc& Document() const { return document_; }

  // The view goes and the picture is kept: no frame or slice is made, and
  // the scene and the HDR data no longer refer to the renderer.
  void Park();
  // A new view shows the kept picture; when the document changed since it
  // was parked, a frame is due.
  void Attach(Viewer viewer);

  // A paint of the view at this size: true when the last picture is the one
  // to show (its refinement goes on); false when a frame is due, which is
  // asked for, and the view shows what stands for it meanwhile.
  bool OnPaint(int width, int height);
  // A frame is to be made from the message loop (what a paint draws is
  // shown only once it ends); any refinement waits for it.
  void AskForFrame();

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
  // The refined picture, for a save: the picture as it stands, refined to
  // its end (FinishRefinement), its rows copied into a bitmap of width x
  // height (rows bottom-up, each padded to a multiple of 4 bytes) as far as
  // both reach. False when no picture could be made or the wait was
  // cancelled.
  bool CopyRefined(const Request& request, int width, int height, std::uint8_t* pixels);
  // Refines the picture to its end in slices while the caller waits: the
  // status bar shows the wait and its progress, and the window answers
  // between the slices. Esc cancels (false; the refinement goes on later).
  // So does the program's quit, which then goes on at once instead of
  // after the whole refinement, CancelFinishing, and a change to the
  // picture meanwhile (IsDueForViewer).
  bool FinishRefinement();
  // Ends the wait of FinishRefinement as Esc does, after the slice in hand;
  // nothing when no wait runs. Whatever would replace the document or the
  // view calls it, and comes once the wait has returned (PictureInUse.h).
  void CancelFinishing() {
    if (finishing_) finishCancelled_ = true;
  }

  bool HasPicture() const { return status_ != Status::kNone && !bitmap_.empty(); }
  // The last picture, rows bottom-up (BitmapLayout.h).
  const std::uint8_t* Pixels() const { return bitmap_.data(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The frames made, failed ones included.
  int FramesMade() const { return framesMade_; }
  // The passes made of the picture and those its refined picture takes, as
  // the renderer told them after the last frame or slice.
  int PassesMade() const { return passesMade_; }
  int PassesToMake() const { return passesToMake_; }

  // A frame or slice is being rendered, or the refinement is being
  // finished: whatever would free what it uses waits (only a message box of
  // the library, or the wait for the refinement, lets messages in).
  bool IsRunning() const { return running_ || finishing_; }
  // A frame or slice is being rendered this moment.
  bool IsRendering() const { return running_; }

signals:
  // The bitmap holds a new picture for the view to show.
  void PictureReady();
  // The movie's frame is to be made and recorded now (FrameUse::kMovieFrame).
  void MovieFrameDue();

private:
  void RunFrameNow();
  void AskForRefinement(int afterMilliseconds = 0);
  void RefineNow();
  // The refinement goes on only while the user sees the picture: not while
  // a menu or a dialog is open, the stone is turned or a movie plays.
  bool IsShownForRefining() const;
  // A frame is due at the size of the view showing the picture; parked,
  // there is none to show.
  bool IsDueForViewer() const;

  bool Prepare(const Request& request);
  Status Render(const Request& request, bool trace);
  // The library's frame sequence; 0, kHdrRenderRefining or the failing code.
  int RunFrameSequence(const Request& request, bool trace);
  // The Render of the frame or slice with the renderer bound to the HDR
  // data and the stone's facets, when sort, sorted for it. A frame's first
  // picture (trace) is made whole, however long that takes (the ray pass
  // of a stone of many facets, the picture at a large size): it is made off
  // this thread while the window answers (RenderWait.h). A slice returns
  // within its time, on this thread.
  int RunBound(const Request& request, bool trace, bool sort, CHDRData& data, StoneBody& stone);
  // The stone traced for the renderer, and the first picture.
  int TraceAndRender(const Request& request, CHDRData& data, const StoneBody& stone);
  void TraceForRenderer(const Request& request);
  // The scene and the HDR data let go of the renderer and the receiver.
  void Detach();

  CGemDoc& document_;
  Viewer viewer_;
  QTimer frameTimer_;                 // a frame asked for, made from the message loop
  QTimer refineTimer_;                // the next slice of refinement
  IHdrRenderer* renderer_ = nullptr;  // a reference held
  RendererSampleReceiver receiver_;
  SceneFacetImages facetImages_;
  RenderWait renderWait_;
  std::uint32_t pending_ = 0;
  std::vector<std::uint8_t> bitmap_;
  int width_ = 0;
  int height_ = 0;
  Status status_ = Status::kNone;
  int framesMade_ = 0;
  int passesMade_ = 0;
  int passesToMake_ = 0;
  std::uint64_t changesWhenParked_ = 0;  // the document's picture changes
  bool running_ = false;
  bool finishing_ = false;
  bool finishCancelled_ = false;
};

}  // namespace gem
