// The "General information" report on the stones of the files another
// writer makes (user cuts stored without names or offsets, facet loops
// stored running inward, stored proportions the first writer never used,
// movies of any width), opened as the program opens them: the document
// reads the file, and the report is formed from its cut and material as
// the report view forms it. The expected texts come from each file's own
// geometry: the weight from the stone's volume (diamond weighs 3.522 g per
// cubic centimetre, a carat is 0.2 g, and the report cuts the weight down
// to hundredths unless 0.0085 ct or more remain), the dimensions from the
// stone's extent, the proportions from the stored block.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/GemReport.h"
#include "cuts/Brilliant.h"
#include "cuts/CutRegistry.h"
#include "cuts/Flanders.h"
#include "cuts/Radiant.h"
#include "cuts/UserDiamond.h"
#include "document/GemDocument.h"
#include "document/GemRecordIds.h"
#include "platform/Archive.h"
#include "platform/CLocaleText.h"
#include "tests/support/GemContainerWriter.h"
#include "tests/support/GemRecordWriter.h"
#include "tests/support/UserCutBlockWriter.h"

namespace gem {
namespace {

using gemfile::Bytes;

constexpr double kDegree = std::numbers::pi / 180.0;
// Grams per cubic centimetre, and milligrams per carat.
constexpr double kDiamondDensity = 3.522;
constexpr double kMilligramsPerCarat = 200.0;

Bytes Container(std::initializer_list<std::pair<std::uint32_t, Bytes>> records) {
  gemfile::GemContainerWriter writer;
  for (const auto& [id, payload] : records) writer.Add(id, payload);
  return writer.Write();
}

// The weight line of a stone of that many cubic millimetres.
std::string WeightLine(double cubicMillimetres) {
  const double carats = kDiamondDensity * cubicMillimetres / kMilligramsPerCarat;
  const double hundredths = std::floor(100.0 * carats + 0.15);
  return FormatCLocaleString("  Weight:\t\t%.2f ct\n", hundredths / 100.0);
}

// The volume the facet loops enclose: a cone from the origin over every
// facet, the facet fanned into triangles from its first corner.
double EnclosedVolume(const POLYHEDRON& stone) {
  double sixTimes = 0.0;
  for (int f = 0; f < stone.facetCount; ++f) {
    const std::uint16_t* loop = stone.facets[f].loop;
    const int corners = FacetLoopLength(loop) - 1;
    const Vector3d& a = stone.vertices[loop[0]];
    for (int i = 1; i + 1 < corners; ++i)
      sixTimes += Dot(a, Cross(stone.vertices[loop[i]], stone.vertices[loop[i + 1]]));
  }
  return sixTimes / 6.0;
}

// The stone's extent along x, y and z, in millimetres.
Vector3d Extent(const POLYHEDRON& stone) {
  Vector3d lo = stone.vertices[0], hi = lo;
  for (int v = 0; v < stone.vertexCount; ++v)
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], stone.vertices[v][i]);
      hi[i] = std::max(hi[i], stone.vertices[v][i]);
    }
  return hi - lo;
}

// A stone built from a scanned model that carries no measurements: its
// weight and nothing more.
std::string ModelReport(double cubicMillimetres) {
  return "\n\tSummary:\n\n" + WeightLine(cubicMillimetres) + "\n  No description available.";
}

// What the stored block says of a parametric stone, in the report's units.
struct Proportions {
  const char* shape;
  double table;     // fraction of the width
  double crown;     // radians
  double pavilion;  // radians
  double girdle;    // millimetres
};

// The proportion report of the opened stone: its width, length and depth
// from its extent (the width across y for a stone that lies along x), the
// rest from its block.
std::string ProportionReport(const POLYHEDRON& stone, const Proportions& p) {
  const Vector3d e = Extent(stone);
  const double width = std::min(e.x, e.y), length = std::max(e.x, e.y), depth = e.z;
  std::string out = "\n\tSummary:\n\n" + WeightLine(EnclosedVolume(stone));
  out += FormatCLocaleString("  Shape and cut:\t%s\n", p.shape);
  out += FormatCLocaleString("  Dimensions:\t%.3f - %.3f x %.3f mm\n", width, length, depth);
  out += FormatCLocaleString("\n\tProportions:\n\n  Total Depth:\t%.1f %%\n", 100.0 * depth / width);
  out += FormatCLocaleString("  Table:\t\t%.1f %%\n", 100.0 * p.table);
  out += FormatCLocaleString("  Crown:\t\t%.2f \xC2\xB0\n", p.crown / kDegree);
  out += FormatCLocaleString("  Pavilion:\t\t%.2f \xC2\xB0\n", p.pavilion / kDegree);
  out += std::string("  Girdle:\t\t") + GirdleWord(p.girdle);
  return out;
}

// A user cut of a box model w x w x h millimetres, in layout "CUT5", as
// another writer may store it.
Bytes BoxUserCut(double w, double h, const std::function<void(ucw::UserCutFields&)>& change) {
  ucw::UserCutFields box;
  ucw::SetBoxModel(&box, w / 2.0, w / 2.0, h / 2.0);
  box.values[0] = w;  // the model's scale: its width
  box.diameter = w;
  change(box);
  constexpr std::uint32_t kUserCutType = USERDIAMOND::kTypeId;
  return Container({{kGemRecCutModel, gemfile::CutModelRecord(kUserCutType, ucw::Cut5(box))}});
}

// The unit cube scaled to an edge of size millimetres, some of its facets
// (all when none are listed) turned inward.
Bytes TurnedCube(double size, const std::vector<std::size_t>& turned) {
  gemfile::StoredPolyhedron cube = gemfile::UnitCube();
  for (auto& vertex : cube.vertices)
    for (double& c : vertex) c *= size;
  return Container({{kGemRecPolyhedron, gemfile::PolyhedronRecord(gemfile::WithFacetsTurned(cube, turned))}});
}

struct ReportCase {
  const char* name;
  Bytes file;
  // The report expected of the opened stone.
  std::function<std::string(const DIAMOND&)> expected;
};

std::function<std::string(const DIAMOND&)> Model(double cubicMillimetres) {
  return [cubicMillimetres](const DIAMOND&) { return ModelReport(cubicMillimetres); };
}

std::function<std::string(const DIAMOND&)> Parametric(const Proportions& p) {
  return [p](const DIAMOND& cut) { return ProportionReport(cut, p); };
}

ReportCase FlandersCase(const char* name, double q) {
  FLANDERS::Block block = FLANDERS::kDefaultBlock;
  block.shape.q = q;
  FLANDERS cut(block);
  cut.Recalculate();
  const OctagonProportions& s = block.shape;
  return {name, Container({{kGemRecCutModel, gemfile::CutModelRecord(cut)}}),
          Parametric({"Flanders", s.w, s.A, s.P, s.g * cut.Diameter()})};
}

ReportCase RadiantCase(const char* name, const std::function<void(RADIANT::Block&)>& change) {
  RADIANT::Block block = RADIANT::kDefaultBlock;
  change(block);
  RADIANT cut(block);
  cut.Recalculate();
  return {name, Container({{kGemRecCutModel, gemfile::CutModelRecord(cut)}}),
          Parametric({"Radiant", block.w, block.A1, block.P, block.g * cut.Diameter()})};
}

// A brilliant of table 55 %, pavilion 42.5 degrees and 7 mm with a movie
// of frames five pixels wide.
ReportCase BrilliantWithAMovie(const CutRegistry& registry, const char* name, int bitsPerPixel) {
  std::unique_ptr<DIAMOND> brilliant = registry.MakeCutByTypeId(BRILLIANT::kTypeId);
  const std::pair<int, double> writes[] = {{4, 42.5 * kDegree}, {7, 0.55}, {1, 7.0}};
  for (auto [id, value] : writes) brilliant->SetParameter(id, &value);
  brilliant->Recalculate();
  gemfile::MovieFields movie;
  movie.width = 5;
  movie.height = 3;
  movie.bitsPerPixel = bitsPerPixel;
  const Bytes file = Container({{kGemRecMovie, gemfile::MovieRecord(movie)},
                                {kGemRecCutModelVersioned, gemfile::CutModelVersionedRecord(*brilliant)}});
  return {name, file, [](const DIAMOND& cut) {
            // The crown, the girdle (0.027 of the diameter, 0.189 mm: medium,
            // from 0.15 to 0.2 mm) and the culet (a point) are the registry
            // brilliant's.
            const Vector3d e = Extent(cut);
            std::string out = "\n\tSummary:\n\n" + WeightLine(EnclosedVolume(cut));
            out += "  Shape and cut:\tBrilliant\n";
            out += FormatCLocaleString("  Dimensions:\t7.000 - 7.000 x %.3f mm\n", e.z);
            out += FormatCLocaleString("\n\tProportions:\n\n  Total Depth:\t%.1f %%\n", 100.0 * e.z / 7.0);
            out += "  Table:\t\t55.0 %\n  Crown:\t\t34.50 \xC2\xB0\n  Pavilion:\t\t42.50 \xC2\xB0\n";
            out += "  Girdle:\t\tMedium\n  Culet:\t\tPointed\n";
            return out;
          }};
}

std::vector<ReportCase> ReportCases(const CutRegistry& registry) {
  return {
      {"a user cut with no names, zone codes or offsets", BoxUserCut(10.0, 10.0, [](auto&) {}), Model(1000.0)},
      {"a user cut with a name for one facet of six",
       BoxUserCut(10.0, 5.0,
                  [](ucw::UserCutFields& f) {
                    f.names = {"table"};
                    f.zoneCodes.assign(6, 0);
                  }),
       Model(500.0)},
      {"a user cut with offsets for two facets of six",
       BoxUserCut(10.0, 5.0,
                  [](ucw::UserCutFields& f) {
                    f.names.assign(6, "");
                    f.distance.assign(2, 0.0);
                    f.inclination.assign(2, 0.0);
                    f.azimuth.assign(2, 0.0);
                  }),
       Model(500.0)},
      {"a user cut whose model loops run inward",
       BoxUserCut(10.0, 10.0, [](ucw::UserCutFields& f) { ucw::TurnLoops(&f); }), Model(1000.0)},
      {"a user cut whose model loops run each way",
       BoxUserCut(10.0, 10.0,
                  [](ucw::UserCutFields& f) {
                    ucw::TurnLoops(&f, {0, 2, 5});
                  }),
       Model(1000.0)},
      {"a polyhedron with every facet inward", TurnedCube(10.0, {}), Model(1000.0)},
      {"a polyhedron with two facets inward", TurnedCube(10.0, {1, 4}), Model(1000.0)},
      {"a polyhedron of one facet outward", TurnedCube(10.0, {1, 2, 3, 4, 5}), Model(1000.0)},
      {"the unit cube with every facet inward", TurnedCube(1.0, {}), Model(1.0)},
      FlandersCase("a Flanders of girdle ratio 1.05", 1.05),
      FlandersCase("a Flanders of girdle ratio 1.1", 1.1),
      RadiantCase("a radiant of pavilion 40 degrees", [](RADIANT::Block& b) { b.P = 40 * kDegree; }),
      RadiantCase("a radiant of kites 0.7 long", [](RADIANT::Block& b) { b.m = 0.7; }),
      RadiantCase("a radiant of step 52 degrees", [](RADIANT::Block& b) { b.Pw = 52 * kDegree; }),
      BrilliantWithAMovie(registry, "a brilliant with a movie five pixels wide", 24),
      BrilliantWithAMovie(registry, "a brilliant with an 8-bit movie five pixels wide", 8),
  };
}

TEST(OpenedFileReport, EachNewKindOfFileReportsItsStoneAsItsRecordsGiveIt) {
  CutRegistry registry;
  registry.RegisterCutTypes();
  for (const ReportCase& c : ReportCases(registry)) {
    SCOPED_TRACE(c.name);
    DocumentServices services;
    services.cutRegistry = &registry;
    CGemDoc document(services);
    ArchiveReader archive = ArchiveReader::FromBytes(c.file);
    ASSERT_GT(document.ReadFileFrom(archive, kGemReadMask), 0);
    const DIAMOND* cut = document.GetCutModel();
    ASSERT_TRUE(cut);
    EXPECT_EQ(BuildGemReport(cut, document.GetMaterial()), c.expected(*cut));
  }
}

}  // namespace
}  // namespace gem
