#pragma once
// CGemView: the "Gem picture" view. It shows the document's stone as the
// scene draws it, turns the stone while the left mouse button is held, sets
// one of five backgrounds, plays and records the rotation movie and saves
// the picture as a BMP or JPEG file.
//
// Every picture is drawn off screen (optics/device/OffscreenGLContext.h) and
// painted as an image. Normally the scene draws at twice the window's size
// and the picture is averaged 2 x 2 down to it, which smooths the edges of
// the facets; while the stone is turned it draws at the window's size into
// a second context, which keeps the turning quick. In HDR mode the turning
// pictures are traced too, and the HDR library draws the picture anew once
// the stone is let go. A picture is traced anew only when the pending update
// flags ask for it (flag 8); otherwise the scene replays its display list.

#include <QImage>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/PictureHdrSwitch.h"
#include "app/SavePictureName.h"
#include "app/ShellView.h"
#include "document/DocumentView.h"
#include "facetimages/FacetImagePass.h"
#include "optics/device/OffscreenGLContext.h"
#include "optics/hdr/RendererSampleReceiver.h"

namespace gem {

class CGemDoc;

class CGemView : public ShellView, public DocumentView, public PictureHdrSwitch {
public:
  // Colours of the five backgrounds, red in the low byte.
  static constexpr std::uint32_t kBackgroundColours[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
  // The stone turns by one radian per this many pixels of mouse travel.
  static constexpr double kPixelsPerRadian = 128.0;
  static constexpr double kDefaultHalfExtent = 5.0;

  CGemView(CGemDoc& document, QWidget* parent);
  ~CGemView() override;

  // --- ShellView ---
  void OnInitialUpdate() override;

  // --- DocumentView ---
  DocumentViewKind Kind() const override { return DocumentViewKind::kPicture; }
  void SetMovieTimer(bool on) override;
  void InvalidatePicture(std::uint32_t flags) override;
  int AdvanceMovieOnIdle(int idleCount) override;
  void SelectRenderMode(int checkLighting) override { SelectRenderMode(checkLighting != 0); }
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
  // written. Asked for while an HDR frame runs, the save is taken (true)
  // and made once the frame has ended.
  bool SavePictureAs(const std::string& chosenPath, PictureFormat selectedFilter = PictureFormat::kJpeg);
  // Turns the stone as dragging the mouse by (dx, dy) pixels does.
  void TurnStone(int dx, int dy);
  // The picture last painted (empty before the first).
  const QImage& ShownPicture() const { return shown_; }
  double HalfExtent() const { return halfExtent_; }
  std::uint32_t PendingFlags() const { return pending_; }
  bool IsTurning() const { return turning_; }
  // An HDR frame is being made: the library's progress lets messages in,
  // and whatever would free what the frame uses (another file, another
  // view) waits until it ends.
  static bool IsHdrFrameRunning() { return hdrFramesRunning_ > 0; }
  // The HDR frames this view has made for its paints.
  int HdrFramesMade() const { return hdrFramesMade_; }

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
  // Draws the picture at the client size and shows it; with copyTarget, its
  // pixels (the bitmap layout, width rounded up to a multiple of 4) go there
  // too when the size matches copySize.
  bool RenderPicture(QPainter& painter, std::uint8_t* copyTarget = nullptr, QSize copySize = {});
  void RenderTurningPicture(QPainter& painter);
  // The HDR library draws the picture at the client size (width rounded up
  // to a multiple of 4) into the off-screen bitmap.
  bool RenderHdrPicture(QPainter& painter, std::uint8_t* copyTarget, QSize copySize);
  // The frame sequence; 0 or the failing code.
  int RenderHdrFrame(int width, int height, std::uint8_t* pixels);
  // A paint in HDR mode shows the last HDR picture and, when the picture is
  // to be made anew, asks for a frame outside the paint: the library's
  // progress lets the window's events in, and Qt paints no widget from a
  // paint nested in another.
  void PaintHdrPicture(QPainter& painter);
  void RunHdrFrameNow();
  // The scene's picture on the OpenGL context that is current.
  void RenderGLFrame();
  bool RenderToImage(int width, int height, std::uint8_t* pixels);
  void ShowBitmap(QPainter& painter, const std::uint8_t* bitmap, int width, int height);
  void RecordMovieFrame(QPainter& painter);
  // In HDR mode the paint shows the last picture and asks for the movie
  // frame's HDR frame outside the paint (RecordHdrMovieFrameNow).
  void PaintHdrMovieFrame(QPainter& painter);
  void RecordHdrMovieFrameNow();
  void DrawRecordingMarks(QPainter& painter);
  void DrawStoredMovieFrame(QPainter& painter);
  void ClearToBackground(QPainter& painter);
  bool MovieIsShown() const;
  bool MovieIsRecorded() const;
  static std::uint32_t NowMilliseconds();

  CGemDoc& document_;
  QSize client_;            // the size the pictures are made for
  double halfExtent_ = kDefaultHalfExtent;
  std::uint32_t pending_ = 0;
  OffscreenGLContext offscreen_;      // twice the window's size, averaged down
  OffscreenGLContext turningContext_; // the window's size, while turning
  std::vector<std::uint8_t> bitmap_;  // the averaged picture
  QImage shown_;
  IHdrRenderer* renderer_ = nullptr;  // a reference held
  RendererSampleReceiver receiver_;
  SceneFacetImages facetImages_;
  static inline int hdrFramesRunning_ = 0;
  std::uint32_t hdrPending_ = 0;  // update flags gathered for the next HDR frame
  bool hdrFrameAsked_ = false;
  bool hdrPictureMade_ = false;
  int hdrFramesMade_ = 0;
  bool hdrUsable_ = false;
  bool hdrDisabled_ = true;
  bool painting_ = false;
  bool firstPaint_ = true;
  bool turning_ = false;
  // The movie frame shown is still to be recorded: the movie waits for it.
  bool movieFrameOwed_ = false;
  std::optional<std::int32_t> hdrMovieFrame_;  // the movie frame the last HDR frame recorded
  QPoint lastMouse_;
  std::uint32_t movieStart_ = 0;  // the movie stopwatch's start tick
  QTimer movieTimer_;
};

}  // namespace gem
