#pragma once
// The rotation movie as the picture view plays and records it: the timer
// that wakes the message loop while the movie runs, the pacing of its
// frames at idle time, and the recording of the picture shown as the
// movie's current frame. A movie is recorded while it runs, plays and is
// not complete; its last frame recorded makes it complete (its from-file
// flag), and from then on its stored frames are shown. In HDR mode each
// movie frame is the first picture of an HDR frame, made outside the paint.

#include <QImage>
#include <QString>
#include <QObject>
#include <QPainter>
#include <QSize>
#include <QTimer>

#include <cstdint>
#include <optional>

#include "app/HdrPicture.h"

namespace gem {

class CGemDoc;

class MovieRecorder {
public:
  // The timer fires this many times per frame interval; it only wakes the
  // message loop, the frames advance in idle time.
  static constexpr double kTimerFraction = 200.0;
  static constexpr int kBitsPerPixel = 24;

  // The timer belongs to owner (the view).
  MovieRecorder(CGemDoc& document, QObject* owner);

  // Starts the movie's timer (true), with a new movie of pictureSize when
  // the document has none, or stops it.
  void SetTimer(bool on, QSize pictureSize);
  // The next movie frame, once its time has come; it waits while a frame
  // of the picture is being made (the stone would turn under it) and until
  // the frame shown has been recorded (otherwise the frames passed meanwhile
  // would stay empty in the movie).
  void AdvanceOnIdle(bool pictureFrameRunning);

  bool IsShown() const;
  bool IsRecorded() const;
  // The status bar's prompt while the movie is shown: the frame recorded or
  // played (MovieStatus.h).
  QString StatusText() const;

  // The frame shown is still to be recorded: the movie waits for it.
  void Owe() { frameOwed_ = true; }
  bool IsOwed() const { return frameOwed_; }
  // The current movie frame has been recorded since it was shown.
  bool IsCurrentFrameRecorded() const;
  // The movie has a frame to fill for the current one (none right after
  // Play, whose frame is -1).
  bool HasCurrentFrame() const;
  // Records the picture (the bitmap layout, rows bottom-up) as the current
  // movie frame; a picture of another size than the movie's fills nothing
  // (nor does the frame -1 right after Play), but counts as recorded. The
  // last frame recorded completes the movie.
  void Record(const std::uint8_t* pixels, int width, int height);
  // A paint of the movie in HDR mode: the HDR frame of a movie frame still
  // to be recorded is asked for, and the movie waits until it is recorded.
  void AskForHdrFrame(HdrPicture& hdr);
  // The HDR frame of the current movie frame, made and recorded. Each movie
  // frame is the first picture of its state, not refined: the movie goes on
  // at the pace of the first pictures.
  void RecordHdrFrame(HdrPicture& hdr, const HdrPicture::Request& request);

  // The complete movie's current frame in a picture of the view's size, on
  // the background, fitted as the picture is. A frame that cannot be fitted
  // (larger than a picture may be) leaves the background alone; the movie
  // then says it is corrupted, once per play, and stops.
  QImage StoredFrame(QSize viewSize, const QColor& background);

  // The "[REC]" mark and the bar of the frames recorded, over a picture of
  // the view's size.
  void DrawMarks(QPainter& painter, QSize viewSize, const QColor& barBackground) const;

private:
  static std::uint32_t NowMilliseconds();
  void ReportUnshowableMovie();

  CGemDoc& document_;
  QTimer timer_;
  std::uint32_t start_ = 0;  // the stopwatch's start tick
  bool frameOwed_ = false;
  std::optional<std::int32_t> recorded_;  // the movie frame recorded last
  bool unshowableReported_ = false;       // in this play
};

}  // namespace gem
