#include "geometry/Body.h"

#include "geometry/Polyhedron.h"

#include <cmath>
#include <unordered_set>

namespace gem {

namespace {

constexpr double kOnPlane = 1e-9;

// The dominant normal component: c wins a tie with b, a wins every tie it
// is part of.
int DominantAxis(double a, double b, double c) {
  const double fa = std::fabs(a), fb = std::fabs(b), fc = std::fabs(c);
  if (fc >= fb && fc > fa) return 2;
  if (fb > fc && fb > fa) return 1;
  return 0;
}

// The two off-axis products plus the offset, summed in a fixed order so that
// the value of a point and the re-solved coordinate agree bit for bit.
double OffAxisSum(const double n[4], int k, const Vector3d& p) {
  double s = 0.0;
  switch (k) {
    case 0: s = n[2] * p.z + n[1] * p.y; break;
    case 1: s = n[2] * p.z + n[0] * p.x; break;
    default: s = n[1] * p.y + n[0] * p.x; break;
  }
  return s + n[3];
}

}  // namespace

void Body::Clear() {
  sides.Clear();
  bones.Clear();
  verts.Clear();
}

void Body::MakeCube(double s) {
  Clear();
  Vert* v[8];
  for (int k = 0; k < 8; ++k) {
    v[k] = new Vert(Vector3d((k & 4) ? s : -s, (k & 2) ? s : -s, (k & 1) ? s : -s));
    verts.AddLast(v[k]);
  }
  static const Vector3d normals[6] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1},
                                      {1, 0, 0},  {0, 1, 0},  {0, 0, 1}};
  Side* f[6];
  for (int i = 0; i < 6; ++i) {
    f[i] = new Side(Plane(normals[i], -s));
    sides.AddLast(f[i]);
  }
  struct EdgeDef { int a, b, f1, f2; bool backAtHead; };
  static const EdgeDef edges[12] = {
      {0, 1, 0, 1, false}, {1, 3, 0, 5, false}, {3, 2, 0, 4, false}, {2, 0, 0, 2, false},
      {0, 4, 1, 2, true},  {4, 5, 1, 3, false}, {5, 1, 1, 5, false}, {5, 7, 5, 3, true},
      {7, 3, 5, 4, false}, {7, 6, 4, 3, true},  {6, 2, 4, 2, false}, {6, 4, 2, 3, false}};
  for (const EdgeDef& e : edges) {
    Bone* bone = new Bone(v[e.a], v[e.b], f[e.f1], f[e.f2]);
    bones.AddLast(bone);
    f[e.f1]->AddLast(&bone->forward);
    if (e.backAtHead) f[e.f2]->AddFirst(&bone->backward);
    else f[e.f2]->AddLast(&bone->backward);
  }
}

namespace {

// Sort record of the exit and entry points of a face cut.
class VertSort : public DovrelItem {
public:
  VertSort(Vert* v, double k) : vert(v), key(k) {}
  Vert* vert;
  double key;
};
using VertSortList = List<VertSort>;
bool CompareVertSortKeys(const VertSort* a, const VertSort* b) { return a->key <= b->key; }

// Moves edge items from the pool into the face until they close a loop;
// returns the closing vertex.
Vert* ChainEdges(Side& side, List<BonePtr>& pool) {
  pool.GoFirst();
  pool.MoveCurrentAfter(side);
  Vert* start = side.CurrentStart();
  // An unclosable pool ends the chain where it runs out.
  while (side.CurrentEnd() != start && !pool.IsEmpty()) {
    Vert* end = side.CurrentEnd();
    pool.GoFirst();
    while (Side::StartOf(pool.Current()) != end && pool.Forward()) {
    }
    pool.MoveCurrentAfter(side);
  }
  return start;
}

// Cuts a touched face along the plane: its remaining edges are chained into
// one or more pieces, each closed by new edges from where it leaves the
// plane to where it comes back; the new edges' other halves go to caps.
void SplitSideByPlane(const Vector3d& normal, List<Side>& sides, Side& face, List<Bone>& bones,
                      List<BonePtr>& caps) {
  const Vector3d dir = Cross(face.plane.normal, normal);
  Vert* prev = face.CurrentEnd();
  face.GoFirst();
  VertSortList exits, entries;
  for (BonePtr* p = face.First(); p; p = List<BonePtr>::NextOf(p)) {
    Vert* start = Side::StartOf(p);
    if (start != prev) {
      exits.InsertAfter(new VertSort(prev, Dot(prev->position, dir)));
      entries.InsertAfter(new VertSort(start, Dot(start->position, dir)));
    }
    prev = Side::EndOf(p);
  }
  if (exits.IsEmpty()) return;

  List<BonePtr> pool;
  face.MoveAllToLast(pool);
  exits.SortBy(CompareVertSortKeys);
  entries.SortBy(CompareVertSortKeys);
  VertSort* en = entries.First();
  for (VertSort* ex = exits.First(); ex && en; ex = VertSortList::NextOf(ex)) {
    Bone* b = new Bone(ex->vert, en->vert, &face, nullptr);
    bones.AddLast(b);
    pool.AddLast(&b->forward);
    caps.AddLast(&b->backward);
    en = VertSortList::NextOf(en);
  }

  ChainEdges(face, pool);
  while (!pool.IsEmpty()) {
    Side* piece = new Side(face.plane);
    piece->SetInfoWord(face.InfoWord());
    ChainEdges(*piece, pool);
    for (BonePtr* p = piece->First(); p; p = List<BonePtr>::NextOf(p)) {
      if (p->bone->s1 == &face) p->bone->s1 = piece;
      if (p->bone->s2 == &face) p->bone->s2 = piece;
    }
    sides.AddFirst(piece);
  }
}

void RemoveBone(List<Bone>& bones, Bone* b) {
  if (b->s1) b->s1->Remove(&b->forward);
  if (b->s2) b->s2->Remove(&b->backward);
  bones.Remove(b);
  delete b;
}

// Touching the body without cutting anything off changes it only when the
// plane holds a whole face (that face is then rebuilt as a cap). A plane
// that meets it in one vertex or along one edge leaves it as it is, rather
// than adding a flat two-edge cap.
bool TouchesOnlyBelowAFace(const List<Side>& sides) {
  for (Side* f = sides.First(); f; f = List<Side>::NextOf(f)) {
    bool allZero = f->Count() > 0;
    for (BonePtr* p = f->First(); p && allZero; p = List<BonePtr>::NextOf(p))
      allZero = p->bone->v1->cut == 0.0 && p->bone->v2->cut == 0.0;
    if (allZero) return false;
  }
  return true;
}

// The plane scaled so that its dominant normal component is +-1, which
// axis that is, and whether it can cut at all (finite, with a normal).
struct CutPlane {
  double n[4];
  int k;
};

bool NormaliseCutPlane(const double plane[4], CutPlane* cut) {
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(plane[i])) return false;
  cut->k = DominantAxis(plane[0], plane[1], plane[2]);
  const double scale = std::fabs(plane[cut->k]);
  // A plane without a normal has no side to keep.
  if (scale == 0.0) return false;
  for (int i = 0; i < 4; ++i) cut->n[i] = plane[i] / scale;
  return true;
}

// Gives every vertex its plane value; true when any lies on the side cut
// off.
bool MarkVertices(List<Vert>& verts, const CutPlane& c) {
  bool anyPositive = false;
  for (Vert* v = verts.First(); v; v = List<Vert>::NextOf(v)) {
    v->cut = OffAxisSum(c.n, c.k, v->position) + c.n[c.k] * v->position[c.k];
    // Crossing points carry rounding from the far corners of the starting
    // cube (about 1e-13 at half-size 1000). A vertex where more than three
    // planes meet would otherwise come out as a cluster of near-coincident
    // vertices joined by slivers, so a value this close to the plane counts
    // as on it.
    if (std::fabs(v->cut) <= kOnPlane) v->cut = 0.0;
    anyPositive = anyPositive || v->cut > 0.0;
  }
  return anyPositive;
}

// Drops the edges on the far side and shortens the crossing ones to the
// plane (their new end vertices go to created); marks the faces they touch.
void CutEdges(List<Bone>& bones, const CutPlane& c, List<Vert>& created) {
  for (Bone* b = bones.First(); b;) {
    Bone* next = List<Bone>::NextOf(b);
    const double s1 = b->v1->cut, s2 = b->v2->cut;
    const bool keep = (s1 < 0 && s2 <= 0) || (s1 == 0 && s2 < 0);
    const bool drop = (s1 == 0 && s2 >= 0) || (s1 > 0 && s2 >= 0);
    if (!keep) {
      b->s1->touched = 1;
      b->s2->touched = 1;
      if (drop) {
        RemoveBone(bones, b);
      } else {
        const double t1 = s1 / (s1 - s2), t2 = s2 / (s2 - s1);
        Vector3d p = t2 * b->v1->position + t1 * b->v2->position;
        const double off = OffAxisSum(c.n, c.k, p);
        p[c.k] = c.n[c.k] > 0 ? -off : off;
        Vert* kept = s1 > 0 ? b->v2 : b->v1;
        if (p == kept->position) {
          RemoveBone(bones, b);
        } else {
          Vert* v = new Vert(p);
          v->cut = 0.0;
          created.AddLast(v);
          if (s1 > 0) b->v1 = v; else b->v2 = v;
        }
      }
    }
    b = next;
  }
}

// Deletes the vertices cut off. A vertex counted as on the plane can still
// have lost every edge: one that lay a hair on the cut-off side, in a
// cluster of near-coincident vertices that an earlier cut left, had only
// edges to the cluster and to the far side. It goes with the vertices cut
// off.
void RemoveCutOffVertices(List<Vert>& verts, const List<Bone>& bones) {
  std::unordered_set<const Vert*> onAnEdge;
  for (const Bone* b = bones.First(); b; b = List<Bone>::NextOf(b)) {
    if (b->v1->cut == 0.0) onAnEdge.insert(b->v1);
    if (b->v2->cut == 0.0) onAnEdge.insert(b->v2);
  }
  for (Vert* v = verts.First(); v;) {
    Vert* next = List<Vert>::NextOf(v);
    if (v->cut > 0 || (v->cut == 0.0 && !onAnEdge.count(v))) delete verts.Remove(v);
    v = next;
  }
}

// Closes each touched face along the plane; the new edges' other halves
// collect in caps.
void SplitTouchedSides(List<Side>& sides, List<Bone>& bones, const Vector3d& normal, List<BonePtr>& caps) {
  for (Side* f = sides.First(); f;) {
    Side* next = List<Side>::NextOf(f);
    if (f->touched) {
      if (f->IsEmpty()) {
        delete sides.Remove(f);
      } else {
        f->GoLast();
        SplitSideByPlane(normal, sides, *f, bones, caps);
      }
    }
    f = next;
  }
}

// Chains the cap edges into closed cap faces on the plane, appended after
// the last face and tagged.
void BuildCaps(List<Side>& sides, List<BonePtr>& caps, const Plane& capPlane, std::uint32_t tag) {
  sides.GoLast();
  while (!caps.IsEmpty()) {
    Side* cap = new Side(capPlane);
    cap->SetInfo(static_cast<std::int32_t>(tag));
    sides.InsertAfter(cap);
    caps.MoveCurrentAfter(*cap);
    cap->Current()->bone->s2 = cap;
    while (!caps.IsEmpty()) {
      Vert* end = cap->CurrentEnd();
      caps.GoFirst();
      while (caps.Current()->bone->v2 != end && caps.Forward()) {
      }
      if (caps.Current()->bone->v2 != end) break;
      caps.MoveCurrentAfter(*cap);
      cap->Current()->bone->s2 = cap;
    }
  }
}

}  // namespace

void Body::CutByPlane(const double plane[4], std::uint32_t tag) {
  if (verts.IsEmpty()) return;
  CutPlane c;
  if (!NormaliseCutPlane(plane, &c)) return;
  if (!MarkVertices(verts, c) && TouchesOnlyBelowAFace(sides)) return;

  for (Side* f = sides.First(); f; f = List<Side>::NextOf(f)) f->touched = 0;
  List<Vert> created;
  CutEdges(bones, c, created);
  if (bones.IsEmpty()) {
    sides.Clear();
    verts.Clear();
    return;
  }
  RemoveCutOffVertices(verts, bones);
  created.MoveAllToLast(verts);

  const Vector3d normal(plane[0], plane[1], plane[2]);
  List<BonePtr> caps;
  SplitTouchedSides(sides, bones, normal, caps);
  BuildCaps(sides, caps, Plane(normal, plane[3]), tag);
}

double Body::VolumeAndCentroid(Vector3d* centroid) const {
  double total = 0.0;
  Vector3d sum;
  for (Side* f = sides.First(); f; f = List<Side>::NextOf(f)) {
    if (f->Count() < 3) continue;
    const Vector3d p0 = Side::StartOf(f->First())->position;
    for (BonePtr* p = List<BonePtr>::NextOf(f->First()); p != f->Last(); p = List<BonePtr>::NextOf(p)) {
      const Vector3d p1 = Side::StartOf(p)->position;
      const Vector3d p2 = Side::EndOf(p)->position;
      const double v = Dot(Cross(p0, p1), p2) / 6;
      total += v;
      sum += (p0 + p1 + p2) * v * 0.25;
    }
  }
  if (centroid) *centroid = total == 0.0 ? sum : sum / total;
  return total;
}

namespace {

// True while the face's first edge starts at a vertex that a later edge of
// the face starts at too (a face touching itself at that vertex).
bool FirstStartRepeats(const Side& f) {
  const std::int32_t first = Side::StartOf(f.First())->Info();
  for (BonePtr* p = List<BonePtr>::NextOf(f.First()); p; p = List<BonePtr>::NextOf(p))
    if (Side::StartOf(p)->Info() == first) return true;
  return false;
}

}  // namespace

POLYHEDRON* BodyToPolyhedron(Body& body) {
  constexpr std::uint32_t kMax = 0xFFFF;
  if (body.verts.Count() > kMax || body.bones.Count() > kMax || body.sides.Count() > kMax)
    return nullptr;
  for (Bone* b = body.bones.First(); b; b = List<Bone>::NextOf(b))
    if (!b->s1 || !b->s2) return nullptr;
  for (Side* f = body.sides.First(); f; f = List<Side>::NextOf(f))
    if (f->Count() < 3) return nullptr;

  auto* poly = new POLYHEDRON(static_cast<int>(body.verts.Count()),
                              static_cast<int>(body.bones.Count()),
                              static_cast<int>(body.sides.Count()));
  std::int32_t index = 0;
  for (Vert* v = body.verts.First(); v; v = List<Vert>::NextOf(v), ++index) {
    poly->vertices[index] = v->position;
    v->SetInfo(index);
  }
  index = 0;
  for (Side* f = body.sides.First(); f; f = List<Side>::NextOf(f), ++index) {
    const std::uint32_t n = f->Count();
    PolyhedronFacet& facet = poly->facets[index];
    facet.plane = f->plane;
    facet.loop = new std::uint16_t[n + 1];
    for (std::uint32_t tries = 0; n > 0 && tries < n && FirstStartRepeats(*f); ++tries) {
      f->GoFirst();
      f->RotateCurrentToLast();
    }
    std::uint32_t i = 0;
    for (BonePtr* p = f->First(); p; p = List<BonePtr>::NextOf(p))
      facet.loop[i++] = static_cast<std::uint16_t>(Side::StartOf(p)->Info());
    facet.loop[n] = n > 0 ? facet.loop[0] : 0;
    f->SetInfo(index);
  }
  index = 0;
  for (Bone* b = body.bones.First(); b; b = List<Bone>::NextOf(b), ++index) {
    PolyhedronEdge& e = poly->edges[index];
    e.v1 = static_cast<std::uint16_t>(b->v1->Info());
    e.v2 = static_cast<std::uint16_t>(b->v2->Info());
    e.f1 = static_cast<std::uint16_t>(b->s1->Info());
    e.f2 = static_cast<std::uint16_t>(b->s2->Info());
  }
  return poly;
}

}  // namespace gem
