// The longest stall of the program's event loop while the HDR picture of a
// stone of many facets is made and refined, as a user who opens a scanned
// stone feels it: the program as it starts (its window shown at its first
// size, HDR on, the estimate running as it does), the file opened from the
// event loop, and then 30 s of the program running, or less when the
// picture is refined sooner. The stall measure (EventLoopStalls.h) asks the
// loop every 5 ms. Counters: the longest stall, the stalls over 100 and
// over 200 ms and the seconds they took together, the longest time the
// user's input was held (an HDR frame's first picture), the seconds
// measured, and the passes refined.
//
// Arguments: the facets; the stone (0: the ellipsoid user cut, convex, of
// at most some 32,000 facets, its vertices' count being 16-bit; 1: a scan's
// bumpy triangle mesh, concave, of at most 43,690 triangles, whose 65,535
// edges are the most the format stores); hdr (0: HDR rendering switched
// off, the traced picture); maximised (1: a main window of 1600 x 1200 in
// place of the program's first size). GEM_STALL_SECONDS sets another
// time. Built beside the program, so that it finds the HDR library there.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>

#include "app/GemApp.h"
#include "app/GemView.h"
#include "app/IniSettings.h"
#include "app/MainFrame.h"
#include "bench/EventLoopStalls.h"
#include "cuts/UserDiamond.h"
#include "document/GemRecordIds.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/ManyFacetStones.h"
#include "tests/support/MeshPolyhedron.h"

namespace {

using namespace gem;

constexpr int kSecondsMeasured = 30;
constexpr int kFelt = 200;               // ms: a stall anyone notices
constexpr int kAllowed = 100;            // ms: the longest an event may wait
constexpr int kStartMilliseconds = 500;  // the program's own first picture
constexpr int kMaximisedWidth = 1600, kMaximisedHeight = 1200;

enum Stone { kEllipsoid = 0, kScan = 1 };

int EnvironmentNumber(const char* name, int fallback) {
  const int value = qEnvironmentVariableIntValue(name);
  return value > 0 ? value : fallback;
}

// A bumpy mesh of that many triangles, 2 x segments x (rings - 1), as
// near to round as the count allows.
std::unique_ptr<DIAMOND> ScanUserCut(int facets) {
  const int half = facets / 2;
  int between = 1;  // rings - 1
  for (int d = 1; d * d <= half; ++d)
    if (half % d == 0) between = d;
  const POLYHEDRON mesh = MeshToPolyhedron(BumpyStoneMesh(between + 1, half / between));
  auto user = std::make_unique<USERDIAMOND>();
  if (!user->SetPolyhedron(&mesh, false)) return nullptr;
  user->Recalculate();
  return user;
}

std::unique_ptr<DIAMOND> StoneOf(int facets, Stone stone) {
  return stone == kScan ? ScanUserCut(facets) : EllipsoidUserCut(facets);
}

void BM_StallsWhileAStoneOfManyFacetsIsShown(benchmark::State& state) {
  const int facets = static_cast<int>(state.range(0));
  const auto stone = static_cast<Stone>(state.range(1));
  const bool hdr = state.range(2) != 0;
  const bool maximised = state.range(3) != 0;
  QTemporaryDir folder;
  const std::unique_ptr<DIAMOND> cut = StoneOf(facets, stone);
  if (!cut || !cut->LastBuildSucceeded()) {
    state.SkipWithError("the stone cannot be made");
    return;
  }
  const std::string file = folder.filePath("scanned.gem").toStdString();
  gemfile::GemContainerWriter writer;
  // A user cut is stored in its unversioned form, as the program's files hold it.
  writer.Add(kGemRecCutModel, gemfile::CutModelRecord(*cut));
  app_test::WriteBytes(file, writer.Write());
  {
    IniSettings settings(folder.filePath("settings.ini"));
    settings.SetInt(kSettingsSection, kDisableHdrSetting, hdr ? 0 : 1);
    settings.Flush();
  }
  app_test::RecordingSink messages;
  InstallMessageSink(&messages);
  AppStartOptions options = app_test::TestStartOptions(folder.filePath("settings.ini"), true);
  options.idlePump = true;
  CGemApp program;
  program.InitInstance({}, options);
  if (maximised) program.MainFrame()->resize(kMaximisedWidth, kMaximisedHeight);
  app_test::Pump(kStartMilliseconds);
  const auto view = [&] { return dynamic_cast<CGemView*>(program.MainFrame()->ActiveView()); };
  if (hdr && (!view() || !view()->IsHdrRenderingOn(true))) {
    state.SkipWithError("the HDR library is not usable beside this program");
    return;
  }
  const int seconds = EnvironmentNumber("GEM_STALL_SECONDS", kSecondsMeasured);
  bench::EventLoopStalls stalls([&] { return view() && view()->IsHdrFrameRunning(); });
  bool opened = false;
  for (auto _ : state) {
    QEventLoop loop;
    stalls.Start();
    QTimer::singleShot(0, &loop, [&] { opened = program.OpenDocumentFile(QString::fromStdString(file)); });
    QTimer::singleShot(seconds * 1000, &loop, [&] { loop.quit(); });
    // Done sooner once the picture is refined.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
      CGemView* shown = view();
      if (opened && shown && shown->HdrFramesMade() > 0 && !shown->IsHdrFrameRunning() && !shown->IsHdrRefining())
        loop.quit();
    });
    if (hdr) watch.start(kAllowed);
    loop.exec();
    stalls.Stop();
  }
  if (!opened) {
    const std::string why = messages.texts.empty() ? std::string() : ": " + messages.texts.front();
    state.SkipWithError(("the file did not open" + why).c_str());
  }
  state.counters["facets"] = cut->facetCount;
  state.counters["longest_stall_s"] = stalls.LongestSeconds();
  state.counters["stalls_over_100ms"] = stalls.CountOver(kAllowed);
  state.counters["stalled_over_100ms_s"] = stalls.SecondsOver(kAllowed);
  state.counters["stalled_over_200ms_s"] = stalls.SecondsOver(kFelt);
  state.counters["input_held_longest_s"] = stalls.LongestHeldSeconds();
  state.counters["measured_s"] = stalls.ElapsedSeconds();
  if (CGemView* shown = view()) {
    state.counters["passes_made"] = shown->HdrPassesMade();
    state.counters["passes_to_make"] = shown->HdrPassesToMake();
  }
  program.ExitInstance();
  InstallMessageSink(nullptr);
}
BENCHMARK(BM_StallsWhileAStoneOfManyFacetsIsShown)
    ->ArgNames({"facets", "scan", "hdr", "maximised"})
    ->Args({10000, kEllipsoid, 1, 0})
    ->Args({10000, kScan, 1, 0})
    ->Args({43000, kScan, 1, 0})
    ->Args({43690, kScan, 1, 0})
    ->Args({10000, kEllipsoid, 1, 1})
    ->Args({10000, kEllipsoid, 0, 0})
    ->Args({43000, kScan, 0, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

#include "bench/QtBenchmarkMain.h"
