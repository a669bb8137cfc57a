#pragma once
// CGemView: the "Gem picture" view. It shows the document's stone as the
// scene draws it, turns the stone while the left mouse button is held, sets
// one of five backgrounds, plays and records the rotation movie and saves
// the picture as a BMP or JPEG file.
//
// Every picture is drawn off screen (optics/device/OffscreenGLContext.h) and
// painted as an image: rendering makes the pixels, a paint shows the last
// ones. Normally the scene draws at twice the window's size and the picture
// is averaged 2 x 2 down to it, which smooths the edges of the facets; while
// the stone is turned it draws at the window's size into a second context,
// which keeps the turning quick. A picture is traced anew only when the
// pending update flags ask for it (flag 8); otherwise the scene replays its
// display list.
//
// In HDR mode (HdrPicture.h) the turning pictures are traced too, and the
// HDR library makes the picture of the new state once the stone is let go,
// the lighting or the background changed or the window took another size:
// its first picture as soon as it is made, outside the paint, then slices of
// refinement from the message loop while the view is shown, each short
// enough that whatever the user does meanwhile is answered at once. Until
// the first picture comes, the picture shown stays; at another size the
// traced picture of that size stands in for it.

#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/HdrPicture.h"
#include "app/HdrPictureKeeper.h"
#include "app/MovieRecorder.h"
#include "app/PictureHdrSwitch.h"
#include "app/SavePictureName.h"
#include "app/ShellView.h"
#include "document/DocumentView.h"
#include "optics/device/OffscreenGLContext.h"

namespace gem {

class CGemDoc;

class CGemView : public ShellView, public DocumentView, public PictureHdrSwitch {
public:
  // Colours of the five backgrounds, red in the low byte.
  static constexpr std::uint32_t kBackgroundColours[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  // The stone turns by one radian per this many pixels of mouse travel.
  static constexpr double kPixelsPerRadian = 128.0;
  static constexpr double kDefaultHalfExtent = 5.0;

  // A keeper keeps the HDR picture once the view goes, and hands it to the
  // next picture view of the same document.
  CGemView(CGemDoc& document, QWidget* parent, HdrPictureKeeper* keeper = nullptr);
  ~CGemView() override;

  // --- ShellView ---
  void OnInitialUpdate() override;
  void OnActivateView(bool active) override;

  // --- DocumentView ---
  DocumentViewKind Kind() const override { return DocumentViewKind::kPicture; }
  void SetMovieTimer(bool on) override;
  void InvalidatePicture(std::uint32_t flags) override;
  int AdvanceMovieOnIdle(int idleCount) override;
  void FitViewToStone() override;
  void ResizeToClient() override;
  bool IsHdrAvailable() const override { return hdrUsable_; }
  bool IsHdrRenderingDisabled() const override { return hdrDisabled_; }
  bool IsHdrRenderingOn() const override { return IsHdrRenderingOn(false); }

  // --- PictureHdrSwitch ---
  bool IsHdrUsable() const override { return hdrUsable_; }
  bool IsHdrDisabled() const override { return hdrDisabled_; }
  void SetHdrDisabled(bool disabled) override { hdrDisabled_ = disabled || !hdrUsable_; }
  int TraceMode() const override;
  void SelectRenderMode(bool checkLighting) override;

  // False unless HDR is usable and not switched off; with checkLighting
  // also false under the two evaluation lightings.
  bool IsHdrRenderingOn(bool checkLighting) const;

  // The background: what lies straight behind the stone as the display
  // shows it (GroundColour.h), red in the low byte; and setting it, which
  // gives the lighting's second-to-last light, behind the stone, the
  // intensity at which the ground shows that colour (off for black).
  std::uint32_t GetBackground() const;
  void SetBackground(std::uint32_t colour);

  // Writes the picture the view shows (at its width rounded down to a
  // multiple of 4) to chosenPath under the save-name rule
  // (SavePictureName.h), a name without an extension in the format of the
  // dialog's selected filter; false when no picture could be made or
  // written. During the refinement of an HDR picture the refinement is
  // finished first, its progress shown, and the refined picture written;
  // Esc cancels the save (false, nothing written), and so does whatever
  // would replace the document or the view meanwhile (PictureInUse.h).
  // Asked for while an HDR frame runs (from a message box of the library)
  // or another save waits, the save is taken (true) and made once that one
  // is done.
  bool SavePictureAs(const std::string& chosenPath, PictureFormat selectedFilter = PictureFormat::kJpeg);
  // Turns the stone as dragging the mouse by (dx, dy) pixels does.
  void TurnStone(int dx, int dy);
  // The picture last painted (empty before the first).
  const QImage& ShownPicture() const { return shown_; }
  double HalfExtent() const { return halfExtent_; }
  std::uint32_t PendingFlags() const { return pending_; }
  bool IsTurning() const { return turning_; }
  // An HDR frame or slice is being made: whatever would free what it uses
  // (another file, another view) waits until it ends.
  bool IsHdrFrameRunning() const { return hdr_->IsRunning(); }
  // The same of the view the frame shows, when it is a picture view.
  static bool IsHdrFrameRunningIn(const QWidget* view);
  // Ends a save's wait for the refinement as Esc does (the save is not
  // written); nothing when no save waits.
  void CancelSaveWait() { hdr_->CancelFinishing(); }
  // The HDR frames this view has made for its paints.
  int HdrFramesMade() const { return hdr_->FramesMade(); }
  // The HDR picture shown is being refined in the background, and how far.
  bool IsHdrRefining() const { return hdr_->IsRefining(); }
  int HdrPassesMade() const { return hdr_->PassesMade(); }
  int HdrPassesToMake() const { return hdr_->PassesToMake(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void RegisterCommands();
  void OnSaveImage();
  void OnDraw(QPainter& painter);
  void DrawPlaceholder(QPainter& painter);
  // The size of the pictures' bitmaps: the client width rounded up to a
  // multiple of 4, the client height.
  QSize PictureSize() const;
  // The smooth traced picture at the picture size, into bitmap_.
  bool RenderPicture();
  // The quick traced picture at the picture size, into the turning
  // context's bitmap: as the stone is turned, and standing in for an HDR
  // picture still to come at a new size.
  const std::uint8_t* RenderQuickPicture();
  // The scene's picture on the OpenGL context that is current, with the
  // document's scene settings of that view kind.
  void RenderGLFrame(int sceneSettings);
  bool RenderToImage(int width, int height, std::uint8_t* pixels);
  void ShowBitmap(QPainter& painter, const std::uint8_t* bitmap, int width, int height);
  // The picture last shown ("Rendering..." before the first).
  void ShowLastPicture(QPainter& painter);

  // --- HDR mode ---
  HdrPicture::Request HdrRequest();
  HdrPicture::FrameUse HdrFrameUse() const;
  // The HDR picture shown is still being refined.
  bool IsRefiningInHdr() const;
  // The status bar's prompt: how far the HDR picture is refined, or "Ready";
  // while the movie is shown, its frame.
  void ShowRefiningStatus();
  // The last HDR picture ("Rendering..." before the first).
  void ShowHdrPicture(QPainter& painter);
  // What stands for the HDR picture while its frame is still to come.
  void PaintUntilHdrFrame(QPainter& painter);

  // --- the movie ---
  // The picture recorded as the movie's frame (in HDR mode the last
  // picture, its frame asked for outside the paint), with the marks.
  void RecordMovieFrame(QPainter& painter);
  void DrawStoredMovieFrame(QPainter& painter);
  void ClearToBackground(QPainter& painter);

  CGemDoc& document_;
  QSize client_;  // the size the pictures are made for
  double halfExtent_ = kDefaultHalfExtent;
  std::uint32_t pending_ = 0;
  OffscreenGLContext offscreen_;       // twice the window's size, averaged down
  OffscreenGLContext turningContext_;  // the window's size, while turning
  std::vector<std::uint8_t> bitmap_;   // the averaged picture
  QImage shown_;
  HdrPictureKeeper* keeper_;
  std::unique_ptr<HdrPicture> hdr_;
  MovieRecorder movie_;
  bool hdrUsable_ = false;
  bool hdrDisabled_ = true;
  bool painting_ = false;
  bool firstPaint_ = true;
  bool turning_ = false;
  QPoint lastMouse_;
};

}  // namespace gem
