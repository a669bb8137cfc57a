#include "app/HdrPicture.h"
#include "app/HostServices.h"
#include "app/RefiningStatus.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <new>

#include "document/GemDocument.h"
#include "document/HdrBridge.h"
#include "geometry/SceneConverters.h"
#include "optics/device/BitmapLayout.h"
#include "optics/hdr/HdrModule.h"

namespace gem {
namespace {

// The facets are sorted for an eye on this side of the stone.
constexpr Vec3 kEyeSide{0.0, 0.0, 0.2};

// What a picture that could not be made shows instead, and where the top
// left of the text stands relative to the picture's middle.
constexpr char kOutOfMemoryText[] = "Not enough VRAM (graphics memory)";
constexpr char kFailedText[] = "N/A";
constexpr int kOutOfMemoryTextLeft = -90;
constexpr int kFailedTextLeft = -10;
constexpr int kFailureTextTop = -8;

// The picture of a failed frame: the bitmap (rows bottom-up) becomes black
// with the failure's text in white. The text is part of the bitmap, so a
// saved picture or a recorded movie frame shows it as the window does.
void WriteFailure(std::uint8_t* bitmap, int width, int height, int result) {
  QImage picture(width, height, QImage::Format_BGR888);
  picture.fill(Qt::black);
  {
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    const bool outOfMemory = result == kHdrRenderOutOfMemory;
    const int left = width / 2 + (outOfMemory ? kOutOfMemoryTextLeft : kFailedTextLeft);
    const int top = height / 2 + kFailureTextTop;
    // The point is the top left of the text, not its baseline.
    painter.drawText(QRect(left, top, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     QString::fromLatin1(outOfMemory ? kOutOfMemoryText : kFailedText));
  }
  const std::size_t rowBytes = BitmapRowBytes(width);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    std::memset(row, 0, rowBytes);
    std::memcpy(row, picture.constScanLine(y), static_cast<std::size_t>(width) * 3);
  }
}

// Marks a frame as running for as long as it lives.
class RunningFrame {
public:
  explicit RunningFrame(bool& running) : running_(running) { running_ = true; }
  ~RunningFrame() { running_ = false; }
  RunningFrame(const RunningFrame&) = delete;
  RunningFrame& operator=(const RunningFrame&) = delete;

private:
  bool& running_;
};

// Esc pressed anywhere in the program while it is watched (the key goes no
// further), or the program's quit, which goes on to quit it: either ends
// the wait it watches.
class CancelWatch : public QObject {
public:
  CancelWatch() { QCoreApplication::instance()->installEventFilter(this); }
  ~CancelWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
  CancelWatch(const CancelWatch&) = delete;
  CancelWatch& operator=(const CancelWatch&) = delete;
  bool Cancelled() const { return cancelled_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (IsProgramQuit(watched, *event)) {
      cancelled_ = true;
      return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
      return QObject::eventFilter(watched, event);
    cancelled_ = true;
    return true;
  }

private:
  bool cancelled_ = false;
};

}  // namespace

HdrPicture::HdrPicture(CGemDoc& document, Viewer viewer) : document_(document), viewer_(std::move(viewer)) {
  if (IsHdrLibraryUsable()) renderer_ = HdrLibrary()->CreateRenderer();
  receiver_.SetRenderer(renderer_);
  // Every Render returns within a slice: the window handles its messages
  // between them.
  if (renderer_) renderer_->Command(kHdrCommandRenderSlice, kSliceMilliseconds, 0);
  for (QTimer* timer : {&frameTimer_, &refineTimer_}) timer->setSingleShot(true);
  connect(&frameTimer_, &QTimer::timeout, this, [this] { RunFrameNow(); });
  connect(&refineTimer_, &QTimer::timeout, this, [this] { RefineNow(); });
}

HdrPicture::~HdrPicture() {
  Detach();
  if (renderer_) renderer_->Release();
}

void HdrPicture::Detach() {
  if (Scene* scene = document_.GetScene()) {
    if (scene->GetSampleReceiver() == &receiver_) scene->SetSampleReceiver(nullptr);
    scene->SetFacetImagePass(nullptr);
  }
  if (CHDRData* data = HdrDataOf(document_); data && data->GetRenderer() == renderer_) data->SetRenderer(nullptr);
}

void HdrPicture::Park() {
  frameTimer_.stop();
  refineTimer_.stop();
  viewer_ = {};
  Detach();
  changesWhenParked_ = document_.PictureChanges();
}

void HdrPicture::Attach(Viewer viewer) {
  viewer_ = std::move(viewer);
  if (document_.PictureChanges() != changesWhenParked_) pending_ |= kRedrawPicture;
}

// --- scheduling ---

bool HdrPicture::OnPaint(int width, int height) {
  if (IsDue(width, height)) {
    AskForFrame();
    return false;
  }
  if (IsRefining()) AskForRefinement();
  return true;
}

void HdrPicture::AskForFrame() {
  refineTimer_.stop();
  if (!frameTimer_.isActive()) frameTimer_.start(0);
}

void HdrPicture::RunFrameNow() {
  if (!viewer_.widget) return;
  const FrameUse use = viewer_.frameUse();
  if (use == FrameUse::kNone) return;
  if (use == FrameUse::kAfterPaint || IsRunning()) {
    // Another picture is in hand (a message box of the library let this
    // call in): the frame is asked for again by the paint after it.
    viewer_.widget->update();
    return;
  }
  if (use == FrameUse::kMovieFrame) {
    emit MovieFrameDue();
    return;
  }
  if (use == FrameUse::kHeld) return;
  const Request request = viewer_.request();
  if (!IsDue(request.width, request.height)) return;
  MakeFrame(request);
  emit PictureReady();
}

void HdrPicture::AskForRefinement(int afterMilliseconds) {
  if (!refineTimer_.isActive()) refineTimer_.start(afterMilliseconds);
}

bool HdrPicture::IsShownForRefining() const {
  const QWidget* widget = viewer_.widget;
  return widget->isVisible() && !widget->window()->isMinimized() && viewer_.frameUse() == FrameUse::kPicture &&
         !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
}

void HdrPicture::RefineNow() {
  if (!viewer_.widget || !IsRefining() || viewer_.frameUse() == FrameUse::kNone) return;
  const Request request = viewer_.request();
  if (IsDue(request.width, request.height)) {
    // The state changed: its first picture comes before any refinement.
    viewer_.widget->update();
    return;
  }
  if (!IsShownForRefining() || IsRunning()) {
    // Held where its last slice ended until the picture is seen again.
    AskForRefinement(kHeldRefinementCheckMilliseconds);
    return;
  }
  RenderSlice(request);
  emit PictureReady();
  if (IsRefining()) AskForRefinement();
}

// --- frames ---

bool HdrPicture::IsDue(int width, int height) const {
  return (pending_ & kRedrawPicture) || width != width_ || height != height_ || status_ == Status::kNone;
}

HdrPicture::Status HdrPicture::MakeFrame(const Request& request) {
  const bool trace = IsDue(request.width, request.height);
  if (!Prepare(request)) return Status::kNone;
  pending_ = 0;
  ++framesMade_;
  return Render(request, trace);
}

HdrPicture::Status HdrPicture::RenderSlice(const Request& request) {
  if (IsDue(request.width, request.height)) return MakeFrame(request);
  if (!Prepare(request)) return Status::kNone;
  return Render(request, false);
}

HdrPicture::Status HdrPicture::PictureAsItStands(const Request& request) {
  if (IsRefining() && !IsDue(request.width, request.height)) return status_;
  return RenderSlice(request);
}

bool HdrPicture::CopyRefined(const Request& request, int width, int height, std::uint8_t* pixels) {
  if (PictureAsItStands(request) == Status::kNone || !FinishRefinement()) return false;
  const std::size_t targetRow = BitmapRowBytes(width);
  const std::size_t sourceRow = BitmapRowBytes(width_);
  for (int y = 0; y < std::min(height, height_); ++y)
    std::memcpy(pixels + y * targetRow, bitmap_.data() + y * sourceRow, std::min(targetRow, sourceRow));
  return true;
}

bool HdrPicture::FinishRefinement() {
  if (!IsRefining()) return true;
  const RunningFrame finishing(finishing_);
  finishCancelled_ = false;
  CLongOperation wait(SaveWaitStatusText(passesMade_, passesToMake_), true);
  ShowSaveWaitStatus(wait, passesMade_, passesToMake_);
  const CancelWatch cancel;
  // A change to the picture meanwhile (another lighting, the stone turned,
  // another size) ends the wait too: the picture waited for is not the one
  // shown any more, and the change is shown at once.
  const auto ended = [&] { return cancel.Cancelled() || finishCancelled_ || IsDueForViewer(); };
  while (IsRefining() && !ended()) {
    RenderSlice(viewer_.request());
    emit PictureReady();
    ShowSaveWaitStatus(wait, passesMade_, passesToMake_);
    PumpPendingMessages();
  }
  return !ended();
}

bool HdrPicture::IsDueForViewer() const {
  if (!viewer_.request) return true;
  const Request request = viewer_.request();
  return IsDue(request.width, request.height);
}

// The scene traces for the renderer, and the bitmap has the size asked for.
bool HdrPicture::Prepare(const Request& request) {
  Scene* scene = document_.GetScene();
  if (!renderer_ || !scene || request.width < 1 || request.height < 1 || IsRendering()) return false;
  scene->SetSampleReceiver(&receiver_);
  scene->SetFacetImagePass(&facetImages_);
  if (request.width == width_ && request.height == height_ && !bitmap_.empty()) return true;
  try {
    bitmap_.assign(BitmapBytes(request.width, request.height), 0);
  } catch (const std::bad_alloc&) {
    bitmap_.clear();
    width_ = height_ = 0;
    status_ = Status::kNone;
    return false;
  }
  width_ = request.width;
  height_ = request.height;
  status_ = Status::kNone;
  return true;
}

HdrPicture::Status HdrPicture::Render(const Request& request, bool trace) {
  const int result = RunFrameSequence(request, trace);
  passesMade_ = renderer_->Command(kHdrCommandPassesMade, 0, 0);
  passesToMake_ = renderer_->Command(kHdrCommandPassesToMake, 0, 0);
  if (result == kHdrRenderDone) {
    status_ = Status::kFinished;
  } else if (result == kHdrRenderRefining) {
    status_ = Status::kRefining;
  } else {
    WriteFailure(bitmap_.data(), width_, height_, result);
    status_ = Status::kFailed;
  }
  return status_;
}

int HdrPicture::RunFrameSequence(const Request& request, bool trace) {
  CHDRData* data = HdrDataOf(document_);
  StoneBody* stone = document_.GetStoneBody();
  if (!renderer_->IsReady() || !data || !stone) return kHdrRenderNotReady;
  data->SetValueA(request.halfExtent);
  if (const CDocOpt* options = document_.GetOptions()) data->SetViewingDistance(options->GetEyes()->distance);
  // A slice refines the picture the renderer has made, reading nothing of
  // the stone; sorting the facets of a stone of many facets takes longer
  // than a slice. The stone is sorted for every other Render.
  const bool sort = trace || !IsRefining();
  RunningFrame running(running_);
  int result = kHdrRenderNotReady;
  if (trace) {
    renderWait_.Run([&] { result = RunBound(request, trace, sort, *data, *stone); });
  } else {
    result = RunBound(request, trace, sort, *data, *stone);
  }
  return result;
}

int HdrPicture::RunBound(const Request& request, bool trace, bool sort, CHDRData& data, StoneBody& stone) {
  if (sort) stone.SortFacetsFrom(kEyeSide);
  data.SetRenderer(renderer_);
  const int result =
      trace ? TraceAndRender(request, data, stone) : renderer_->Render(data.GetRenderFactor(), bitmap_.data());
  data.SetRenderer(nullptr);
  stone.UseSourcePolyhedron();
  return result;
}

int HdrPicture::TraceAndRender(const Request& request, CHDRData& data, const StoneBody& stone) {
  const Similarity cameraB = data.GetCameraB();
  data.SetCameraA(ToSimilarity(stone.placement));
  int result = renderer_->Begin(request.width, request.height);
  if (result == kHdrRenderDone) {
    result = renderer_->Command(kHdrCommandStartFrame, 0, 0);
    if (result == 0) TraceForRenderer(request);
    renderer_->Command(kHdrCommandEndFrame, 0, 0);
  }
  data.SetCameraB(cameraB);
  if (result == kHdrRenderDone) result = renderer_->Render(data.GetRenderFactor(), bitmap_.data());
  return result;
}

// The ray pass between the brackets of the samples: it hands its regions to
// the renderer. The stone's placement is as before afterwards.
void HdrPicture::TraceForRenderer(const Request& request) {
  StoneBody* stone = document_.GetStoneBody();
  Scene* scene = document_.GetScene();
  const Frame placement = stone->placement;
  renderer_->BeginSamples();
  scene->SetSampleOptions(0);
  renderer_->Command(kHdrCommandSpectralMode, scene->GetSpectralMode(), 0);
  stone->UseSourcePolyhedron();
  if (request.rayPass) request.rayPass();
  stone->SortFacetsFrom(kEyeSide);
  renderer_->Command(kHdrCommandSamplesDone, 0, 0);
  renderer_->EndSamples();
  stone->placement = placement;
}

}  // namespace gem
