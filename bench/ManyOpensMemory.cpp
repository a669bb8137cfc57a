// The program's memory over many opened files: the program as it starts
// (its picture view, HDR library and estimator), then files opened one after
// the other, a good one and a bad one in turn, each shown and its estimate
// begun, as a user who goes through a folder of stones does. The counters
// give the resident memory after 50 and after 500 opens; what the program
// keeps must not grow with the number of files it has shown. The good files
// go through every cut of the registry. hdr:0 shows the traced picture,
// hdr:1 the HDR picture (each open waits for the frame it interrupts, so it
// runs for many minutes); maximised:1 a main window of 1600 x 1200 in
// place of the program's first size. GEM_OPENS sets another number of opens and
// GEM_SHOWN_MS how long each file is shown (longer lets its estimate run
// further). The program is built beside the program's own, so that it
// finds the HDR library there.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/GemApp.h"
#include "app/MainFrame.h"
#include "app/IniSettings.h"
#include "tests/app/AppTestFiles.h"
#include "tests/app/AppTestSupport.h"

namespace {

using namespace gem;

constexpr int kEarlyOpens = 50;
constexpr int kMaximisedWidth = 1600;
constexpr int kMaximisedHeight = 1200;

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

// A gem file of each cut the registry can make, in its default proportions.
std::vector<std::string> EveryRegistryCut(const QTemporaryDir& folder) {
  CutRegistry registry;
  registry.RegisterCutTypes();
  std::vector<std::string> files;
  for (int index = 0; index < registry.Count(); ++index) {
    std::unique_ptr<DIAMOND> cut(registry.CreateCut(index));
    if (!cut || !cut->LastBuildSucceeded()) continue;
    gemfile::GemContainerWriter writer;
    writer.Add(kGemRecCutModelVersioned, app_test::VersionedCutRecord(*cut));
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
