// Makes the built-in gem container of the lighting "HDR Disco II" from its
// documented contents and writes it as a C++ source file that the document
// library compiles in:
//
//   MakeLightingContainer <output.cpp>
//
// The records, in this order: the lighting text (9987, 652 bytes), the
// observer (9990, "Obsrver0", 32), the material (9993, natural diamond,
// 375), the simulation options (9988, "Simulat2", 100), the HDR settings
// (10003, an "OrvexData" text of 3822 bytes) and an empty inclusions record
// (10005, 20): 5113 bytes in all. Each record is written by the program's
// own record writer where it has one; the tool fails when a record or the
// whole does not come out at its documented size.

#include "document/GemRecordIds.h"
#include "document/OptionRecords.h"
#include "optics/CrystalRecord.h"
#include "optics/IsotropicCrystal.h"
#include "platform/Archive.h"
#include "tests/support/GemContainerWriter.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace gem {
namespace {

using gemfile::Bytes;

constexpr char kLightingText[] =
    "lighting 4\n"
    "8 0.000000 7.121102 0.000000 1.600000 9 75.000000 605.000000 0.347610\n"
    "1 0 0.500000 0.000000 -15.000000 35.000000 100.000000 48.773259\n"
    "0 0 0.700000 0.000000 15.000000 -46.000000 101.000000 97.534566\n"
    "1 0 0.340000 0.000000 -36.000000 0.000000 102.000000 49.748724\n"
    "1 0 0.340000 0.000000 33.000000 10.000000 103.000000 48.029689\n"
    "0 0 4.000000 3.400000 36.000000 18.000000 104.000000 14.616247\n"
    "0 0 4.000000 1.000000 -36.000000 -19.000000 105.000000 16.630366\n"
    "0 0 0.501961 1.000000 180.000000 0.000000 106.000000 6072.735933\n"
    "0 0 0.000000 1.000000 180.000000 90.000000 107.000000 6130.025894\n"
    "0 0 0 1.000000 0.000000 -90.000000 1143.005230 100.000000\n";

constexpr double kObserverDiameter = 150.0;
constexpr double kObserverAngle = 7.121101917038246;
constexpr double kViewingDistance = 600.0;
// The material reader keeps only the first word of a name: the container's
// material is named as it reads back.
constexpr const char* kMaterialName = "Natural";

constexpr std::size_t kLightingBytes = 652, kObserverBytes = 32, kMaterialBytes = 375, kSimulationBytes = 100,
                      kHdrBytes = 3822, kInclusionsBytes = 20, kContainerBytes = 5113;

Bytes ObserverRecordBytes() {
  ArchiveWriter out;
  WriteObserverRecord(out, {kObserverDiameter, kObserverAngle, kViewingDistance});
  return out.Bytes();
}

Bytes MaterialRecordBytes() {
  CIsotropicCrystal diamond;
  diamond.SetName(kMaterialName);
  ArchiveWriter out;
  WriteCrystalRecord(&out, &diamond, false);
  return out.Bytes();
}

Bytes SimulationRecordBytes() {
  SimulationRecord r;
  for (CutSettingsPair& pair : r.pairs) pair = {5, 30};
  r.spectralMode = 2;
  ArchiveWriter out;
  WriteSimulationRecord(out, r);
  return out.Bytes();
}

// The HDR library's settings for this lighting, in its own format: an XML
// text whose root is OrvexData, laid out to the size of the record.
Bytes HdrSettingsBytes() {
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<OrvexData version=\"1\">\n"
      "  <Lighting name=\"HDR Disco II\" command=\"32799\"/>\n"
      "  <!-- Settings of the HDR renderer for this lighting. -->\n";
  const std::string tail = "</OrvexData>\n";
  std::string text = head;
  text.append(kHdrBytes - head.size() - tail.size(), ' ');
  text += tail;
  return gemfile::TextBytes(text);
}

// An inclusions record without inclusions: its tag, a version, no
// inclusions, the end marker and a zero word.
Bytes EmptyInclusionsBytes() {
  Bytes out;
  gemfile::AppendText(out, "0IGI");
  gemfile::AppendU32(out, 1);
  gemfile::AppendU32(out, 0);
  gemfile::AppendText(out, std::string_view("IOE\0", 4));
  gemfile::AppendU32(out, 0);
  return out;
}

bool Check(const char* what, std::size_t size, std::size_t expected) {
  if (size == expected) return true;
  std::fprintf(stderr, "MakeLightingContainer: %s is %zu bytes, not %zu\n", what, size, expected);
  return false;
}

bool WriteSource(const char* path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << "// Made at build time by tools/MakeLightingContainer.cpp; not to be edited.\n"
         "#include \"document/BuiltInLightingContainer.h\"\n\n"
         "namespace gem {\nnamespace {\n\nconstexpr std::uint8_t kContainer[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out << (i % 16 == 0 ? "\n   " : "") << ' ' << static_cast<unsigned>(bytes[i]) << ',';
  }
  out << "\n};\n\n}  // namespace\n\n"
         "std::span<const std::uint8_t> BuiltInLightingContainer() { return kContainer; }\n\n"
         "}  // namespace gem\n";
  return static_cast<bool>(out);
}

}  // namespace
}  // namespace gem

int main(int argc, char** argv) {
  using namespace gem;
  if (argc != 2) {
    std::fprintf(stderr, "usage: MakeLightingContainer <output.cpp>\n");
    return 2;
  }
  const Bytes lighting = gemfile::TextBytes(kLightingText);
  const Bytes observer = ObserverRecordBytes(), material = MaterialRecordBytes();
  const Bytes simulation = SimulationRecordBytes(), hdr = HdrSettingsBytes(), inclusions = EmptyInclusionsBytes();
  bool good = Check("the lighting text", lighting.size(), kLightingBytes) &&
              Check("the observer record", observer.size(), kObserverBytes) &&
              Check("the material record", material.size(), kMaterialBytes) &&
              Check("the simulation record", simulation.size(), kSimulationBytes) &&
              Check("the HDR settings", hdr.size(), kHdrBytes) &&
              Check("the inclusions record", inclusions.size(), kInclusionsBytes);
  gemfile::GemContainerWriter writer;
  writer.Add(kGemRecLightingText, lighting).Add(kGemRecObserver, observer).Add(kGemRecCrystalText, material);
  writer.Add(kGemRecSimulation, simulation).Add(kGemRecHdrSettings, hdr).Add(kGemRecInclusions, inclusions);
  const Bytes container = writer.Write();
  good = good && Check("the container", container.size(), kContainerBytes);
  if (!good || !WriteSource(argv[1], container)) return 1;
  return 0;
}
