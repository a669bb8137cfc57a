#pragma once
// The payloads of gem-container records for tests, written with the
// program's own record writers where it has them (cut models, material,
// lighting, options) and from the documented layouts where it has none
// (movie, version words, stored polyhedron, class-id prefix). Scrambled
// parts go through the program's OstravelStream, with the program's current
// table unless another is given (a file of another writer), switched on at
// the first byte of each stored form as the reader expects:
//
//   9995   u32 type id, u32 unused            | the stored form
//   9999   u32 type id                        | the versioned stored form
//   10002  class id, u32 flags, u32 L, L name | the versioned stored form
//   9997, 10008                               | the whole payload
//
// Header-only, for the suites and tools that link the document library.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cuts/ClassId.h"
#include "cuts/Diamond.h"
#include "document/OptionRecords.h"
#include "document/OstravelStream.h"
#include "optics/CrystalRecord.h"
#include "optics/IsotropicCrystal.h"
#include "optics/LightingText.h"
#include "optics/TestLight.h"
#include "platform/Archive.h"
#include "tests/support/GemContainerWriter.h"

namespace gem {

namespace gemfile {

// What the writer wrote through a stream scrambled from its first byte.
inline Bytes Scrambled(const std::function<void(STREAM&)>& write,
                       const ScrambleTable& table = CurrentScrambleTable()) {
  ArchiveWriter out;
  OstravelStream stream(&out, table);
  stream.SetScrambling(1);
  write(stream);
  stream.SetScrambling(0);
  return out.Bytes();
}

inline Bytes ScrambledBytes(const Bytes& plain, const ScrambleTable& table = CurrentScrambleTable()) {
  return Scrambled([&](STREAM& s) { s.Write(plain.data(), static_cast<int>(plain.size())); }, table);
}

inline Bytes LightingTextRecord(const TestLight& lighting) {
  ArchiveWriter out;
  WriteLightingText(lighting, out, false);
  return out.Bytes();
}

inline Bytes MaterialRecord(const CIsotropicCrystal& material) {
  ArchiveWriter out;
  WriteCrystalRecord(&out, &material, false);
  return out.Bytes();
}

// The record of the version given by its tag's last character, cut to
// that version's documented size (32, 92 or 100 bytes).
inline Bytes SimulationRecordBytes(const SimulationRecord& record, char versionCharacter = '2') {
  ArchiveWriter out;
  WriteSimulationRecord(out, record);
  Bytes bytes = out.Bytes();
  bytes[kRecordTagSize - 1] = static_cast<std::uint8_t>(versionCharacter);
  const std::size_t size = versionCharacter == '0' ? 32 : versionCharacter == '1' ? 92 : 100;
  bytes.resize(std::min(size, bytes.size()));
  return bytes;
}

inline Bytes ObserverRecordBytes(const ObserverRecord& record) {
  ArchiveWriter out;
  WriteObserverRecord(out, record);
  return out.Bytes();
}

inline Bytes MonitorRecordBytes(double gamma) {
  ArchiveWriter out;
  WriteMonitorRecord(out, gamma);
  return out.Bytes();
}

// The movie record as documented; the frames are filled with a pattern
// unless given.
struct MovieFields {
  std::string tag = "MOVI";
  std::string version = "0002";
  std::uint32_t frameCount = 2, frameBytes = 0, width = 4, height = 2, delay = 40, flags = 0;
  int bitsPerPixel = 24;        // to compute frameBytes when it is 0
  std::optional<Bytes> frames;  // default: frameCount x frameBytes (x 2 stereo) pattern bytes
};

inline Bytes MovieRecord(MovieFields f) {
  if (f.frameBytes == 0) f.frameBytes = f.bitsPerPixel == 8 ? f.width * f.height + 1024 : f.width * f.height * 3;
  Bytes out;
  AppendText(out, f.tag);
  AppendText(out, f.version);
  for (std::uint32_t v : {f.frameCount, f.frameBytes, f.width, f.height, f.delay}) AppendU32(out, v);
  if (f.version == "0002") AppendU32(out, f.flags);
  if (f.frames) {
    AppendBytes(out, *f.frames);
  } else {
    const std::uint64_t n = std::uint64_t{f.frameCount} * f.frameBytes * ((f.flags & 1) ? 2 : 1);
    for (std::uint64_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(i * 7 + 3));
  }
  return out;
}

// 9995: the cut's unversioned stored form.
inline Bytes CutModelRecord(const DIAMOND& cut, const ScrambleTable& table = CurrentScrambleTable()) {
  Bytes out;
  AppendU32(out, static_cast<std::uint32_t>(cut.GetTypeId()));
  AppendU32(out, 0);
  AppendBytes(out, Scrambled([&](STREAM& s) { cut.Save(&s); }, table));
  return out;
}

// 9995 of a stored form written byte by byte elsewhere (another layout
// than the cut's own writer makes, or fields it would never write).
inline Bytes CutModelRecord(std::uint32_t typeId, const Bytes& storedForm,
                            const ScrambleTable& table = CurrentScrambleTable()) {
  Bytes out;
  AppendU32(out, typeId);
  AppendU32(out, 0);
  AppendBytes(out, ScrambledBytes(storedForm, table));
  return out;
}

// 9999: the cut's versioned stored form.
inline Bytes CutModelVersionedRecord(const DIAMOND& cut, const ScrambleTable& table = CurrentScrambleTable()) {
  Bytes out;
  AppendU32(out, static_cast<std::uint32_t>(cut.GetTypeId()));
  AppendBytes(out, Scrambled([&](STREAM& s) { cut.SaveVersioned(&s); }, table));
  return out;
}

// 10002: a class id, its flags (bit 0: an external cut), a name, and the
// versioned stored form of the cut (none without one).
inline Bytes ClassIdCutRecord(const ClassId& classId, std::uint32_t flags, std::string_view name,
                              const DIAMOND* cut, const ScrambleTable& table = CurrentScrambleTable()) {
  Bytes out(classId.begin(), classId.end());
  AppendU32(out, flags);
  AppendU32(out, static_cast<std::uint32_t>(name.size()));
  AppendText(out, name);
  if (cut) AppendBytes(out, Scrambled([&](STREAM& s) { cut->SaveVersioned(&s); }, table));
  return out;
}
inline Bytes ClassIdCutRecord(const DIAMOND& cut, const ScrambleTable& table = CurrentScrambleTable()) {
  return ClassIdCutRecord(cut.GetClassId(), 0, cut.GetVisibleName(), &cut, table);
}

// 9996: eight words; w1, w2 and w3 are build numbers (w3: a newer program
// is needed, w2: one is recommended).
inline Bytes VersionRecord(std::uint32_t w1, std::uint32_t w2, std::uint32_t w3) {
  Bytes out;
  for (std::uint32_t w : {0u, w1, w2, w3, 0u, 0u, 0u, 0u}) AppendU32(out, w);
  return out;
}

// 10008: i32 V, the vertices, i32 F, each facet as i32 k and its k indices
// (not closed).
struct StoredPolyhedron {
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::vector<std::int32_t>> facets;
};

inline Bytes PolyhedronPayload(const StoredPolyhedron& p) {
  Bytes out;
  AppendI32(out, static_cast<std::int32_t>(p.vertices.size()));
  for (const auto& v : p.vertices)
    for (double c : v) AppendF64(out, c);
  AppendI32(out, static_cast<std::int32_t>(p.facets.size()));
  for (const auto& facet : p.facets) {
    AppendI32(out, static_cast<std::int32_t>(facet.size()));
    for (std::int32_t i : facet) AppendI32(out, i);
  }
  return out;
}
inline Bytes PolyhedronRecord(const StoredPolyhedron& p, const ScrambleTable& table = CurrentScrambleTable()) {
  return ScrambledBytes(PolyhedronPayload(p), table);
}

// A unit cube about the origin, facets counter-clockwise seen from outside.
inline StoredPolyhedron UnitCube() {
  StoredPolyhedron cube;
  for (int i = 0; i < 8; ++i)
    cube.vertices.push_back({(i & 1) ? 0.5 : -0.5, (i & 2) ? 0.5 : -0.5, (i & 4) ? 0.5 : -0.5});
  cube.facets = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  return cube;
}

// The listed facets (every facet when none is listed) run the other way
// round: clockwise seen from outside.
inline StoredPolyhedron WithFacetsTurned(StoredPolyhedron p, const std::vector<std::size_t>& which = {}) {
  for (std::size_t i = 0; i < p.facets.size(); ++i)
    if (which.empty() || std::find(which.begin(), which.end(), i) != which.end())
      std::reverse(p.facets[i].begin(), p.facets[i].end());
  return p;
}

// 10004: a class id and the user-cut definition.
inline Bytes UserCutLibraryRecord(const ClassId& classId, const Bytes& definition) {
  Bytes out(classId.begin(), classId.end());
  AppendBytes(out, definition);
  return out;
}

}  // namespace gemfile

}  // namespace gem
