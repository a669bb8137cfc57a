#pragma once
// A mock HDR library for the picture view's tests: a shared module with the
// library's export, loaded by the program as its HDR library and linked by
// the test as well, so that the test steers what its renderer answers and
// reads what the view asked of it.
//
// The renderer logs every call of the frame (but the sample grids, which are
// counted) and draws a picture of one colour. Asked to render in slices, it
// refines a frame's picture by as many further Renders as the script says,
// each taking the slice's time, and then draws the refined colour. It counts
// the first picture and each refining Render as a pass.

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "optics/hdr/HdrInterfaces.h"

namespace mock_hdr {

struct Script {
  // What the renderer answers.
  bool ready = true;
  int beginResult = 0;
  int startFrameResult = 0;  // command 0
  int renderResult = 0;
  // The Renders after a frame's first one that refine its picture, when the
  // renderer renders in slices.
  int refiningRenders = 0;
  // How long the first picture of a frame takes (on the thread the program
  // calls Render on), and the first pictures made.
  int firstPictureMilliseconds = 0;
  int firstPicturesMade = 0;
  // How long the first sample grid of a frame takes to receive (a ray pass
  // that takes long, as for a stone of many facets), and the thread the
  // last grid came on.
  int rayPassMilliseconds = 0;
  std::thread::id samplesThread;
  // The picture's colour, blue, green, red as in the bitmap, and its colour
  // once refined.
  std::uint8_t colour[3] = {200, 120, 40};
  std::uint8_t refinedColour[3] = {200, 120, 40};
  // Called at each Render, on the thread it is called on.
  std::function<void()> duringRender;
  // What it was asked.
  std::vector<std::string> calls;
  int sampleGrids = 0;
  int slicesRendered = 0;     // Renders that refined
  int sliceMilliseconds = 0;  // as the last renderer was asked to render
  int renderers = 0;          // renderers alive
};

// The one script of the module (the test's and the program's alike).
Script& TheScript();
// Back to the answers above, with nothing logged.
void ResetScript();

}  // namespace mock_hdr
