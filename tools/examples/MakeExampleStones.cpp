// Makes the example stones that come with the program, as ".gem" files
// written by our own container and record writers (tests/support/):
//
//   MakeExampleStones <folder> <name.gem>...
//
// The names are those of the examples below, each once, all of them (the
// build lists them too, to install them). Every example holds one cut
// model record and what makes it an example: the default brilliant, the
// fancy shapes as the program lists them, a scanned brilliant with its
// measurements, a coloured stone, a stone with a lighting of its own and
// one with a stored rotation movie. The tool fails when an example cannot
// be made or written.

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "MeasuredParameterBlock.h"
#include "RotationMovie.h"
#include "ScannedStone.h"
#include "cuts/CutRegistry.h"
#include "cuts/Emerald.h"
#include "cuts/Heart.h"
#include "cuts/Marquis.h"
#include "cuts/Oval.h"
#include "cuts/Pear.h"
#include "cuts/Princess.h"
#include "cuts/Radiant.h"
#include "document/GemDocument.h"
#include "document/GemRecordIds.h"
#include "optics/IsotropicCrystal.h"
#include "tests/support/GemContainerWriter.h"
#include "tests/support/GemRecordWriter.h"

namespace gem::examples {
namespace {

using gemfile::Bytes;
using gemfile::GemContainerWriter;

constexpr int kMovieFrames = 48;
constexpr int kMovieSide = 160;

// A yellow diamond: its colour comes from absorbing the blue and the
// violet (per millimetre), so that the estimate refuses it as not
// colourless.
constexpr std::pair<int, double> kYellowAbsorption[] = {{380, 0.3},   {420, 0.2},   {450, 0.12}, {480, 0.05},
                                                        {520, 0.015}, {560, 0.005}, {700, 0.001}};
constexpr const char* kYellowName = "Yellow";

// A lighting of the stone's own: a warm light (illuminant A) above on the
// left and a cool one (D75) below on the right of the viewer, a red and a
// cyan light at the sides, the observer's disc and a flare; the ground
// behind the stone stays black.
constexpr char kOwnLightingText[] =
    "lighting 4\n"
    "8 0.000000 7.121102 0.000000 1.600000 10 75.000000 605.000000 0.347610\n"
    "3 8 0.900000 0.000000 -30.000000 40.000000 100.000000 40.000000\n"
    "3 13 0.700000 0.000000 30.000000 -25.000000 101.000000 45.000000\n"
    "3 1 0.450000 0.000000 -70.000000 -10.000000 102.000000 30.000000\n"
    "3 5 0.450000 0.000000 70.000000 15.000000 103.000000 30.000000\n"
    "0 0 4.000000 3.400000 36.000000 18.000000 104.000000 14.616247\n"
    "0 0 4.000000 1.000000 -36.000000 -19.000000 105.000000 16.630366\n"
    "0 0 0.500000 1.000000 180.000000 0.000000 106.000000 6072.735933\n"
    "0 0 1.000000 1.000000 0.000000 -90.000000 107.000000 6130.025894\n"
    "1 0 60 3.000000 0.000000 0.000000 446.080308 15.000000\n";

// The built-in cuts, with their own parameters (the registry's).
class Stones {
public:
  Stones() { registry_.RegisterCutTypes(); }

  std::unique_ptr<DIAMOND> Cut(int typeId) const { return registry_.MakeCutByTypeId(typeId); }

  // What the program shows when it starts and after Ctrl+N.
  std::unique_ptr<DIAMOND> DefaultBrilliant() {
    DocumentServices services;
    services.cutRegistry = &registry_;
    const CGemDoc document(services);
    const DIAMOND* cut = document.GetCutModel();
    return cut ? cut->MakeClone() : nullptr;
  }

private:
  CutRegistry registry_;
};

// The cut's record: its versioned stored form where it has one.
void AddCut(GemContainerWriter& writer, const DIAMOND& cut) {
  if (cut.IsVersioned()) {
    writer.Add(kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(cut));
  } else {
    writer.Add(kGemRecCutModel, gemfile::CutModelRecord(cut));
  }
}

std::optional<Bytes> CutOnly(std::unique_ptr<DIAMOND> cut) {
  if (!cut) return std::nullopt;
  GemContainerWriter writer;
  AddCut(writer, *cut);
  return writer.Write();
}

std::optional<Bytes> ScannedBrilliant(Stones& stones) {
  const std::unique_ptr<DIAMOND> brilliant = stones.DefaultBrilliant();
  if (!brilliant) return std::nullopt;
  const std::optional<ScannedStone> scan = ScanOfBrilliant(*brilliant);
  if (!scan) return std::nullopt;
  const std::optional<pbw::Bytes> measured = MeasuredParameterBlock(scan->measured);
  if (!measured) return std::nullopt;
  GemContainerWriter writer;
  AddCut(writer, *scan->cut);
  writer.Add(kGemRecParameterBlock, gemfile::ScrambledBytes(*measured));
  return writer.Write();
}

std::optional<Bytes> YellowRadiant(Stones& stones) {
  const std::unique_ptr<DIAMOND> cut = stones.Cut(RADIANT::kTypeId);
  if (!cut) return std::nullopt;
  CIsotropicCrystal yellow;
  yellow.SetName(kYellowName);
  for (auto [wavelength, perMillimetre] : kYellowAbsorption) yellow.SetAbsorption(wavelength, perMillimetre);
  GemContainerWriter writer;
  writer.Add(kGemRecCrystalText, gemfile::MaterialRecord(yellow));
  AddCut(writer, *cut);
  return writer.Write();
}

std::optional<Bytes> OwnLighting(Stones& stones) {
  const std::unique_ptr<DIAMOND> cut = stones.DefaultBrilliant();
  if (!cut) return std::nullopt;
  GemContainerWriter writer;
  writer.Add(kGemRecLightingText, gemfile::TextBytes(kOwnLightingText));
  AddCut(writer, *cut);
  return writer.Write();
}

std::optional<Bytes> RotationMovie(Stones& stones) {
  const std::unique_ptr<DIAMOND> cut = stones.DefaultBrilliant();
  if (!cut) return std::nullopt;
  GemContainerWriter writer;
  AddCut(writer, *cut);
  writer.Add(kGemRecMovie, RotationMovieRecord(*cut, kMovieFrames, kMovieSide));
  return writer.Write();
}

using Maker = std::function<std::optional<Bytes>(Stones&)>;

const std::map<std::string, Maker, std::less<>>& Examples() {
  static const std::map<std::string, Maker, std::less<>> examples = {
      {"brilliant.gem", [](Stones& s) { return CutOnly(s.DefaultBrilliant()); }},
      {"oval.gem", [](Stones& s) { return CutOnly(s.Cut(OVAL::kTypeId)); }},
      {"princess.gem", [](Stones& s) { return CutOnly(s.Cut(PRINCE::kTypeId)); }},
      {"emerald.gem", [](Stones& s) { return CutOnly(s.Cut(IZUMRUD::kTypeId)); }},
      {"heart.gem", [](Stones& s) { return CutOnly(s.Cut(HEART::kTypeId)); }},
      {"pear.gem", [](Stones& s) { return CutOnly(s.Cut(PEAR::kTypeId)); }},
      {"marquise.gem", [](Stones& s) { return CutOnly(s.Cut(MARQUIS::kTypeId)); }},
      {"scanned-brilliant.gem", ScannedBrilliant},
      {"yellow-radiant.gem", YellowRadiant},
      {"own-lighting.gem", OwnLighting},
      {"rotation-movie.gem", RotationMovie},
  };
  return examples;
}

bool WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int Make(const std::string& folder, const std::set<std::string, std::less<>>& names) {
  Stones stones;
  bool good = true;
  for (const auto& [name, make] : Examples()) {
    if (!names.contains(name)) {
      std::fprintf(stderr, "MakeExampleStones: %s is not asked for\n", name.c_str());
      good = false;
      continue;
    }
    const std::optional<Bytes> bytes = make(stones);
    std::string path = folder;
    path += '/';
    path += name;
    if (!bytes || !WriteFile(path, *bytes)) {
      std::fprintf(stderr, "MakeExampleStones: %s could not be made\n", name.c_str());
      good = false;
    }
  }
  for (const std::string& name : names) {
    if (!Examples().contains(name)) {
      std::fprintf(stderr, "MakeExampleStones: there is no example %s\n", name.c_str());
      good = false;
    }
  }
  return good ? 0 : 1;
}

}  // namespace
}  // namespace gem::examples

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: MakeExampleStones <folder> <name.gem>...\n");
    return 2;
  }
  return gem::examples::Make(argv[1], {argv + 2, argv + argc});
}
