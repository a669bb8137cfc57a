// The stored form of the user cut: layout "CUT5" written, "CUT1" to "CUT5"
// read. Every count comes from the file, so each is checked against the
// bytes that remain before a list is sized (and a count of points or facets
// against what a stone can hold), and the model read is checked as a whole
// before the cut adopts it; a block that fails either way leaves the cut as
// it was, with load status -1.

#include "cuts/UserDiamond.h"

#include "cuts/FacetLoopOrientation.h"
#include "platform/Stream.h"

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace gem {

namespace {

constexpr std::uint32_t kCut1 = FourCC("CUT1");
constexpr std::uint32_t kCut2 = FourCC("CUT2");
constexpr std::uint32_t kCut3 = FourCC("CUT3");
constexpr std::uint32_t kCut4 = FourCC("CUT4");
constexpr std::uint32_t kCut5 = FourCC("CUT5");

constexpr int kNamingSettingsBytes = 34;

// A u32 count of elements of elementBytes each, refused (stream failed,
// false) when the elements cannot all be in what remains.
bool ReadCount(STREAM* s, std::int64_t elementBytes, std::size_t* count) {
  const std::uint32_t n = ReadU32(s);
  if (s->Failed() || !StreamHas(s, std::int64_t(n) * elementBytes)) return false;
  *count = n;
  return true;
}

bool ReadIndexList(STREAM* s, std::vector<int>* list) {
  std::size_t n = 0;
  if (!ReadCount(s, 4, &n)) return false;
  list->resize(n);
  // Indices beyond int are kept negative so that the model check refuses them.
  for (int& v : *list) v = static_cast<int>(ReadU32(s));
  return !s->Failed();
}

bool ReadIndexSet(STREAM* s, std::set<int>* set) {
  std::vector<int> list;
  if (!ReadIndexList(s, &list)) return false;
  set->clear();
  set->insert(list.begin(), list.end());
  return true;
}

bool ReadDoubleList(STREAM* s, std::vector<double>* list) {
  std::size_t n = 0;
  if (!ReadCount(s, 8, &n)) return false;
  list->resize(n);
  for (double& v : *list) v = ReadF64(s);
  return !s->Failed();
}

// A count of points or facets is refused as it is read when it is more
// than a stone can hold: nothing is allocated, read or built for it.
bool ReadModelCount(STREAM* s, std::int64_t elementBytes, std::size_t* count) {
  return ReadCount(s, elementBytes, count) && *count <= kMostFacetModelCount;
}

bool ReadPoints(STREAM* s, std::vector<Vector3d>* points) {
  std::size_t n = 0;
  if (!ReadModelCount(s, 24, &n)) return false;
  points->resize(n);
  for (Vector3d& p : *points) {
    p.x = ReadF64(s);
    p.y = ReadF64(s);
    p.z = ReadF64(s);
  }
  return !s->Failed();
}

// A loop runs through each of the points at most once and repeats its
// first: one longer is refused before it is read.
bool ReadLoops(STREAM* s, std::size_t points, std::vector<FacetLoop>* loops) {
  std::size_t n = 0;
  if (!ReadModelCount(s, 4, &n)) return false;
  loops->resize(n);
  for (FacetLoop& loop : *loops)
    if (!ReadIndexList(s, &loop) || loop.size() > points + 1) return false;
  return true;
}

bool ReadNames(STREAM* s, std::vector<std::string>* names) {
  std::size_t n = 0;
  if (!ReadCount(s, 4, &n)) return false;
  names->resize(n);
  for (std::string& name : *names) {
    const char* text = s->ReadString();
    if (s->Failed()) return false;
    name = text ? text : "";
  }
  return true;
}

void ReadNamingSettings(STREAM* s, NamingSettings* n) {
  n->value0 = ReadF64(s);
  n->value1 = ReadU32(s);
  n->value2 = ReadU8(s);
  n->value3 = ReadF64(s);
  n->value4 = ReadU32(s);
  n->value5 = ReadU8(s);
  n->value6 = ReadF64(s);
}

void WriteNamingSettings(STREAM* s, const NamingSettings& n) {
  WriteF64(s, n.value0);
  WriteU32(s, n.value1);
  WriteU8(s, n.value2);
  WriteF64(s, n.value3);
  WriteU32(s, n.value4);
  WriteU8(s, n.value5);
  WriteF64(s, n.value6);
}

template <class Container>
void WriteIndexList(STREAM* s, const Container& list) {
  WriteU32(s, static_cast<std::uint32_t>(list.size()));
  for (int v : list) WriteU32(s, static_cast<std::uint32_t>(v));
}

void WriteDoubleList(STREAM* s, const std::vector<double>& list) {
  WriteU32(s, static_cast<std::uint32_t>(list.size()));
  for (double v : list) WriteF64(s, v);
}

bool ValuesFinite(const std::vector<double>& values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

bool ParametersFinite(const UserCutParameters& p) {
  return ValuesFinite({p.crownHeight, p.pavilionDepth, p.girdleThickness, p.pavilionOffsetX, p.pavilionOffsetY,
                       p.crownOffsetX, p.crownOffsetY});
}

void Skip(STREAM* s, int n) {
  unsigned char scratch[32];
  while (n > 0) {
    const int chunk = n < 32 ? n : 32;
    s->Read(scratch, chunk);
    n -= chunk;
  }
}

}  // namespace

int USERDIAMOND::GetStoredBlockSize() const {
  const UserModel& m = model_;
  std::size_t size = 145 + 24 * m.points.size();
  for (const FacetLoop& loop : m.loops) size += 4 + 4 * loop.size();
  size += 24 + 4 * (m.crownFacets.size() + m.pavilionFacets.size() + m.girdleFacets.size() +
                    m.crownVertices.size() + m.pavilionVertices.size() + m.girdleVertices.size());
  size += 4 + 4 * m.zoneCodes.size();
  size += 4;
  for (const std::string& name : m.names) size += 4 + name.size();
  size += kNamingSettingsBytes + 12 +
          8 * (offsets_.distance.size() + offsets_.inclination.size() + offsets_.azimuth.size());
  return static_cast<int>(size);
}

int USERDIAMOND::GetStoredSize(STREAM* s) const { return GetStoredBlockSize() + 16 + DIAMOND::GetStoredSize(s); }

void USERDIAMOND::SaveBlock(STREAM* s) const {
  const UserModel& m = model_;
  const double params[] = {params_.crownHeight,     params_.pavilionDepth,   params_.girdleThickness,
                           params_.pavilionOffsetX, params_.pavilionOffsetY, params_.crownOffsetX,
                           params_.crownOffsetY};
  for (double v : params) WriteF64(s, v);
  WriteU8(s, m.convexFit ? 1 : 0);
  const double values[] = {m.scale,           m.crownBase,   m.pavilionBase, m.crownHeight, m.pavilionDepth,
                           m.girdleThickness, m.reserved[0], m.reserved[1],  m.reserved[2], m.reserved[3]};
  for (double v : values) WriteF64(s, v);
  WriteU32(s, static_cast<std::uint32_t>(m.points.size()));
  for (const Vector3d& p : m.points) {
    WriteF64(s, p.x);
    WriteF64(s, p.y);
    WriteF64(s, p.z);
  }
  WriteU32(s, static_cast<std::uint32_t>(m.loops.size()));
  for (const FacetLoop& loop : m.loops) WriteIndexList(s, loop);
  WriteIndexList(s, m.crownFacets);
  WriteIndexList(s, m.pavilionFacets);
  WriteIndexList(s, m.girdleFacets);
  WriteIndexList(s, m.crownVertices);
  WriteIndexList(s, m.pavilionVertices);
  WriteIndexList(s, m.girdleVertices);
  WriteIndexList(s, m.zoneCodes);
  WriteU32(s, static_cast<std::uint32_t>(m.names.size()));
  for (const std::string& name : m.names) s->WriteString(name.c_str());
  WriteNamingSettings(s, m.naming);
  WriteDoubleList(s, offsets_.distance);
  WriteDoubleList(s, offsets_.inclination);
  WriteDoubleList(s, offsets_.azimuth);
}

void USERDIAMOND::Save(STREAM* s) const {
  WriteU32(s, kCut5);
  WriteU32(s, static_cast<std::uint32_t>(GetStoredBlockSize()));
  SaveBlock(s);
  WriteF64(s, diameter_);
  DIAMOND::Save(s);
}

void USERDIAMOND::Load(STREAM* s) {
  const std::uint32_t tag = ReadU32(s);
  bool ok = false;
  if (s->Failed()) {
    ok = false;
  } else if (tag == kCut5 || tag == kCut4 || tag == kCut3) {
    ok = LoadModelLayout(s, tag == kCut5 ? 5 : tag == kCut4 ? 4 : 3);
  } else if (tag == kCut2 || tag == kCut1) {
    ok = LoadPolyhedronLayout(s, tag == kCut2);
  } else {
    // An unknown layout: defaults, and nothing more is read.
    params_ = UserCutParameters();
  }
  SetLoadStatus(ok ? kLoadedAsStored : kLoadFailed);
}

// "CUT3" to "CUT5": the model itself. Read into scratch copies; adopted only
// when the whole block (diameter and "APD1" part included) was there and the
// model passes its checks.
bool USERDIAMOND::LoadModelLayout(STREAM* s, int layout) {
  UserCutParameters params;
  UserModel m;
  FacetOffsets offsets;

  ReadU32(s);  // the block size: never needed to find anything
  params.crownHeight = ReadF64(s);
  params.pavilionDepth = ReadF64(s);
  params.girdleThickness = ReadF64(s);
  if (layout >= 4) {
    params.pavilionOffsetX = ReadF64(s);
    params.pavilionOffsetY = ReadF64(s);
    params.crownOffsetX = ReadF64(s);
    params.crownOffsetY = ReadF64(s);
  }
  m.convexFit = ReadU8(s) != 0;
  m.scale = ReadF64(s);
  m.crownBase = ReadF64(s);
  m.pavilionBase = ReadF64(s);
  m.crownHeight = ReadF64(s);
  m.pavilionDepth = ReadF64(s);
  m.girdleThickness = ReadF64(s);
  if (layout >= 4)
    for (double& r : m.reserved) r = ReadF64(s);
  if (s->Failed() || !ReadPoints(s, &m.points) || !ReadLoops(s, m.points.size(), &m.loops) ||
      !ReadIndexList(s, &m.crownFacets) || !ReadIndexList(s, &m.pavilionFacets) ||
      !ReadIndexList(s, &m.girdleFacets) || !ReadIndexSet(s, &m.crownVertices) ||
      !ReadIndexSet(s, &m.pavilionVertices) || !ReadIndexSet(s, &m.girdleVertices))
    return false;
  if (layout >= 4) {
    if (!ReadIndexList(s, &m.zoneCodes) || !ReadNames(s, &m.names)) return false;
    ReadNamingSettings(s, &m.naming);
  }
  if (layout >= 5) {
    if (!ReadDoubleList(s, &offsets.distance) || !ReadDoubleList(s, &offsets.inclination) ||
        !ReadDoubleList(s, &offsets.azimuth))
      return false;
  } else {
    offsets.Reset(m.loops.size());
  }
  const double diameter = ReadF64(s);
  if (s->Failed() || !std::isfinite(diameter)) return false;

  if (layout == 3) {
    m.names.assign(m.loops.size(), std::string());
    m.zoneCodes.assign(m.loops.size(), kZoneNone);  // made from the zone lists once adopted
  }
  // Loops stored running inward, or some each way, bound the same closed
  // surface once they agree and face outward; a surface that is not closed
  // is left as stored, for the model check to judge. A model larger than a
  // stone can be is not worth the work.
  if (UserModelTooLarge(m)) return false;
  OrientClosedSurface(m.points, m.loops);
  // The offset lists, like the zone codes and names, are taken as long as
  // they are stored: a facet past the end of one has no offset.
  if (CheckUserModel(m) != ModelFault::kModelOk) return false;
  // No stone has a NaN proportion; one would reach every rebuilt plane.
  if (!ParametersFinite(params) || !ValuesFinite(offsets.distance) || !ValuesFinite(offsets.inclination) ||
      !ValuesFinite(offsets.azimuth))
    return false;

  // What was read must build: a trial cut with these values, built once.
  USERDIAMOND trial;
  trial.params_ = params;
  trial.model_ = std::move(m);
  trial.offsets_ = std::move(offsets);
  trial.diameter_ = diameter;
  if (layout == 3) trial.AssignZoneCodes();
  trial.Recalculate();
  if (!trial.LastBuildSucceeded()) return false;

  DIAMOND::Load(s);
  if (s->Failed()) return false;
  TakeModelOf(trial);
  return true;
}

// "CUT1" and "CUT2": a polyhedron only, which becomes the model. The stored
// diameter is not used: the model sets it.
bool USERDIAMOND::LoadPolyhedronLayout(STREAM* s, bool withPadding) {
  ReadU32(s);  // block size
  POLYHEDRON polyhedron;
  if (s->Failed() || !polyhedron.Read(*s)) return false;
  Skip(s, withPadding ? 32 + 8 : 8);
  if (s->Failed()) return false;
  // The polyhedron is judged (made a model on a trial cut and built) before
  // the "APD1" part is read, so that a refused one leaves the cut's
  // appraisal records as they were too.
  // Loops stored inward are turned first, so that the solid is judged
  // convex or not as its outward twin is.
  OrientPolyhedronLoops(polyhedron);
  USERDIAMOND trial;
  if (!trial.ModelFromPolyhedron(&polyhedron, IsClosedConvexPolyhedron(&polyhedron))) return false;
  DIAMOND::Load(s);
  if (s->Failed()) return false;
  TakeModelOf(trial);
  TakeBuiltStone(trial);
  return true;
}

namespace {

struct MeshEdgeOfTwoFacets {
  int a, b, f1, f2;
};

// Pairs the loop edges of the facets into edges of two facets each; false
// when a loop is missing, an index is out of range or an edge has one facet
// (or a third one).
bool PairFacetEdges(const POLYHEDRON& p, std::vector<MeshEdgeOfTwoFacets>& edges) {
  std::map<std::pair<int, int>, MeshEdgeOfTwoFacets> open;
  for (int f = 0; f < p.facetCount; ++f) {
    const std::uint16_t* loop = p.facets[f].loop;
    if (!loop) return false;
    const int n = FacetLoopLength(loop);
    for (int i = 0; i + 1 < n; ++i) {
      const int a = loop[i], b = loop[i + 1];
      if (a >= p.vertexCount || b >= p.vertexCount) return false;
      const std::pair<int, int> key{std::min(a, b), std::max(a, b)};
      const auto it = open.find(key);
      if (it == open.end()) {
        open.emplace(key, MeshEdgeOfTwoFacets{a, b, f, -1});
      } else {
        MeshEdgeOfTwoFacets e = it->second;
        e.f2 = f;
        edges.push_back(e);
        open.erase(it);
      }
    }
  }
  return open.empty();
}

}  // namespace

bool USERDIAMOND::IsClosedConvexPolyhedron(const POLYHEDRON* p) {
  if (!p || p->vertexCount == 0 || p->facetCount == 0) return true;
  const int v = p->vertexCount;

  std::vector<MeshEdgeOfTwoFacets> edges;
  if (!PairFacetEdges(*p, edges)) return false;
  if (static_cast<int>(edges.size()) + 2 != v + p->facetCount) return false;

  std::vector<Vector3d> normals(p->facetCount);
  std::vector<double> areas(p->facetCount);
  for (int f = 0; f < p->facetCount; ++f) {
    const std::uint16_t* loop = p->facets[f].loop;
    const int n = FacetLoopLength(loop);
    Vector3d sum;
    for (int i = 0; i + 1 < n; ++i) sum += Cross(p->vertices[loop[i]], p->vertices[loop[i + 1]]);
    areas[f] = sum.Length();
    normals[f] = areas[f] > 0.0 ? sum / areas[f] : Vector3d();
  }
  for (const MeshEdgeOfTwoFacets& e : edges) {
    const Vector3d d = p->vertices[e.b] - p->vertices[e.a];
    if (d.Length() < kShortestEdge || areas[e.f1] < kSmallestArea || areas[e.f2] < kSmallestArea) continue;
    if (Dot(Cross(normals[e.f1], normals[e.f2]), d) < -1e-10) return false;
  }
  return true;
}

}  // namespace gem
