#include "app/GemView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

#include "app/CommandIds.h"
#include "app/GroundColour.h"
#include "app/IniSettings.h"
#include "app/PictureInUse.h"
#include "app/RefiningStatus.h"
#include "app/SavePictureDialog.h"
#include "app/SavePictureName.h"
#include "app/SavedPictureWriter.h"
#include "document/GemDocument.h"
#include "geometry/PolyhedronMeasures.h"
#include "optics/DrawContext.h"
#include "optics/device/BitmapLayout.h"
#include "optics/device/GLHeaders.h"
#include "optics/device/SupersampledRender.h"
#include "platform/strings/LightingPresetIds.h"

namespace gem {
namespace {

// The half extent leaves a margin of a fifth around the stone's widest
// top-view width about the origin, where the picture is centred.
constexpr double kFitMargin = 1.2;
constexpr int kRoundUpTo4 = 3;
// The document's scene settings of the view kinds the picture is drawn for:
// the smooth picture's, and the quick ones of the turning pictures.
constexpr int kPictureSceneSettings = 0;
constexpr int kQuickSceneSettings = 1;

int RoundUp4(int width) { return (width + kRoundUpTo4) & ~kRoundUpTo4; }
int RoundDown4(int width) { return width & ~kRoundUpTo4; }

QColor ColourOf(std::uint32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

}  // namespace

CGemView::CGemView(CGemDoc& document, QWidget* parent, HdrPictureKeeper* keeper)
    : ShellView(kCommandViewPicture, parent),
      document_(document),
      keeper_(keeper),
      hdr_(KeptOrNewPicture(keeper, document,
                            {this, [this] { return HdrRequest(); }, [this] { return HdrFrameUse(); }})),
      movie_(document, this) {
  // A kept picture is shown at once: no word that it is on its way.
  firstPaint_ = !hdr_->HasPicture();
  // Without a renderer of the HDR library HDR is not usable and stays
  // switched off.
  hdrUsable_ = hdr_->HasRenderer();
  hdrDisabled_ = !hdrUsable_ || ReadSettingsInt(kDisableHdrSetting) != 0;
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::OpenHandCursor);
  setMinimumSize(1, 1);
  connect(hdr_.get(), &HdrPicture::PictureReady, this, [this] {
    ShowRefiningStatus();
    update();
  });
  connect(hdr_.get(), &HdrPicture::MovieFrameDue, this, [this] {
    movie_.RecordHdrFrame(*hdr_, HdrRequest());
    update();
  });
  RegisterCommands();
}

CGemView::~CGemView() {
  if (document_.GetActiveView() == this) document_.SetActiveView(nullptr);
  hdr_->Park();
  if (keeper_) keeper_->Keep(std::move(hdr_));
}

void CGemView::OnActivateView(bool active) {
  if (active) return ShowRefiningStatus();
  // Another view takes the frame, and the picture is kept with its
  // refinement paused until the picture view is shown again: not "Ready"
  // while it is not refined.
  gem::ShowPausedRefiningStatus(*this, IsRefiningInHdr(), hdr_->PassesMade(), hdr_->PassesToMake());
}

bool CGemView::IsHdrFrameRunningIn(const QWidget* view) {
  const auto* picture = dynamic_cast<const CGemView*>(view);
  return picture && picture->IsHdrFrameRunning();
}

void CGemView::RegisterCommands() {
  On(kCommandBackgroundWhite, kCommandBackgroundBlack,
     [this](int id) { SetBackground(kBackgroundColours[id - kCommandBackgroundWhite]); });
  // Always enabled and never marked: the item does not tell which
  // background is shown.
  OnUpdate(kCommandBackgroundWhite, kCommandBackgroundBlack, [](int, CommandState&) {});
  On(kCommandSaveImage, [this](int) { OnSaveImage(); });
}

void CGemView::OnInitialUpdate() {
  FitViewToStone();
  SelectRenderMode(true);
}

// --- render mode and HDR ---

int CGemView::TraceMode() const {
  const Scene* scene = document_.GetScene();
  return scene ? scene->GetTraceMode() : kZoneTrace;
}

bool CGemView::IsHdrRenderingOn(bool checkLighting) const {
  if (!hdrUsable_ || hdrDisabled_) return false;
  if (!checkLighting) return true;
  const int preset = document_.GetLightingPreset();
  return preset != kLeakageLightingText && preset != kLightReturnLightingText;
}

void CGemView::SelectRenderMode(bool checkLighting) {
  Scene* scene = document_.GetScene();
  if (scene) scene->SetTraceMode(IsHdrRenderingOn(checkLighting) ? kHdrTrace : kZoneTrace);
}

// --- layout ---

void CGemView::FitViewToStone() {
  const StoneBody* stone = document_.GetStoneBody();
  const POLYHEDRON* model = stone ? stone->CurrentPolyhedron() : nullptr;
  // About the origin, not across the outline: a heart's or a pear's point
  // reaches further from the middle than half the stone's width.
  double maxWidth = 0.0;
  if (model && MeasureWidthAboutOrigin(*model, &maxWidth) && maxWidth > 0.0) {
    halfExtent_ = 0.5 * kFitMargin * maxWidth;
  }
}

void CGemView::ResizeToClient() {
  // While a movie is recorded the pictures keep the movie's size.
  if (movie_.IsRecorded()) {
    update();
    return;
  }
  client_ = size();
  update();
}

void CGemView::resizeEvent(QResizeEvent* event) {
  ShellView::resizeEvent(event);
  ResizeToClient();
}

QSize CGemView::PictureSize() const { return QSize(RoundUp4(client_.width()), client_.height()); }

// --- painting ---

void CGemView::InvalidatePicture(std::uint32_t flags) {
  pending_ |= flags;
  hdr_->AskFor(flags);
  update();
}

void CGemView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  OnDraw(painter);
}

void CGemView::OnDraw(QPainter& painter) {
  if (firstPaint_) {
    // The first picture takes a while: say so, and draw it in the next
    // paint (what a paint draws is shown only once it ends).
    firstPaint_ = false;
    DrawPlaceholder(painter);
    QTimer::singleShot(0, this, [this] { update(); });
    return;
  }
  if (painting_ || hdr_->IsRendering()) {
    // A paint entered again while a picture is made (a message box of the
    // HDR library lets messages in): the last picture is shown, and a movie
    // frame to be recorded is recorded once the picture is made.
    if (movie_.IsRecorded()) movie_.Owe();
    return ShowLastPicture(painter);
  }
  painting_ = true;
  if (movie_.IsShown()) {
    if (movie_.IsRecorded()) {
      RecordMovieFrame(painter);
    } else {
      DrawStoredMovieFrame(painter);
    }
  } else if (turning_) {
    const QSize size = PictureSize();
    if (const std::uint8_t* pixels = RenderQuickPicture())
      ShowBitmap(painter, pixels, size.width(), size.height());
  } else if (TraceMode() == kHdrTrace) {
    const QSize size = PictureSize();
    if (hdr_->OnPaint(size.width(), size.height())) {
      ShowHdrPicture(painter);
    } else {
      PaintUntilHdrFrame(painter);
    }
  } else if (RenderPicture()) {
    ShowBitmap(painter, bitmap_.data(), PictureSize().width(), PictureSize().height());
  }
  if (!movie_.IsShown()) pending_ = 0;
  painting_ = false;
  ShowRefiningStatus();
}

void CGemView::DrawPlaceholder(QPainter& painter) {
  painter.fillRect(rect(), palette().color(QPalette::Base));
  painter.setPen(palette().color(QPalette::Text));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Rendering..."));
}

void CGemView::ShowLastPicture(QPainter& painter) {
  if (shown_.isNull()) return DrawPlaceholder(painter);
  painter.drawImage(0, 0, shown_);
}

void CGemView::ShowBitmap(QPainter& painter, const std::uint8_t* bitmap, int width, int height) {
  // The bitmap's rows run bottom-up.
  shown_ = QImage(bitmap, width, height, static_cast<qsizetype>(BitmapRowBytes(width)), QImage::Format_BGR888)
               .mirrored();
  painter.drawImage(0, 0, shown_);
}

bool CGemView::RenderPicture() {
  const QSize size = PictureSize();
  if (size.width() < 1 || size.height() < 1) return false;
  bitmap_.resize(BitmapBytes(size.width(), size.height()));
  return RenderAveraged2x2(
      offscreen_, size.width(), size.height(), halfExtent_, [this] { RenderGLFrame(kPictureSceneSettings); },
      bitmap_.data());
}

const std::uint8_t* CGemView::RenderQuickPicture() {
  const QSize size = PictureSize();
  if (size.width() < 1 || size.height() < 1) return nullptr;
  if (!turningContext_.Create(size.width(), size.height()) || !turningContext_.MakeCurrent(halfExtent_)) {
    return nullptr;
  }
  // The traced picture, whatever the mode: in HDR mode the turning pictures
  // follow the mouse as quickly, and the HDR picture is made anew once the
  // button is let go (which asks for the picture to be made anew).
  Scene* scene = document_.GetScene();
  const int mode = TraceMode();
  if (scene && mode == kHdrTrace) scene->SetTraceMode(kZoneTrace);
  RenderGLFrame(kQuickSceneSettings);
  if (scene && mode == kHdrTrace) scene->SetTraceMode(kHdrTrace);
  return turningContext_.ReadBack() ? turningContext_.Pixels() : nullptr;
}

// --- HDR mode ---

HdrPicture::Request CGemView::HdrRequest() {
  const QSize size = PictureSize();
  // The ray pass with the quick settings: the library takes from its
  // regions only where their edges lie (its pixels there take more samples
  // as the picture is refined), and the first picture waits for the pass.
  return {size.width(), size.height(), halfExtent_, [this] { RenderGLFrame(kQuickSceneSettings); }};
}

HdrPicture::FrameUse CGemView::HdrFrameUse() const {
  if (TraceMode() != kHdrTrace) return HdrPicture::FrameUse::kNone;
  if (painting_) return HdrPicture::FrameUse::kAfterPaint;
  if (movie_.IsRecorded()) return HdrPicture::FrameUse::kMovieFrame;
  if (movie_.IsShown() || turning_) return HdrPicture::FrameUse::kHeld;
  return HdrPicture::FrameUse::kPicture;
}

bool CGemView::IsRefiningInHdr() const { return hdr_->IsRefining() && TraceMode() == kHdrTrace; }

void CGemView::ShowRefiningStatus() {
  // A movie's frames are not refined: while it is shown the prompt tells
  // the movie.
  if (movie_.IsShown()) return ShowStatusPrompt(*this, movie_.StatusText());
  gem::ShowRefiningStatus(*this, IsRefiningInHdr(), hdr_->PassesMade(), hdr_->PassesToMake());
}

void CGemView::ShowHdrPicture(QPainter& painter) {
  if (!hdr_->HasPicture()) return DrawPlaceholder(painter);
  ShowBitmap(painter, hdr_->Pixels(), hdr_->Width(), hdr_->Height());
}

void CGemView::PaintUntilHdrFrame(QPainter& painter) {
  const QSize size = PictureSize();
  // The picture shown stays until the first HDR picture of the new state
  // comes: after a change of the lighting the last HDR picture, after a
  // turn the last turning picture. Nothing shown yet: the first picture is
  // said to be on its way.
  if (shown_.isNull() || shown_.size() == size) return ShowLastPicture(painter);
  // Another size: the quick traced picture of that size, traced anew.
  pending_ |= kRedrawPicture;
  if (const std::uint8_t* pixels = RenderQuickPicture()) {
    ShowBitmap(painter, pixels, size.width(), size.height());
  } else {
    ClearToBackground(painter);
  }
}

void CGemView::RenderGLFrame(int sceneSettings) {
  Scene* scene = document_.GetScene();
  if (!scene) return;
  document_.ApplyViewSceneSettings(sceneSettings);
  DrawContext context;
  context.colourMode = kRgbColourCode;
  if (scene->GetTraceMode() == kHdrTrace) {
    // The traced samples go to the HDR renderer: the stone layer is made
    // anew into the picture the renderer has drawn, without clearing it, so
    // nothing is drawn here. This ray pass runs on the thread of the HDR
    // frame's first picture: it reads nothing of the view.
    context.flags = DrawContext::kRebuildList | DrawContext::kKeepBuffers;
    scene->SetDisplayMode(kColourDisplayMode);
    document_.Draw(context);
    return;
  }
  context.flags = pending_;
  const std::uint32_t background = GetBackground();
  for (int i = 0; i < 3; ++i) context.background[i] = static_cast<float>((background >> (8 * i)) & 0xFF) / 255.0f;
  scene->SetDisplayMode(kColourDisplayMode);
  document_.Draw(context);
  glFlush();
}

// --- background ---

std::uint32_t CGemView::GetBackground() const {
  TestLight* lighting = document_.GetTestLight();
  Scene* scene = document_.GetScene();
  if (!lighting || !scene) return 0;
  return GroundColour(*scene, *lighting);
}

void CGemView::SetBackground(std::uint32_t colour) {
  TestLight* lighting = document_.GetTestLight();
  const int light = lighting ? lighting->LightCount() - 2 : 0;
  const int kind = lighting ? lighting->GetLightKind(light) : 0;
  document_.SetAuxLight(true, colour, kind);
  // The colour chosen is a display colour, what the ground is to show: the
  // light behind the stone gets the intensity at which the picture shows it
  // so, whatever the lighting's scale and the display's gamma.
  Scene* scene = document_.GetScene();
  if (lighting && scene && lighting->HasLight(light) && (colour & 0xFF) != 0)
    ShowGroundAs(*scene, *lighting, light, static_cast<int>(colour & 0xFF));
  document_.InvalidatePicture(kRedrawPicture);
}

void CGemView::ClearToBackground(QPainter& painter) { painter.fillRect(rect(), ColourOf(GetBackground())); }

// --- turning the stone ---

void CGemView::TurnStone(int dx, int dy) {
  const Quat aboutY = Quat::FromAxisAngle(Vec3{0.0, 1.0, 0.0}, dx / kPixelsPerRadian);
  const Quat aboutX = Quat::FromAxisAngle(Vec3{1.0, 0.0, 0.0}, dy / kPixelsPerRadian);
  document_.RotateStone(MultiplyQuats(aboutX, aboutY));
  InvalidatePicture(kRedrawPicture);
}

void CGemView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return ShellView::mousePressEvent(event);
  turning_ = true;
  lastMouse_ = event->position().toPoint();
  setCursor(Qt::ClosedHandCursor);
}

void CGemView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (turning_ && at != lastMouse_) {
    TurnStone(at.x() - lastMouse_.x(), at.y() - lastMouse_.y());
    lastMouse_ = at;
  }
  ShellView::mouseMoveEvent(event);
}

void CGemView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !turning_) return ShellView::mouseReleaseEvent(event);
  turning_ = false;
  setCursor(Qt::OpenHandCursor);
  // The turning pictures were drawn at the window's size: the smooth one is
  // made anew.
  InvalidatePicture(kRedrawPicture);
}

// --- the movie ---

void CGemView::SetMovieTimer(bool on) {
  movie_.SetTimer(on, PictureSize());
  update();
}

int CGemView::AdvanceMovieOnIdle(int) {
  movie_.AdvanceOnIdle(hdr_->IsRunning());
  return 1;
}

void CGemView::RecordMovieFrame(QPainter& painter) {
  if (TraceMode() == kHdrTrace) {
    // The HDR frame of a movie frame is made outside the paint, as every
    // HDR frame is; until it is recorded the movie waits.
    movie_.AskForHdrFrame(*hdr_);
    ShowHdrPicture(painter);
  } else if (RenderPicture()) {
    const QSize size = PictureSize();
    ShowBitmap(painter, bitmap_.data(), size.width(), size.height());
    movie_.Record(bitmap_.data(), size.width(), size.height());
  } else {
    movie_.Record(nullptr, 0, 0);
  }
  movie_.DrawMarks(painter, size(), palette().color(QPalette::Base));
}

void CGemView::DrawStoredMovieFrame(QPainter& painter) {
  shown_ = movie_.StoredFrame(size(), ColourOf(GetBackground()));
  painter.drawImage(0, 0, shown_);
  pending_ = 0;
}

// --- saving the picture ---

void CGemView::OnSaveImage() {
  // The result is not shown again: a picture that cannot be saved says so
  // itself, with the reason, and a failed write leaves what was there.
  if (const std::optional<ChosenPicture> chosen = ChoosePictureFile(this))
    SavePictureAs(chosen->path, chosen->selectedFilter);
}

bool CGemView::RenderToImage(int width, int height, std::uint8_t* pixels) {
  if (TraceMode() == kHdrTrace) {
    // The HDR picture at the picture size, refined to its end.
    if (!hdr_->HasRenderer()) return true;
    if (!hdr_->CopyRefined(HdrRequest(), width, height, pixels)) return false;
    update();
    return true;
  }
  return RenderAveraged2x2(
      offscreen_, width, height, halfExtent_, [this] { RenderGLFrame(kPictureSceneSettings); }, pixels);
}

bool CGemView::SavePictureAs(const std::string& chosenPath, PictureFormat selectedFilter) {
  // Asked for from the messages a running HDR frame or another save's wait
  // lets in: the picture in hand holds the renderer and the bitmap, so this
  // picture is made and written once that one is done.
  if (PutOffWhilePictureInUse(
          this, this, [this, chosenPath, selectedFilter] { SavePictureAs(chosenPath, selectedFilter); },
          SavesWait::kKept))
    return true;
  const PictureTarget target = SavePictureTarget(chosenPath, selectedFilter);
  const int width = RoundDown4(client_.width());
  const int height = client_.height();
  if (width < 1 || height < 1) return false;
  std::vector<std::uint8_t> pixels(BitmapBytes(width, height));
  const std::uint32_t saved = pending_;
  const bool made = RenderToImage(width, height, pixels.data());
  pending_ = saved;
  // A movie frame passed over during the save's HDR frame is recorded now.
  if (movie_.IsOwed()) update();
  return made && WriteSavedPicture(target, width, height, pixels);
}

}  // namespace gem
