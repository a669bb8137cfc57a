#pragma once
// The status bar's prompt while the picture view shows the rotation movie:
// which frame is being recorded, or which one of the complete movie plays.
// It stands in for the picture's own prompt (how far an HDR picture is
// refined, or "Ready") until the movie stops.

#include <QString>

namespace gem {

// "Recording: frame 12 of 100" or "Playing: frame 12 of 100", as short as
// the refining texts, for the prompt pane of the program's default window;
// frame counts from 0 (-1, right after Play, is the first).
QString MovieStatusText(bool recording, int frame, int frames);

}  // namespace gem
