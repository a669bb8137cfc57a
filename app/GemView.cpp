#include "app/GemView.h"

#include <QFileDialog>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "app/CommandIds.h"
#include "app/GemApp.h"
#include "app/IniSettings.h"
#include "app/PictureFiles.h"
#include "app/SavePictureName.h"
#include "document/GemDocument.h"
#include "document/HdrBridge.h"
#include "geometry/SceneConverters.h"
#include "optics/hdr/HdrModule.h"
#include "geometry/PolyhedronMeasures.h"
#include "optics/DrawContext.h"
#include "optics/device/BitmapLayout.h"
#include "optics/device/GLHeaders.h"
#include "optics/device/SupersampledRender.h"
#include "platform/strings/LightingPresetIds.h"

namespace gem {
namespace {

// What the drawing is told of the picture besides its flags.
constexpr double kSpareDrawValue = -0.15;
// The half extent leaves a margin of a fifth around the stone's widest
// top-view width.
constexpr double kFitMargin = 1.2;
// The movie timer fires this many times per frame interval; it only wakes
// the message loop, the frames advance in idle time.
constexpr double kMovieTimerFraction = 200.0;
constexpr int kMovieBitsPerPixel = 24;
constexpr int kRoundUpTo4 = 3;

// The text and bar drawn over a picture while it is recorded into the movie.
constexpr char kRecordingMark[] = "[REC]";
constexpr int kRecordingFontPixels = 10;

// What an HDR picture that could not be made shows instead, and where the
// top left of the text stands relative to the picture's middle.
constexpr char kHdrOutOfMemoryText[] = "Not enough VRAM (graphics memory)";
constexpr char kHdrFailedText[] = "N/A";
constexpr int kHdrOutOfMemoryTextLeft = -90;
constexpr int kHdrFailedTextLeft = -10;
constexpr int kHdrFailureTextTop = -8;

int RoundUp4(int width) { return (width + kRoundUpTo4) & ~kRoundUpTo4; }
int RoundDown4(int width) { return width & ~kRoundUpTo4; }

QColor ColourOf(std::uint32_t colour) {
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Frame index of the movie as a picture, top row first; null when the
// movie has no such frame.
QImage MovieFrameImage(CMovie& movie, std::int64_t index) {
  const std::uint8_t* frame = movie.GetFrame(index);
  if (!frame) return {};
  std::uint32_t w = 0, h = 0;
  movie.GetSize(w, h);
  const int width = static_cast<int>(w), height = static_cast<int>(h);
  if (movie.GetBitsPerPixel() != 8) {
    return QImage(frame, width, height, static_cast<qsizetype>(w) * 3, QImage::Format_BGR888).mirrored();
  }
  // An 8-bit frame is followed by its palette of blue, green, red, 0.
  QImage image(frame, width, height, static_cast<qsizetype>(w), QImage::Format_Indexed8);
  const std::uint8_t* palette = movie.GetFramePalette(index);
  QList<QRgb> colours;
  for (int i = 0; palette && i < 256; ++i) colours.append(qRgb(palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]));
  image.setColorTable(colours);
  return image.mirrored();
}

// The picture of a failed HDR frame: the bitmap (rows bottom-up) becomes
// black with the failure's text in white. The text is part of the bitmap,
// so a saved picture or a recorded movie frame shows it as the window does.
void WriteHdrFailure(std::uint8_t* bitmap, int width, int height, int result) {
  QImage picture(width, height, QImage::Format_BGR888);
  picture.fill(Qt::black);
  {
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    const bool outOfMemory = result == kHdrRenderOutOfMemory;
    const int left = width / 2 + (outOfMemory ? kHdrOutOfMemoryTextLeft : kHdrFailedTextLeft);
    const int top = height / 2 + kHdrFailureTextTop;
    // The point is the top left of the text, not its baseline.
    painter.drawText(QRect(left, top, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromLatin1(outOfMemory ? kHdrOutOfMemoryText : kHdrFailedText));
  }
  const std::size_t rowBytes = BitmapRowBytes(width);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    std::memset(row, 0, rowBytes);
    std::memcpy(row, picture.constScanLine(y), static_cast<std::size_t>(width) * 3);
  }
}

}  // namespace

CGemView::CGemView(CGemDoc& document, QWidget* parent) : ShellView(kCommandViewPicture, parent), document_(document) {
  // The HDR library gives the view a renderer when it is usable; without
  // one HDR is not usable and stays switched off.
  if (IsHdrLibraryUsable()) renderer_ = HdrLibrary()->CreateRenderer();
  receiver_.SetRenderer(renderer_);
  hdrUsable_ = renderer_ != nullptr;
  hdrDisabled_ = !hdrUsable_ || ReadSettingsInt(kDisableHdrSetting) != 0;
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::OpenHandCursor);
  setMinimumSize(1, 1);
  movieTimer_.setParent(this);
  RegisterCommands();
}

CGemView::~CGemView() {
  if (document_.GetActiveView() == this) document_.SetActiveView(nullptr);
  if (Scene* scene = document_.GetScene()) {
    if (scene->GetSampleReceiver() == &receiver_) scene->SetSampleReceiver(nullptr);
    scene->SetFacetImagePass(nullptr);
  }
  if (CHDRData* hdrData = HdrDataOf(document_); hdrData && hdrData->GetRenderer() == renderer_)
    hdrData->SetRenderer(nullptr);
  if (renderer_) renderer_->Release();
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
  double minWidth = 0.0, maxWidth = 0.0;
  if (model && MeasureWidthRange(*model, &minWidth, &maxWidth) && maxWidth > 0.0) {
    halfExtent_ = 0.5 * kFitMargin * maxWidth;
  }
}

void CGemView::ResizeToClient() {
  // While a movie is recorded the pictures keep the movie's size.
  if (MovieIsRecorded()) {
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

bool CGemView::MovieIsShown() const {
  const CPath& path = document_.GetMoviePath();
  return path.running && path.playing && document_.GetMovie();
}

bool CGemView::MovieIsRecorded() const { return MovieIsShown() && !document_.GetMovie()->IsFromFile(); }

// --- painting ---

void CGemView::InvalidatePicture(std::uint32_t flags) {
  pending_ |= flags;
  // What is asked for while an HDR frame runs (from the messages its
  // progress lets in) is for the next frame: the running one clears its
  // flags when it ends.
  if (hdrFramesRunning_ > 0) hdrPending_ |= flags;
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
  if (painting_ || hdrFramesRunning_ > 0) {
    // A paint entered again from a pump of messages during a render: an HDR
    // frame shows the picture as far as it is refined, and starts no other.
    // A movie frame to be recorded is recorded once the frame has ended.
    if (MovieIsRecorded()) movieFrameOwed_ = true;
    if (hdrFramesRunning_ > 0 && offscreen_.Pixels()) {
      ShowBitmap(painter, offscreen_.Pixels(), offscreen_.Width(), offscreen_.Height());
    } else {
      DrawPlaceholder(painter);
    }
    return;
  }
  painting_ = true;
  if (MovieIsShown()) {
    if (MovieIsRecorded()) {
      RecordMovieFrame(painter);
    } else {
      DrawStoredMovieFrame(painter);
    }
  } else if (turning_) {
    RenderTurningPicture(painter);
  } else if (TraceMode() == kHdrTrace) {
    PaintHdrPicture(painter);
  } else {
    RenderPicture(painter);
  }
  if (!MovieIsShown()) pending_ = 0;
  painting_ = false;
}

void CGemView::DrawPlaceholder(QPainter& painter) {
  painter.fillRect(rect(), palette().color(QPalette::Base));
  painter.setPen(palette().color(QPalette::Text));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Rendering..."));
}

void CGemView::ShowBitmap(QPainter& painter, const std::uint8_t* bitmap, int width, int height) {
  // The bitmap's rows run bottom-up.
  shown_ = QImage(bitmap, width, height, static_cast<qsizetype>(BitmapRowBytes(width)), QImage::Format_BGR888)
               .mirrored();
  painter.drawImage(0, 0, shown_);
}

bool CGemView::RenderPicture(QPainter& painter, std::uint8_t* copyTarget, QSize copySize) {
  if (TraceMode() == kHdrTrace) return RenderHdrPicture(painter, copyTarget, copySize);
  const int width = RoundUp4(client_.width());
  const int height = client_.height();
  if (width < 1 || height < 1) return false;
  bitmap_.resize(BitmapBytes(width, height));
  if (!RenderAveraged2x2(offscreen_, width, height, halfExtent_, [this] { RenderGLFrame(); }, bitmap_.data())) {
    return false;
  }
  ShowBitmap(painter, bitmap_.data(), width, height);
  if (copyTarget && copySize == QSize(width, height)) std::memcpy(copyTarget, bitmap_.data(), bitmap_.size());
  return true;
}

bool CGemView::RenderHdrPicture(QPainter& painter, std::uint8_t* copyTarget, QSize copySize) {
  const int width = RoundUp4(client_.width());
  const int height = client_.height();
  Scene* scene = document_.GetScene();
  // One frame at a time: the renderer and the off-screen bitmap are the
  // running frame's until it ends.
  if (!renderer_ || !scene || width < 1 || height < 1 || hdrFramesRunning_ > 0) return false;
  scene->SetSampleReceiver(&receiver_);
  scene->SetFacetImagePass(&facetImages_);
  if (offscreen_.Width() != width || offscreen_.Height() != height) pending_ |= kRedrawPicture;
  if (!offscreen_.Create(width, height) || !offscreen_.Pixels()) return false;
  std::uint8_t* pixels = offscreen_.Pixels();
  const int result = RenderHdrFrame(width, height, pixels);
  if (result != kHdrRenderDone) WriteHdrFailure(pixels, width, height, result);
  ShowBitmap(painter, pixels, width, height);
  if (copyTarget && copySize == QSize(width, height)) std::memcpy(copyTarget, pixels, BitmapBytes(width, height));
  return true;
}

void CGemView::PaintHdrPicture(QPainter& painter) {
  hdrPending_ |= pending_;
  const int width = RoundUp4(client_.width());
  const bool sizeChanged = offscreen_.Width() != width || offscreen_.Height() != client_.height();
  if (renderer_ && !hdrFrameAsked_ && ((hdrPending_ & kRedrawPicture) || sizeChanged || !hdrPictureMade_)) {
    hdrFrameAsked_ = true;
    QTimer::singleShot(0, this, [this] { RunHdrFrameNow(); });
  }
  if (!hdrPictureMade_ || !offscreen_.Pixels()) {
    DrawPlaceholder(painter);
    return;
  }
  ShowBitmap(painter, offscreen_.Pixels(), offscreen_.Width(), offscreen_.Height());
}

void CGemView::RunHdrFrameNow() {
  hdrFrameAsked_ = false;
  if (TraceMode() != kHdrTrace) return;
  if (painting_ || hdrFramesRunning_ > 0) {
    // Another paint or frame is in hand (its progress let this call in):
    // the frame is asked for again once it has ended.
    update();
    return;
  }
  painting_ = true;
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter unused(&scratch);
  pending_ = hdrPending_;
  hdrPending_ = 0;
  RenderHdrPicture(unused, nullptr, {});
  pending_ = 0;
  hdrPictureMade_ = true;
  ++hdrFramesMade_;
  painting_ = false;
  update();
}

int CGemView::RenderHdrFrame(int width, int height, std::uint8_t* pixels) {
  CHDRData* hdrData = HdrDataOf(document_);
  StoneBody* stone = document_.GetStoneBody();
  Scene* scene = document_.GetScene();
  if (!renderer_->IsReady() || !hdrData || !stone || !scene) return kHdrRenderNotReady;
  const Vec3 eyeSide{0.0, 0.0, 0.2};
  hdrData->SetValueA(halfExtent_);
  if (const CDocOpt* options = document_.GetOptions()) hdrData->SetViewingDistance(options->GetEyes()->distance);
  stone->SortFacetsFrom(eyeSide);
  hdrData->SetRenderer(renderer_);
  ++hdrFramesRunning_;
  int result = kHdrRenderDone;
  if (pending_ & kRedrawPicture) {
    const Similarity cameraB = hdrData->GetCameraB();
    hdrData->SetCameraA(ToSimilarity(stone->placement));
    result = renderer_->Begin(width, height);
    if (result == kHdrRenderDone) {
      result = renderer_->Command(kHdrCommandStartFrame, 0, 0);
      if (result == 0) {
        const Frame placement = stone->placement;
        renderer_->BeginSamples();
        scene->SetSampleOptions(0);
        renderer_->Command(kHdrCommandSpectralMode, scene->GetSpectralMode(), 0);
        stone->UseSourcePolyhedron();
        RenderGLFrame();  // the ray pass hands its regions to the renderer
        stone->SortFacetsFrom(eyeSide);
        renderer_->Command(kHdrCommandSamplesDone, 0, 0);
        renderer_->EndSamples();
        stone->placement = placement;
      }
      renderer_->Command(kHdrCommandEndFrame, 0, 0);
    }
    hdrData->SetCameraB(cameraB);
  }
  if (result == kHdrRenderDone) result = renderer_->Render(hdrData->GetRenderFactor(), pixels);
  hdrData->SetRenderer(nullptr);
  stone->UseSourcePolyhedron();
  --hdrFramesRunning_;
  return result;
}

void CGemView::RenderTurningPicture(QPainter& painter) {
  const int width = RoundUp4(client_.width());
  const int height = client_.height();
  if (width < 1 || height < 1) return;
  if (!turningContext_.Create(width, height) || !turningContext_.MakeCurrent(halfExtent_)) return;
  // An HDR frame takes seconds: while the stone is turned, the traced
  // picture follows the mouse, and the HDR picture is made anew once the
  // button is let go (which asks for the picture to be made anew).
  Scene* scene = document_.GetScene();
  const int mode = TraceMode();
  if (scene && mode == kHdrTrace) scene->SetTraceMode(kZoneTrace);
  RenderGLFrame();
  if (scene && mode == kHdrTrace) scene->SetTraceMode(kHdrTrace);
  if (!turningContext_.ReadBack()) return;
  ShowBitmap(painter, turningContext_.Pixels(), width, height);
}

void CGemView::RenderGLFrame() {
  Scene* scene = document_.GetScene();
  if (!scene) return;
  document_.ApplyViewSceneSettings(turning_ ? 1 : 0);
  DrawContext context;
  context.flags = pending_;
  context.colourMode = kRgbColourCode;
  context.spareDouble = kSpareDrawValue;
  const std::uint32_t background = GetBackground();
  for (int i = 0; i < 3; ++i) context.background[i] = static_cast<float>((background >> (8 * i)) & 0xFF) / 255.0f;
  scene->SetDisplayMode(kColourDisplayMode);
  if (scene->GetTraceMode() == kHdrTrace) {
    // The traced samples go to the HDR renderer: the stone layer is made
    // anew into the picture the renderer has drawn, without clearing it.
    context.flags = DrawContext::kRebuildList | DrawContext::kKeepBuffers;
    document_.Draw(context);
    return;
  }
  document_.Draw(context);
  glFlush();
}

// --- background ---

std::uint32_t CGemView::GetBackground() const {
  const TestLight* lighting = document_.GetTestLight();
  Scene* scene = document_.GetScene();
  if (!lighting || !scene) return 0;
  const int light = lighting->LightCount() - 2;
  if (!lighting->HasLight(light) || (lighting->GetLightFlags(light) & 1) == 0) return 0;
  double x = 0.0, y = 0.0, z = 0.0;
  lighting->GetLightColourXYZ(light, x, y, z);
  const double scale = lighting->Scale();
  const Vec3 rgb = scene->ColourToDisplay(Vec3{x * scale, y * scale, z * scale});
  std::uint32_t colour = 0;
  const double components[3] = {rgb.x, rgb.y, rgb.z};
  for (int i = 0; i < 3; ++i) {
    // Truncated, as a conversion to an integer does; NaN counts as 0.
    const double byte = components[i] * 255.0;
    const std::uint32_t value = byte >= 255.0 ? 255u : byte > 0.0 ? static_cast<std::uint32_t>(byte) : 0u;
    colour |= value << (8 * i);
  }
  return colour;
}

void CGemView::SetBackground(std::uint32_t colour) {
  const TestLight* lighting = document_.GetTestLight();
  const int kind = lighting ? lighting->GetLightKind(lighting->LightCount() - 2) : 0;
  document_.SetAuxLight(true, colour, kind);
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

std::uint32_t CGemView::NowMilliseconds() {
  using namespace std::chrono;
  // A tick count that wraps around, as the pacing expects.
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CGemView::SetMovieTimer(bool on) {
  if (!on) {
    movieTimer_.stop();
    update();
    return;
  }
  movieStart_ = 0;
  movieFrameOwed_ = false;
  hdrMovieFrame_.reset();
  CPath& path = document_.GetMoviePath();
  if (!document_.GetMovie()) {
    const std::uint32_t width = static_cast<std::uint32_t>(RoundDown4(client_.width() + kRoundUpTo4));
    const std::uint32_t height = static_cast<std::uint32_t>(std::max(client_.height(), 0));
    const std::uint32_t frames = static_cast<std::uint32_t>(std::max(path.lastFrame + 1, 1));
    document_.ReplaceMovie(CMovie::Create(width, height, frames, kMovieBitsPerPixel, false));
  }
  update();
  movieTimer_.start(static_cast<int>(kMovieTimerFraction / path.framesPerSecond));
}

int CGemView::AdvanceMovieOnIdle(int) {
  CPath& path = document_.GetMoviePath();
  if (!path.running) return 1;
  // The next movie frame waits while an HDR frame runs and until the frame
  // shown has been recorded: otherwise the stone would turn under the
  // running frame, and the frames passed meanwhile stay empty in the movie.
  if (hdrFramesRunning_ > 0 || (movieFrameOwed_ && MovieIsRecorded())) return 1;
  if (AdvanceMoviePacing(movieStart_, NowMilliseconds(), MovieFrameInterval(path.framesPerSecond))) {
    document_.ShowMovieFrame(-1);
  }
  return 1;
}

void CGemView::RecordMovieFrame(QPainter& painter) {
  CMovie* movie = document_.GetMovie();
  const CPath& path = document_.GetMoviePath();
  if (TraceMode() == kHdrTrace) {
    PaintHdrMovieFrame(painter);
  } else {
    std::uint32_t movieWidth = 0, movieHeight = 0;
    movie->GetSize(movieWidth, movieHeight);
    // Right after Play the current frame is -1: there is no frame to fill
    // yet, and a movie of another size than the picture takes none of it.
    std::uint8_t* frame = movie->GetFrame(path.currentFrame);
    RenderPicture(painter, frame, QSize(static_cast<int>(movieWidth), static_cast<int>(movieHeight)));
    if (path.currentFrame == path.lastFrame) movie->SetFromFile(true);
    movieFrameOwed_ = false;
  }
  DrawRecordingMarks(painter);
}

void CGemView::PaintHdrMovieFrame(QPainter& painter) {
  // The HDR frame of a movie frame is made outside the paint, as every HDR
  // frame is; until it is recorded the movie waits.
  const bool recorded = hdrMovieFrame_ && *hdrMovieFrame_ == document_.GetMoviePath().currentFrame;
  if (!recorded) {
    movieFrameOwed_ = true;
    if (!hdrFrameAsked_) {
      hdrFrameAsked_ = true;
      QTimer::singleShot(0, this, [this] { RecordHdrMovieFrameNow(); });
    }
  }
  if (hdrPictureMade_ && offscreen_.Pixels()) {
    ShowBitmap(painter, offscreen_.Pixels(), offscreen_.Width(), offscreen_.Height());
  } else {
    DrawPlaceholder(painter);
  }
}

void CGemView::RecordHdrMovieFrameNow() {
  hdrFrameAsked_ = false;
  if (!MovieIsRecorded() || TraceMode() != kHdrTrace) return;
  if (painting_ || hdrFramesRunning_ > 0) {
    // Asked for again by the paint after the running frame.
    update();
    return;
  }
  CMovie* movie = document_.GetMovie();
  const CPath& path = document_.GetMoviePath();
  std::uint32_t movieWidth = 0, movieHeight = 0;
  movie->GetSize(movieWidth, movieHeight);
  painting_ = true;
  QImage scratch(1, 1, QImage::Format_RGB32);
  QPainter unused(&scratch);
  const std::int32_t current = path.currentFrame;
  RenderHdrPicture(unused, movie->GetFrame(current),
                   QSize(static_cast<int>(movieWidth), static_cast<int>(movieHeight)));
  hdrMovieFrame_ = current;
  hdrPictureMade_ = true;
  ++hdrFramesMade_;
  if (current == path.lastFrame) movie->SetFromFile(true);
  movieFrameOwed_ = false;
  painting_ = false;
  update();
}

void CGemView::DrawRecordingMarks(QPainter& painter) {
  const CPath& path = document_.GetMoviePath();
  const int w = width(), h = height();
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(kRecordingFontPixels);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::red);
  painter.drawText(QRect(0, h - 15, 30, 15), Qt::AlignLeft | Qt::AlignBottom, QString::fromLatin1(kRecordingMark));
  painter.setBrush(palette().color(QPalette::Base));
  painter.drawRect(QRect(QPoint(30, h - 10), QPoint(w - 5, h - 5)));
  painter.setBrush(Qt::red);
  const int last = std::max(path.lastFrame, 1);
  const int done = 30 + (w - 35) * std::clamp(path.currentFrame, 0, last) / last;
  painter.drawRect(QRect(QPoint(30, h - 10), QPoint(done, h - 5)));
}

void CGemView::DrawStoredMovieFrame(QPainter& painter) {
  CMovie* movie = document_.GetMovie();
  const CPath& path = document_.GetMoviePath();
  const std::int64_t index =
      std::clamp<std::int64_t>(path.currentFrame, 0, static_cast<std::int64_t>(movie->GetFrameCount()) - 1);
  painter.fillRect(rect(), ColourOf(GetBackground()));
  const QImage frame = MovieFrameImage(*movie, index);
  if (!frame.isNull()) {
    shown_ = frame;
    painter.drawImage((width() - frame.width()) / 2, (height() - frame.height()) / 2, shown_);
  }
  pending_ = 0;
}

// --- saving the picture ---

void CGemView::OnSaveImage() {
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("bmp"));
  dialog.setNameFilters({QStringLiteral("JPEG files (*.jpg)"), QStringLiteral("BMP files (*.bmp)")});
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The writers' results are not shown: a file that cannot be created says
  // so itself, and a failed write leaves what was there.
  SavePictureAs(dialog.selectedFiles().front().toStdString());
}

bool CGemView::RenderToImage(int width, int height, std::uint8_t* pixels) {
  if (TraceMode() == kHdrTrace) {
    // The HDR picture at the client size, rows copied into the target.
    if (!renderer_) return true;
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    if (!RenderHdrPicture(painter, nullptr, {})) return false;
    const std::size_t rowBytes = std::min(BitmapRowBytes(width), offscreen_.RowBytes());
    for (int y = 0; y < std::min(height, offscreen_.Height()); ++y)
      std::memcpy(pixels + y * BitmapRowBytes(width), offscreen_.Pixels() + y * offscreen_.RowBytes(), rowBytes);
    return true;
  }
  return RenderAveraged2x2(offscreen_, width, height, halfExtent_, [this] { RenderGLFrame(); }, pixels);
}

bool CGemView::SavePictureAs(const std::string& chosenPath) {
  if (hdrFramesRunning_ > 0) {
    // Asked for from the messages a running HDR frame lets in: the frame
    // holds the renderer and the bitmap, so the picture is made and written
    // once it has ended.
    QTimer::singleShot(CGemApp::kHdrFrameWaitMilliseconds, this, [this, chosenPath] { SavePictureAs(chosenPath); });
    return true;
  }
  const PictureTarget target = SavePictureTarget(chosenPath);
  const int width = RoundDown4(client_.width());
  const int height = client_.height();
  if (width < 1 || height < 1) return false;
  std::vector<std::uint8_t> pixels(BitmapBytes(width, height));
  const std::uint32_t saved = pending_;
  const bool made = RenderToImage(width, height, pixels.data());
  pending_ = saved;
  // A movie frame passed over during the save's HDR frame is recorded now.
  if (movieFrameOwed_) update();
  if (!made) return false;
  const auto w = static_cast<std::uint32_t>(width);
  const auto h = static_cast<std::uint32_t>(height);
  if (target.format == PictureFormat::kBmp) {
    return WriteBmpFile(target.path, w, h, pixels.data(), kSavedPicturePixelsPerMetre) == 1;
  }
  FlipImageRows(pixels.data(), w * 3, height);
  SwapRedBlue(pixels.data(), w, height);
  return WriteJpegFile(target.path, pixels.data(), w, h, kSavedPictureJpegQuality) == 1;
}

}  // namespace gem
