// The program's memory over many opened files: the program as it starts
// (its picture view, HDR library and estimator), then files opened one after
// the other, a good one and a bad one in turn, each shown and its estimate
// begun, as a user who goes through a folder of stones does. The counters
// give the resident memory after 50 and after 500 opens; what the program
// keeps must not grow with the number of files it has shown. The good files
// go through every cut of the registry, in turn plain, with a lighting text
// of the presets and with a rotation movie. hdr:0 shows the traced picture,
// hdr:1 the HDR picture (each open waits for the frame it interrupts, so it
// runs for many minutes); maximised:1 a main window of 1600 x 1200 in
// place of the program's first size. GEM_OPENS sets another number of opens and
// GEM_SHOWN_MS how long each file is shown (longer lets its estimate run
// further). The program is built beside the program's own, so that it
// finds the HDR library there.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "app/GemApp.h"
#include "app/MainFrame.h"
#include "app/IniSettings.h"
#include "document/GemRecordIds.h"
#include "platform/strings/LightingPresetIds.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"

namespace {

using namespace gem;

constexpr int kEarlyOpens = 50;
constexpr int kMaximisedWidth = 1600;
constexpr int kMaximisedHeight = 1200;

// The lighting texts the files carry in turn: the presets of the menu.
constexpr int kFileLightingTexts[] = {kOfficeLightingText, kTolvaneWhiteLightingText, kHeartsAndArrowsLightingText,
                                      kDiscoLightingText,  kTolvaneLightingText,      kWhiteOnCyanLightingText};
// A movie as the picture view records one: a turn in 36 frames of a small
// view (3.3 MB).
constexpr std::uint32_t kMovieFrames = 36, kMovieWidth = 200, kMovieHeight = 152;

// What a file carries beside its cut.
enum class FileExtras { kNone, kLightingText, kMovie, kCount };

// The environment's number, or the fallback where it names none.
int EnvironmentNumber(const char* name, int fallback) {
  const int value = qEnvironmentVariableIntValue(name);
  return value > 0 ? value : fallback;
}

// Resident memory in megabytes, from the kernel's account of the process.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

gemfile::Bytes LightingTextBytes(int text) {
  const std::string_view view = ResourceString(text);
  gemfile::Bytes bytes(view.begin(), view.end());
  if (bytes.empty() || bytes.back() != '\n') bytes.push_back('\n');
  return bytes;
}

gemfile::Bytes MovieBytes() {
  gemfile::MovieFields movie;
  movie.frameCount = kMovieFrames;
  movie.width = kMovieWidth;
  movie.height = kMovieHeight;
  return gemfile::MovieRecord(movie);
}

// A gem file of each cut the registry can make, in its default proportions,
// with the extras of its turn.
std::vector<std::string> EveryRegistryCut(const QTemporaryDir& folder) {
  CutRegistry registry;
  registry.RegisterCutTypes();
  const gemfile::Bytes movie = MovieBytes();
  std::vector<std::string> files;
  for (int index = 0; index < registry.Count(); ++index) {
    std::unique_ptr<DIAMOND> cut(registry.CreateCut(index));
    if (!cut || !cut->LastBuildSucceeded()) continue;
    gemfile::GemContainerWriter writer;
    const auto extras = static_cast<FileExtras>(files.size() % static_cast<std::size_t>(FileExtras::kCount));
    if (extras == FileExtras::kLightingText) {
      const std::size_t text = files.size() / static_cast<std::size_t>(FileExtras::kCount);
      writer.Add(kGemRecLightingText, LightingTextBytes(kFileLightingTexts[text % std::size(kFileLightingTexts)]));
    }
    writer.Add(kGemRecCutModelVersioned, app_test::VersionedCutRecord(*cut));
    if (extras == FileExtras::kMovie) writer.Add(kGemRecMovie, movie);
    files.push_back(folder.filePath(QString("cut%1.gem").arg(index)).toStdString());
    app_test::WriteBytes(files.back(), writer.Write());
  }
  return files;
}

void BM_ResidentMemoryOverManyOpens(benchmark::State& state) {
  QTemporaryDir folder;
  const std::vector<std::string> good = EveryRegistryCut(folder);
  const std::string bad = folder.filePath("bad.gem").toStdString();
  app_test::WriteBytes(bad, gemfile::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'g', 'e', 'm'});

  const bool hdr = state.range(0) != 0;
  const int opens = EnvironmentNumber("GEM_OPENS", 500);
  const int millisecondsShown = EnvironmentNumber("GEM_SHOWN_MS", 20);
  {
    IniSettings settings(folder.filePath("settings.ini"));
    settings.SetInt(kSettingsSection, kDisableHdrSetting, hdr ? 0 : 1);
    settings.Flush();
  }
  app_test::RecordingSink messages;
  InstallMessageSink(&messages);
  CGemApp program;
  program.InitInstance({}, app_test::TestStartOptions(folder.filePath("settings.ini"), true));
  if (state.range(1) != 0) program.MainFrame()->resize(kMaximisedWidth, kMaximisedHeight);
  app_test::Pump(millisecondsShown);
  const double atStart = ResidentMegabytes();
  double afterEarly = 0.0;
  for (auto _ : state) {
    for (int open = 1; open <= opens; ++open) {
      const std::string& file = open % 2 == 1 ? good[(open / 2) % good.size()] : bad;
      program.OpenDocumentFile(QString::fromStdString(file));
      app_test::Pump(millisecondsShown);
      if (open == kEarlyOpens) afterEarly = ResidentMegabytes();
    }
  }
  const double afterAll = ResidentMegabytes();
  program.ExitInstance();
  InstallMessageSink(nullptr);
  state.counters["MB_at_start"] = atStart;
  state.counters["MB_after_50"] = afterEarly;
  state.counters["MB_after_all"] = afterAll;
  state.counters["growth_after_50"] = afterAll / afterEarly - 1.0;
}
BENCHMARK(BM_ResidentMemoryOverManyOpens)
    ->ArgNames({"hdr", "maximised"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

#include "bench/QtBenchmarkMain.h"
