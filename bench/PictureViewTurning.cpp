// Frames per second of the picture view at the program's default window
// size (the view of a 360 x 420 main window): while the stone is turned
// with the mouse, in the program's own traced picture (each frame traced
// anew and drawn at the window's size; also in a maximised view of
// 1600 x 1200) and in HDR mode (each frame made by the HDR library); the
// smooth traced picture drawn when the mouse is let go (traced, drawn at
// twice the size and averaged); and a repaint that changed nothing (the
// display list replayed); and in HDR mode the time from a change to its
// first HDR picture and to its refined one. A frame is what the window shows: the picture made,
// read back and painted. The program is built beside the program's own, so
// that it finds the HDR library there.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/GemApp.h"
#include "app/GemView.h"
#include "app/MainFrame.h"
#include "app/CommandIds.h"

namespace {

using namespace gem;

// The program as it starts, without a window on a screen; with hdr false,
// HDR rendering switched off as the Options menu does.
struct Program {
  explicit Program(bool hdr = false) {
    AppStartOptions options;
    options.settingsFile = folder.filePath("settings.ini");
    options.showWindow = false;
    options.messageBoxes = false;
    options.idlePump = false;
    app.InitInstance({}, options);
    QApplication::processEvents();
    view = dynamic_cast<CGemView*>(app.MainFrame()->ActiveView());
    if (!hdr) {
      view->SetHdrDisabled(true);
      view->SelectRenderMode(true);
    }
    view->grab();  // the first paint only says "Rendering..."
    QApplication::processEvents();
  }
  QTemporaryDir folder;
  CGemApp app;
  CGemView* view = nullptr;
};

void SetFrameCounters(benchmark::State& state, const CGemView& view) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["width"] = view.width();
  state.counters["height"] = view.height();
}

// A small drag, as a hand moves the mouse between two frames; back to the
// left edge when it nears the right one.
void DragOnALittle(CGemView* view, QPoint& at) {
  at += QPoint(3, 1);
  if (at.x() > view->width() - 10) at = QPoint(10, view->height() / 2);
  QTest::mouseMove(view, at);
}

// Holds the left button down in the middle of the view and drags a little
// before each timed frame, as a user turning the stone does.
void TurnWhileTheButtonIsDown(benchmark::State& state, CGemView* view) {
  QPoint at(view->width() / 2, view->height() / 2);
  QTest::mousePress(view, Qt::LeftButton, {}, at);
  for (auto _ : state) {
    DragOnALittle(view, at);
    view->grab();
  }
  QTest::mouseRelease(view, Qt::LeftButton, {}, at);
  SetFrameCounters(state, *view);
}

void BM_TurningTheStone(benchmark::State& state) {
  Program program;
  CGemView* view = program.view;
  TurnWhileTheButtonIsDown(state, view);
}
BENCHMARK(BM_TurningTheStone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same in a maximised window: the view at 1600 x 1200.
void BM_TurningTheStoneMaximised(benchmark::State& state) {
  constexpr int kWidth = 1600, kHeight = 1200;
  Program program;
  CGemView* view = program.view;
  view->setFixedSize(kWidth, kHeight);
  QApplication::processEvents();
  if (view->size() != QSize(kWidth, kHeight)) {
    state.SkipWithError("the view did not take the size asked for");
    return;
  }
  view->grab();
  TurnWhileTheButtonIsDown(state, view);
}
BENCHMARK(BM_TurningTheStoneMaximised)->Unit(benchmark::kMillisecond)->UseRealTime();

// In HDR mode a paint asks for the frame, which is made outside the paint;
// the next paint shows it.
void BM_TurningTheStoneHdr(benchmark::State& state) {
  Program program(true);
  CGemView* view = program.view;
  if (!view->IsHdrRenderingOn(true)) {
    state.SkipWithError("the HDR library is not usable beside this program");
    return;
  }
  QPoint at(view->width() / 2, view->height() / 2);
  QTest::mousePress(view, Qt::LeftButton, {}, at);
  for (auto _ : state) {
    DragOnALittle(view, at);
    view->grab();
    QApplication::processEvents();
    view->grab();
  }
  QTest::mouseRelease(view, Qt::LeftButton, {}, at);
  SetFrameCounters(state, *view);
}
BENCHMARK(BM_TurningTheStoneHdr)->Unit(benchmark::kMillisecond)->UseRealTime();

// In HDR mode, from a change that has the stone traced anew to the first
// HDR picture of the new state, at 640 x 586, under the program's default
// HDR lighting: the paint asks for the frame, made from the message loop.
// Argument 0: a change that keeps the lighting (a background, the release
// after a drag), so the environment is kept; 1: the lighting chosen again
// from the menu, so the environment is made anew.
void BM_HdrFirstPictureAfterAChange(benchmark::State& state) {
  constexpr int kWidth = 640, kHeight = 586;
  const bool newLighting = state.range(0) != 0;
  Program program(true);
  CGemView* view = program.view;
  if (!view->IsHdrRenderingOn(true)) {
    state.SkipWithError("the HDR library is not usable beside this program");
    return;
  }
  // Of that size whatever the window's layout says (the window is not shown).
  view->setFixedSize(kWidth, kHeight);
  QApplication::processEvents();
  if (view->size() != QSize(kWidth, kHeight)) {
    state.SkipWithError("the view did not take the size asked for");
    return;
  }
  const auto firstPicture = [&](auto change) {
    const int made = view->HdrFramesMade();
    change();
    view->grab();
    while (view->HdrFramesMade() == made) QApplication::processEvents();
  };
  const auto chooseLighting = [&] { program.app.Router().Route(kCommandLightingHdrDefault); };
  const auto redraw = [&] { view->InvalidatePicture(kRedrawPicture); };
  firstPicture(chooseLighting);
  for (auto _ : state) {
    if (newLighting) firstPicture(chooseLighting);
    else firstPicture(redraw);
  }
  SetFrameCounters(state, *view);
}
BENCHMARK(BM_HdrFirstPictureAfterAChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// In HDR mode, from a change that has the stone traced anew (the release
// after a drag) to its refined picture at 640 x 586: the first picture and
// every slice of refinement from the message loop, with the window shown
// (the refinement goes on only while the picture is seen). Counters: the
// passes of the refined picture.
void BM_HdrRefinedPictureAfterAChange(benchmark::State& state) {
  constexpr int kWidth = 640, kHeight = 586;
  Program program(true);
  CGemView* view = program.view;
  if (!view->IsHdrRenderingOn(true)) {
    state.SkipWithError("the HDR library is not usable beside this program");
    return;
  }
  program.app.MainFrame()->show();
  view->setFixedSize(kWidth, kHeight);
  QApplication::processEvents();
  if (view->size() != QSize(kWidth, kHeight) || !view->isVisible()) {
    state.SkipWithError("the view is not shown at the size asked for");
    return;
  }
  const auto refinedPicture = [&] {
    const int made = view->HdrFramesMade();
    view->InvalidatePicture(kRedrawPicture);
    view->grab();
    while (view->HdrFramesMade() == made || view->IsHdrRefining()) QApplication::processEvents();
  };
  refinedPicture();
  for (auto _ : state) refinedPicture();
  SetFrameCounters(state, *view);
  state.counters["passes"] = view->HdrPassesToMake();
}
BENCHMARK(BM_HdrRefinedPictureAfterAChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmoothPictureAfterTurning(benchmark::State& state) {
  Program program;
  CGemView* view = program.view;
  for (auto _ : state) {
    view->InvalidatePicture(kRedrawPicture);
    view->grab();
  }
  SetFrameCounters(state, *view);
}
BENCHMARK(BM_SmoothPictureAfterTurning)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RepaintUnchanged(benchmark::State& state) {
  Program program;
  CGemView* view = program.view;
  view->grab();
  for (auto _ : state) view->grab();
  SetFrameCounters(state, *view);
}
BENCHMARK(BM_RepaintUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#include "bench/QtBenchmarkMain.h"
