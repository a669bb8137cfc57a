/*
 * Picks one of two texts and fills in a frame number counted from 1.
 */
#include "app/MovieStatus.h"

#include <algorithm>

namespace gem {
namespace {

constexpr char kRecordingText[] = "Recording: frame %1 of %2";
constexpr char kPlayingText[] = "Playing: frame %1 of %2";

}  // namespace

QString MovieStatusText(bool recording, int frame, int frames) {
  // Frames -1 and 0 both give 1; frame 11 gives 12.
  return QString::fromLatin1(recording ? kRecordingText : kPlayingText).arg(std::max(frame, 0) + 1).arg(frames);
}

}  // namespace gem
