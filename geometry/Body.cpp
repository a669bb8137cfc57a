#include "geometry/Body.h"

#include "geometry/Polyhedron.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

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
  hint_ = nullptr;
  std::fill(std::begin(anchors_), std::end(anchors_), nullptr);
}

// The work of one cut on one body: what the cut visits and changes, and the
// counters that keep the lists in the order a full walk would give.
class BodyCut {
public:
  explicit BodyCut(Body& body) : body_(body) {}

  Vert* NewVert(const Vector3d& p) {
    Vert* v = new Vert(p);
    v->order = body_.nextOrder_++;
    return v;
  }
  Bone* NewBone(Vert* a, Vert* b, Side* f1, Side* f2) {
    Bone* bone = new Bone(a, b, f1, f2);
    bone->order = body_.nextOrder_++;
    a->bones.push_back(bone);
    b->bones.push_back(bone);
    body_.bones.AddLast(bone);
    return bone;
  }
  void AddSideLast(Side* side) {
    side->rank = ++body_.lastRank_;
    body_.sides.AddLast(side);
  }
  void AddSideFirst(Side* side) {
    side->rank = --body_.firstRank_;
    body_.sides.AddFirst(side);
  }
  void InsertSideAfterCurrent(Side* side) {
    side->rank = ++body_.lastRank_;
    body_.sides.InsertAfter(side);
  }
  static void Detach(Vert* v, Bone* b) { std::erase(v->bones, b); }
  void RemoveBone(Bone* b) {
    if (b->s1) b->s1->Remove(&b->forward);
    if (b->s2) b->s2->Remove(&b->backward);
    Detach(b->v1, b);
    Detach(b->v2, b);
    body_.bones.Remove(b);
    delete b;
  }

  void Cut(const double plane[4], std::uint32_t tag);

private:
  struct CutPlane {
    double n[4];
    int k;
  };
  bool Normalise(const double plane[4]);
  int AnchorOf(const double plane[4]) const;
  void SetAnchor(int slot, Vert* v);
  void Mark(Vert* v);
  Vert* Climb();
  Vert* MarkAll();
  bool FindRegion();
  bool TouchesOnlyBelowAFace();
  void CutEdges();
  std::vector<Bone*> BonesOfRegion();
  void TouchSidesOf(const Bone* b);
  void ShortenBone(Bone* b, double s1, double s2);
  void FindBreaks();
  void FindBreaksAt(Vert* v);
  void RemoveCutOffVertices();
  void SplitTouchedSides(const Vector3d& normal);
  void CloseBreak(Side& face, BonePtr* before);
  void SplitSideByPlane(const Vector3d& normal, Side& face);
  void BuildCaps(const Plane& capPlane, std::uint32_t tag);
  BonePtr* NextCapEdge(const Vert* end);

  Body& body_;
  CutPlane c_{};
  int anchor_ = 0;
  std::uint64_t stamp_ = 0;
  std::vector<Vert*> region_;  // the vertices on or beyond the plane, reached from the farthest
  List<Vert> created_;
  std::vector<Side*> touched_;
  // Where a touched face's boundary breaks: the edge item after which the
  // next one does not start where it ends.
  std::vector<std::pair<Side*, BonePtr*>> breaks_;
  List<BonePtr> caps_;
  std::unordered_map<const Vert*, std::vector<BonePtr*>> capStarts_;
};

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

Vert* OtherEnd(const Bone* b, const Vert* v) { return b->v1 == v ? b->v2 : b->v1; }

}  // namespace

// Cuts a touched face along the plane: its remaining edges are chained into
// one or more pieces, each closed by new edges from where it leaves the
// plane to where it comes back; the new edges' other halves go to caps.
void BodyCut::SplitSideByPlane(const Vector3d& normal, Side& face) {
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
    Bone* b = NewBone(ex->vert, en->vert, &face, nullptr);
    pool.AddLast(&b->forward);
    caps_.AddLast(&b->backward);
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
    AddSideFirst(piece);
  }
}

// The plane scaled so that its dominant normal component is +-1, which
// axis that is, and whether it can cut at all (finite, with a normal).
bool BodyCut::Normalise(const double plane[4]) {
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(plane[i])) return false;
  c_.k = DominantAxis(plane[0], plane[1], plane[2]);
  const double scale = std::fabs(plane[c_.k]);
  // A plane without a normal has no side to keep.
  if (scale == 0.0) return false;
  for (int i = 0; i < 4; ++i) c_.n[i] = plane[i] / scale;
  return true;
}

// Gives a vertex its plane value for this cut, once.
void BodyCut::Mark(Vert* v) {
  if (v->stamp == stamp_) return;
  v->stamp = stamp_;
  v->cut = OffAxisSum(c_.n, c_.k, v->position) + c_.n[c_.k] * v->position[c_.k];
  // Crossing points carry rounding from the far corners of the starting
  // cube (about 1e-13 at half-size 1000). A vertex where more than three
  // planes meet would otherwise come out as a cluster of near-coincident
  // vertices joined by slivers, so a value this close to the plane counts
  // as on it.
  if (std::fabs(v->cut) <= kOnPlane) v->cut = 0.0;
}

// The climbing start for a plane: one cell of a cube map of its normal.
int BodyCut::AnchorOf(const double plane[4]) const {
  const int k = c_.k;
  const double u = plane[(k + 1) % 3] / plane[k], w = plane[(k + 2) % 3] / plane[k];
  const auto cell = [](double t) {
    const int i = static_cast<int>((t + 1.0) * 0.5 * Body::kAnchorCells);
    return std::clamp(i, 0, Body::kAnchorCells - 1);
  };
  const int face = 2 * k + (plane[k] > 0 ? 1 : 0);
  return (face * Body::kAnchorCells + cell(u)) * Body::kAnchorCells + cell(w);
}

void BodyCut::SetAnchor(int slot, Vert* v) {
  if (Vert* old = body_.anchors_[slot]) old->anchor = -1;
  if (v && v->anchor >= 0) body_.anchors_[v->anchor] = nullptr;
  body_.anchors_[slot] = v;
  if (v) v->anchor = slot;
}

// From the nearer of the last cut's vertex and the anchor of the plane's
// direction along edges to ever larger plane values, until no neighbour
// lies farther: on a convex body that vertex is the farthest.
Vert* BodyCut::Climb() {
  Vert* v = body_.hint_ ? body_.hint_ : body_.verts.First();
  Mark(v);
  if (Vert* anchor = body_.anchors_[anchor_]) {
    Mark(anchor);
    if (anchor->cut > v->cut) v = anchor;
  }
  for (;;) {
    Vert* best = v;
    for (Bone* b : v->bones) {
      Vert* w = OtherEnd(b, v);
      Mark(w);
      if (w->cut > best->cut) best = w;
    }
    if (best == v) return v;
    v = best;
  }
}

// Every vertex's value; the farthest. For the rare plane that the climb
// finds beyond the whole body: rounding can leave a vertex whose neighbours
// all lie a hair nearer while the body reaches the plane elsewhere.
Vert* BodyCut::MarkAll() {
  Vert* best = body_.verts.First();
  for (Vert* v = body_.verts.First(); v; v = List<Vert>::NextOf(v)) {
    Mark(v);
    if (v->cut > best->cut) best = v;
  }
  return best;
}

// The vertices on or beyond the plane, which on a convex body hang together
// along edges with the farthest one; their neighbours get their values too.
// False when the cut leaves the body as it is: nothing reaches the plane,
// or the plane only touches a vertex or an edge.
bool BodyCut::FindRegion() {
  Vert* top = Climb();
  if (top->cut < 0.0) top = MarkAll();
  if (top->cut < 0.0) return false;
  top->reached = stamp_;
  region_.push_back(top);
  for (std::size_t i = 0; i < region_.size(); ++i) {
    for (Bone* b : region_[i]->bones) {
      Vert* w = OtherEnd(b, region_[i]);
      Mark(w);
      if (w->cut >= 0.0 && w->reached != stamp_) {
        w->reached = stamp_;
        region_.push_back(w);
      }
    }
  }
  const bool anyBeyond = std::any_of(region_.begin(), region_.end(), [](const Vert* v) { return v->cut > 0.0; });
  return anyBeyond || !TouchesOnlyBelowAFace();
}

// Touching the body without cutting anything off changes it only when the
// plane holds a whole face (that face is then rebuilt as a cap). A plane
// that meets it in one vertex or along one edge leaves it as it is, rather
// than adding a flat two-edge cap. Only a face at a vertex on the plane can
// lie in it.
bool BodyCut::TouchesOnlyBelowAFace() {
  const auto onPlane = [&](const Vert* v) { return v->stamp == stamp_ && v->cut == 0.0; };
  for (const Vert* v : region_) {
    for (const Bone* b : v->bones) {
      for (const Side* f : {b->s1, b->s2}) {
        if (!f) continue;
        bool allZero = f->Count() > 0;
        for (BonePtr* p = f->First(); p && allZero; p = List<BonePtr>::NextOf(p))
          allZero = onPlane(p->bone->v1) && onPlane(p->bone->v2);
        if (allZero) return false;
      }
    }
  }
  return true;
}

// Drops the edges on the far side and shortens the crossing ones to the
// plane (their new end vertices go to created); marks the faces they touch.
// Only edges at a vertex on or beyond the plane can change; they are taken
// in the body's order, which is the order the new vertices get.
void BodyCut::CutEdges() {
  for (Bone* b : BonesOfRegion()) {
    const double s1 = b->v1->cut, s2 = b->v2->cut;
    const bool keep = (s1 < 0 && s2 <= 0) || (s1 == 0 && s2 < 0);
    const bool drop = (s1 == 0 && s2 >= 0) || (s1 > 0 && s2 >= 0);
    if (keep) continue;
    TouchSidesOf(b);
    if (drop) RemoveBone(b);
    else ShortenBone(b, s1, s2);
  }
}

// The edges at the vertices of the region, each once, in the body's order.
std::vector<Bone*> BodyCut::BonesOfRegion() {
  std::vector<Bone*> reached;
  for (Vert* v : region_)
    for (Bone* b : v->bones)
      if (b->stamp != stamp_) {
        b->stamp = stamp_;
        reached.push_back(b);
      }
  std::sort(reached.begin(), reached.end(), [](const Bone* a, const Bone* b) { return a->order < b->order; });
  return reached;
}

void BodyCut::TouchSidesOf(const Bone* b) {
  for (Side* f : {b->s1, b->s2})
    if (!f->touched) {
      f->touched = 1;
      touched_.push_back(f);
    }
}

// An edge crossing the plane (its ends' signed distances s1 and s2) ends at
// the crossing point, a new vertex; one whose crossing point falls on its
// kept end goes.
void BodyCut::ShortenBone(Bone* b, double s1, double s2) {
  const double t1 = s1 / (s1 - s2), t2 = s2 / (s2 - s1);
  Vector3d p = t2 * b->v1->position + t1 * b->v2->position;
  const double off = OffAxisSum(c_.n, c_.k, p);
  p[c_.k] = c_.n[c_.k] > 0 ? -off : off;
  Vert* kept = s1 > 0 ? b->v2 : b->v1;
  if (p == kept->position) {
    RemoveBone(b);
    return;
  }
  Vert* v = NewVert(p);
  v->cut = 0.0;
  v->stamp = stamp_;
  v->bones.push_back(b);
  created_.AddLast(v);
  Vert*& end = s1 > 0 ? b->v1 : b->v2;
  Detach(end, b);
  end = v;
}

// Deletes the vertices cut off. A vertex counted as on the plane can still
// have lost every edge: one that lay a hair on the cut-off side, in a
// cluster of near-coincident vertices that an earlier cut left, had only
// edges to the cluster and to the far side. It goes with the vertices cut
// off.
void BodyCut::RemoveCutOffVertices() {
  for (Vert* v : region_) {
    if (!(v->cut > 0 || v->bones.empty())) continue;
    if (v->anchor >= 0) body_.anchors_[v->anchor] = nullptr;
    delete body_.verts.Remove(v);
  }
}

// Finds where the boundaries of the touched faces break. An edge that
// survives a cut ends at a vertex behind the plane, on it, or at one of the
// crossing points just made; only after the last two can the next edge of
// its face have gone or have been shortened. So the breaks are found from
// those vertices, without walking the faces. (Before the vertices cut off
// go: they are among those on the plane.)
void BodyCut::FindBreaks() {
  for (Vert* v = created_.First(); v; v = List<Vert>::NextOf(v)) FindBreaksAt(v);
  for (Vert* v : region_)
    if (v->cut == 0.0) FindBreaksAt(v);
  std::sort(breaks_.begin(), breaks_.end());
  breaks_.erase(std::unique(breaks_.begin(), breaks_.end()), breaks_.end());
}

// The breaks of the touched faces after an edge that ends at v.
void BodyCut::FindBreaksAt(Vert* v) {
  for (Bone* b : v->bones) {
    for (BonePtr* p : {&b->forward, &b->backward}) {
      Side* face = p == &b->forward ? b->s1 : b->s2;
      if (!face || !face->touched || Side::EndOf(p) != v) continue;
      BonePtr* next = List<BonePtr>::NextOf(p);
      if (!next) next = face->First();
      if (Side::StartOf(next) != v) breaks_.emplace_back(face, p);
    }
  }
}

// A face broken in one place is closed by one new edge across the break,
// which takes the place of what was cut off.
void BodyCut::CloseBreak(Side& face, BonePtr* before) {
  BonePtr* after = List<BonePtr>::NextOf(before);
  if (!after) after = face.First();
  Bone* b = NewBone(Side::EndOf(before), Side::StartOf(after), &face, nullptr);
  face.SetCurrent(before);
  face.InsertAfter(&b->forward);
  caps_.AddLast(&b->backward);
}

// Closes each touched face along the plane, in the body's order; the new
// edges' other halves collect in caps. A convex face breaks in one place;
// a face broken in more (pieces of a face that rounding left concave) is
// chained anew from all its edges.
void BodyCut::SplitTouchedSides(const Vector3d& normal) {
  std::sort(touched_.begin(), touched_.end(), [](const Side* a, const Side* b) { return a->rank < b->rank; });
  for (Side* f : touched_) {
    f->touched = 0;
    if (f->IsEmpty()) {
      delete body_.sides.Remove(f);
      continue;
    }
    const auto first = std::lower_bound(breaks_.begin(), breaks_.end(), std::pair<Side*, BonePtr*>(f, nullptr));
    auto last = first;
    while (last != breaks_.end() && last->first == f) ++last;
    if (last - first == 1) {
      CloseBreak(*f, first->second);
    } else if (last != first) {
      f->GoLast();
      SplitSideByPlane(normal, *f);
    }
  }
}

// The first cap edge not yet placed that starts where the cap so far ends,
// in the order the edges were made; the cursor ends on it, or on the last
// edge when there is none. A long cap (a plane across a face of many edges)
// looks its edges up by their start instead of scanning for each.
BonePtr* BodyCut::NextCapEdge(const Vert* end) {
  if (!capStarts_.empty()) {
    const auto it = capStarts_.find(end);
    if (it != capStarts_.end()) {
      for (BonePtr* p : it->second)
        if (!p->bone->s2) {  // placed edges have their cap
          caps_.SetCurrent(p);
          return p;
        }
    }
    caps_.GoLast();
    return nullptr;
  }
  caps_.GoFirst();
  while (caps_.Current()->bone->v2 != end && caps_.Forward()) {
  }
  return caps_.Current()->bone->v2 == end ? caps_.Current() : nullptr;
}

// Chains the cap edges into closed cap faces on the plane, appended after
// the last face and tagged.
void BodyCut::BuildCaps(const Plane& capPlane, std::uint32_t tag) {
  constexpr std::uint32_t kShortCap = 32;
  if (caps_.Count() > kShortCap)
    for (BonePtr* p = caps_.First(); p; p = List<BonePtr>::NextOf(p)) capStarts_[p->bone->v2].push_back(p);
  body_.sides.GoLast();
  while (!caps_.IsEmpty()) {
    Side* cap = new Side(capPlane);
    cap->SetInfo(static_cast<std::int32_t>(tag));
    InsertSideAfterCurrent(cap);
    caps_.MoveCurrentAfter(*cap);
    cap->Current()->bone->s2 = cap;
    while (!caps_.IsEmpty()) {
      if (!NextCapEdge(cap->CurrentEnd())) break;
      caps_.MoveCurrentAfter(*cap);
      cap->Current()->bone->s2 = cap;
    }
  }
}

void BodyCut::Cut(const double plane[4], std::uint32_t tag) {
  if (body_.verts.IsEmpty() || !Normalise(plane)) return;
  stamp_ = ++body_.cuts_;
  anchor_ = AnchorOf(plane);
  if (!FindRegion()) return;

  CutEdges();
  if (body_.bones.IsEmpty()) {
    body_.Clear();
    return;
  }
  FindBreaks();
  RemoveCutOffVertices();
  body_.hint_ = created_.IsEmpty() ? body_.verts.First() : created_.First();
  SetAnchor(anchor_, body_.hint_);
  created_.MoveAllToLast(body_.verts);

  const Vector3d normal(plane[0], plane[1], plane[2]);
  SplitTouchedSides(normal);
  BuildCaps(Plane(normal, plane[3]), tag);
}

void Body::MakeCube(double s) {
  Clear();
  BodyCut make(*this);
  Vert* v[8];
  for (int k = 0; k < 8; ++k) {
    v[k] = make.NewVert(Vector3d((k & 4) ? s : -s, (k & 2) ? s : -s, (k & 1) ? s : -s));
    verts.AddLast(v[k]);
  }
  static const Vector3d normals[6] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Side* f[6];
  for (int i = 0; i < 6; ++i) {
    f[i] = new Side(Plane(normals[i], -s));
    make.AddSideLast(f[i]);
  }
  struct EdgeDef {
    int a, b, f1, f2;
    bool backAtHead;
  };
  static const EdgeDef edges[12] = {{0, 1, 0, 1, false}, {1, 3, 0, 5, false}, {3, 2, 0, 4, false},
                                    {2, 0, 0, 2, false}, {0, 4, 1, 2, true},  {4, 5, 1, 3, false},
                                    {5, 1, 1, 5, false}, {5, 7, 5, 3, true},  {7, 3, 5, 4, false},
                                    {7, 6, 4, 3, true},  {6, 2, 4, 2, false}, {6, 4, 2, 3, false}};
  for (const EdgeDef& e : edges) {
    Bone* bone = make.NewBone(v[e.a], v[e.b], f[e.f1], f[e.f2]);
    f[e.f1]->AddLast(&bone->forward);
    if (e.backAtHead) f[e.f2]->AddFirst(&bone->backward);
    else f[e.f2]->AddLast(&bone->backward);
  }
  hint_ = v[0];
}

void Body::CutByPlane(const double plane[4], std::uint32_t tag) { BodyCut(*this).Cut(plane, tag); }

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
  if (body.verts.Count() > kMax || body.bones.Count() > kMax || body.sides.Count() > kMax) return nullptr;
  for (Bone* b = body.bones.First(); b; b = List<Bone>::NextOf(b))
    if (!b->s1 || !b->s2) return nullptr;
  for (Side* f = body.sides.First(); f; f = List<Side>::NextOf(f))
    if (f->Count() < 3) return nullptr;

  auto* poly = new POLYHEDRON(static_cast<int>(body.verts.Count()), static_cast<int>(body.bones.Count()),
                              static_cast<int>(body.sides.Count()));
  std::int32_t index = 0;
  for (Vert* v = body.verts.First(); v; v = List<Vert>::NextOf(v), ++index) {
    poly->vertices[index] = v->position;
    v->SetInfo(index);
  }
  index = 0;
  for (Side* f = body.sides.First(); f; f = List<Side>::NextOf(f), ++index) {
    const std::uint32_t n = f->Count();
    poly->facets[index].plane = f->plane;
    for (std::uint32_t tries = 0; n > 0 && tries < n && FirstStartRepeats(*f); ++tries) {
      f->GoFirst();
      f->RotateCurrentToLast();
    }
    std::vector<std::uint16_t> loop;
    loop.reserve(n + 1);
    for (BonePtr* p = f->First(); p; p = List<BonePtr>::NextOf(p))
      loop.push_back(static_cast<std::uint16_t>(Side::StartOf(p)->Info()));
    loop.push_back(loop.front());  // every side has three bones or more (checked above)
    poly->SetFacetLoop(index, loop);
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
