#include "app/MovieRecorder.h"

#include <QFont>
#include <QImageReader>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "app/MovieFrameImage.h"
#include "app/MovieStatus.h"
#include "document/DocumentMessages.h"
#include "document/GemDocument.h"
#include "optics/device/BitmapLayout.h"

namespace gem {
namespace {

// The text and bar drawn over a picture while it is recorded into the movie.
constexpr char kRecordingMark[] = "[REC]";
constexpr int kRecordingFontPixels = 10;
constexpr std::int64_t kShownBytesPerPixel = 4;  // the view's pictures are 32-bit
constexpr std::int64_t kBytesPerMegabyte = std::int64_t{1} << 20;

// The frame fitted to the view, as the picture is: the picture spans its
// smaller side with the stone, and so did the frame when it was made; scaled
// to match. None when the fitted frame would take more memory than a
// picture may (Qt's limit for a picture it reads): a frame of an absurd
// shape, such as 9,000,000 x 1 pixels, is no picture to show.
std::optional<QSize> FittedFrameSize(QSize frame, QSize view) {
  const std::int64_t viewSide = std::min(view.width(), view.height());
  const std::int64_t frameSide = std::max(std::min(frame.width(), frame.height()), 1);
  const std::int64_t width = frame.width() * viewSide / frameSide;
  const std::int64_t height = frame.height() * viewSide / frameSide;
  const std::int64_t largestPixels =
      std::int64_t{QImageReader::allocationLimit()} * kBytesPerMegabyte / kShownBytesPerPixel;
  if (width > largestPixels || height > largestPixels || width * height > largestPixels) return std::nullopt;
  return QSize(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace

MovieRecorder::MovieRecorder(CGemDoc& document, QObject* owner) : document_(document) { timer_.setParent(owner); }

std::uint32_t MovieRecorder::NowMilliseconds() {
  using namespace std::chrono;
  // A tick count that wraps around, as the pacing expects.
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void MovieRecorder::SetTimer(bool on, QSize pictureSize) {
  if (!on) {
    timer_.stop();
    return;
  }
  start_ = 0;
  frameOwed_ = false;
  recorded_.reset();
  unshowableReported_ = false;
  CPath& path = document_.GetMoviePath();
  if (!document_.GetMovie()) {
    const auto width = static_cast<std::uint32_t>(std::max(pictureSize.width(), 0));
    const auto height = static_cast<std::uint32_t>(std::max(pictureSize.height(), 0));
    const auto frames = static_cast<std::uint32_t>(std::max(path.lastFrame + 1, 1));
    document_.ReplaceMovie(CMovie::Create(width, height, frames, kBitsPerPixel, false));
  }
  timer_.start(static_cast<int>(kTimerFraction / path.framesPerSecond));
}

void MovieRecorder::AdvanceOnIdle(bool pictureFrameRunning) {
  CPath& path = document_.GetMoviePath();
  if (!path.running) return;
  if (pictureFrameRunning || (frameOwed_ && IsRecorded())) return;
  if (AdvanceMoviePacing(start_, NowMilliseconds(), MovieFrameInterval(path.framesPerSecond))) {
    document_.ShowMovieFrame(-1);
  }
}

bool MovieRecorder::IsShown() const {
  const CPath& path = document_.GetMoviePath();
  return path.running && path.playing && document_.GetMovie();
}

bool MovieRecorder::IsRecorded() const { return IsShown() && !document_.GetMovie()->IsFromFile(); }

QString MovieRecorder::StatusText() const {
  const CPath& path = document_.GetMoviePath();
  return MovieStatusText(IsRecorded(), path.currentFrame, path.lastFrame + 1);
}

bool MovieRecorder::IsCurrentFrameRecorded() const {
  return recorded_ && *recorded_ == document_.GetMoviePath().currentFrame;
}

bool MovieRecorder::HasCurrentFrame() const {
  CMovie* movie = document_.GetMovie();
  return movie && movie->GetFrame(document_.GetMoviePath().currentFrame) != nullptr;
}

void MovieRecorder::Record(const std::uint8_t* pixels, int width, int height) {
  CMovie* movie = document_.GetMovie();
  const CPath& path = document_.GetMoviePath();
  std::uint32_t movieWidth = 0, movieHeight = 0;
  movie->GetSize(movieWidth, movieHeight);
  std::uint8_t* frame = movie->GetFrame(path.currentFrame);
  if (frame && pixels &&
      QSize(width, height) == QSize(static_cast<int>(movieWidth), static_cast<int>(movieHeight))) {
    std::memcpy(frame, pixels, BitmapBytes(width, height));
  }
  recorded_ = path.currentFrame;
  if (path.currentFrame == path.lastFrame) movie->SetFromFile(true);
  frameOwed_ = false;
}

void MovieRecorder::AskForHdrFrame(HdrPicture& hdr) {
  if (IsCurrentFrameRecorded()) return;
  Owe();
  hdr.AskForFrame();
}

void MovieRecorder::RecordHdrFrame(HdrPicture& hdr, const HdrPicture::Request& request) {
  if (!HasCurrentFrame()) {
    Record(nullptr, 0, 0);
    return;
  }
  hdr.MakeFrame(request);
  Record(hdr.HasPicture() ? hdr.Pixels() : nullptr, hdr.Width(), hdr.Height());
}

QImage MovieRecorder::StoredFrame(QSize viewSize, const QColor& background) {
  CMovie* movie = document_.GetMovie();
  const CPath& path = document_.GetMoviePath();
  const std::int64_t index =
      std::clamp<std::int64_t>(path.currentFrame, 0, static_cast<std::int64_t>(movie->GetFrameCount()) - 1);
  const QImage frame = MovieFrameImage(*movie, index);
  QImage shown(viewSize, QImage::Format_RGB32);
  shown.fill(background);
  if (frame.isNull()) return shown;
  // In the middle of the view; a frame of the view's own size stays as it
  // is.
  const std::optional<QSize> fittedSize = FittedFrameSize(frame.size(), viewSize);
  if (!fittedSize) {
    ReportUnshowableMovie();
    return shown;
  }
  const QSize fitted = *fittedSize;
  const int width = viewSize.width(), height = viewSize.height();
  {
    QPainter onto(&shown);
    onto.setRenderHint(QPainter::SmoothPixmapTransform);
    onto.drawImage(QRect(QPoint((width - fitted.width()) / 2, (height - fitted.height()) / 2), fitted), frame);
  }
  return shown;
}

void MovieRecorder::ReportUnshowableMovie() {
  if (unshowableReported_) return;
  unshowableReported_ = true;
  // After the paint that found it: the message box would let other paints
  // in. The movie stops, and the stone's picture comes back.
  QTimer::singleShot(0, &timer_, [this] {
    ShowDocumentMessage(kMsgMovieCorrupted);
    if (document_.GetMoviePath().running) document_.OnMovieStop();
  });
}

void MovieRecorder::DrawMarks(QPainter& painter, QSize viewSize, const QColor& barBackground) const {
  const CPath& path = document_.GetMoviePath();
  const int w = viewSize.width(), h = viewSize.height();
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(kRecordingFontPixels);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::red);
  painter.drawText(QRect(0, h - 15, 30, 15), Qt::AlignLeft | Qt::AlignBottom, QString::fromLatin1(kRecordingMark));
  painter.setBrush(barBackground);
  painter.drawRect(QRect(QPoint(30, h - 10), QPoint(w - 5, h - 5)));
  painter.setBrush(Qt::red);
  const int last = std::max(path.lastFrame, 1);
  const int done = 30 + (w - 35) * std::clamp(path.currentFrame, 0, last) / last;
  painter.drawRect(QRect(QPoint(30, h - 10), QPoint(done, h - 5)));
}

}  // namespace gem
