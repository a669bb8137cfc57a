/*
 * Converts XYZ colours to Munsell notation by looking up and interpolating in a map of measured
 * grid points. A colour is reduced to a chromaticity (x, y) and a value; in the integer-value ring
 * on each side of that value the nearest grid point is found and refined against its hue and
 * chroma neighbours, and the two results are blended by value. Public methods take the mutex,
 * while the private helpers return or use pointers into the map and rely on the caller holding it.
 * The mutex has to be recursive because the conversion calls the public nearest-point search while
 * already holding the lock.
 */
#include "colour/MunGrid.h"

#include <cmath>

namespace gem {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A displacement in the chromaticity plane. The refinement uses the zero offset to mean that a
// neighbour is missing.
struct Offset {
  double x, y;
  bool IsZero() const { return x == 0.0 && y == 0.0; }
  double Length() const { return std::sqrt(x * x + y * y); }
};

// Positive when v lies counter-clockwise of u, zero when they are parallel; the size is the
// product of the lengths and the sine of the angle between them.
double Cross(const Offset& u, const Offset& v) { return u.x * v.y - u.y * v.x; }

MunColor Invalid(double value = 0.0) { return MunColor(MunColor::kInvalid, 0, value, 0); }
// These fields must equal those of the stored neutral points exactly, since the result is also
// used as a lookup key.
MunColor NeutralAt(double value) { return MunColor(MunColor::kNeutral, 0, value, 0); }
MunColor WithValue(MunColor c, double value) {
  c.value = value;
  return c;
}

// The hue circle holds 40 grid hues; a walk round it never needs more steps.
constexpr int kGridHues = 40;

}  // namespace

void MunGrid::Add(const MunColor& key, const MunGridPoint& point) {
  // A key that is not a number has no place in the order of the map.
  if (std::isnan(key.step) || std::isnan(key.value) || std::isnan(key.chroma)) return;
  const Lock lock(mutex_);
  points_.insert_or_assign(key, point);
}

void MunGrid::Clear() {
  const Lock lock(mutex_);
  points_.clear();
}

int MunGrid::Size() const {
  const Lock lock(mutex_);
  return static_cast<int>(points_.size());
}

// Takes no lock. The pointer refers into the map, so it may be used only while the caller holds
// the mutex.
const MunGridPoint* MunGrid::Find(const MunColor& key) const {
  const auto it = points_.find(key);
  return it == points_.end() ? nullptr : &it->second;
}

bool MunGrid::Contains(const MunColor& key) const {
  const Lock lock(mutex_);
  return Find(key) != nullptr;
}

MunColor MunGrid::NeighbourHueUp(const MunColor& key) const {
  const MunsellHue hue = MunsellNextHue(key.family, key.step);
  return MunColor(hue.family, hue.step, key.value, key.chroma);
}

MunColor MunGrid::NeighbourHueDown(const MunColor& key) const {
  // The exact comparison works because 2.5, 5, 7.5 and 10 have exact binary forms. Step 2.5 wraps
  // to step 10 of the family before, as step 0 is not a grid key.
  if (key.step == 2.5) return MunColor(MunsellPrevFamily(key.family), 10.0, key.value, key.chroma);
  return MunColor(key.family, key.step - 2.5, key.value, key.chroma);
}

namespace {
// All hues meet at the neutral point, so chroma 2 steps down to the neutral key and its hue is
// dropped.
MunColor ChromaDown(const MunColor& key) {
  if (key.chroma - 2.0 <= 0.0) return NeutralAt(key.value);
  return MunColor(key.family, key.step, key.value, key.chroma - 2.0);
}
MunColor ChromaUp(const MunColor& key) { return MunColor(key.family, key.step, key.value, key.chroma + 2.0); }
}  // namespace

// Both points must be stored, so a walk can neither start from nor end on a gap. The key is
// written only on success.
bool MunGrid::MoveTo(MunColor* key, const MunColor& neighbour) const {
  if (!Find(*key) || !Find(neighbour)) return false;
  *key = neighbour;
  return true;
}

bool MunGrid::NextHueNeighbour(MunColor* key) const {
  const Lock lock(mutex_);
  return MoveTo(key, NeighbourHueUp(*key));
}

bool MunGrid::PrevHueNeighbour(MunColor* key) const {
  const Lock lock(mutex_);
  return MoveTo(key, NeighbourHueDown(*key));
}

bool MunGrid::NextChromaNeighbour(MunColor* key) const {
  const Lock lock(mutex_);
  return MoveTo(key, ChromaUp(*key));
}

bool MunGrid::PrevChromaNeighbour(MunColor* key) const {
  const Lock lock(mutex_);
  return MoveTo(key, ChromaDown(*key));
}

MunColor MunGrid::FindNearestAtValue(double x, double y, double value) const {
  if (value < 0.0 || value > 10.0) return MunColor(0, 0, 0, 0);
  const Lock lock(mutex_);
  double nearest = 1000.0;
  const MunColor* best = nullptr;
  for (const auto& [key, point] : points_) {
    // Values are matched exactly, so only points of this one ring compete.
    if (key.value != value) continue;
    const double distance = std::sqrt((point.x - x) * (point.x - x) + (point.y - y) * (point.y - y));
    if (distance < nearest) {
      nearest = distance;
      best = &key;
    }
  }
  return best ? *best : Invalid(value);
}

MunColor MunGrid::RefineAtValue(const MunColor& start, double x, double y, double /*Y*/) const {
  const Lock lock(mutex_);
  return RefineAtValueLocked(start, x, y);
}

// From the neutral point: walk the chroma-2 ring to the pair of hues whose
// directions bracket the colour, and interpolate between them.
MunColor MunGrid::RefineNeutral(const MunColor& start, double dx, double dy, double r) const {
  const MunGridPoint* p0 = Find(start);
  const Offset d{dx, dy};
  MunColor k(0, 2.5, start.value, 2.0);
  for (int i = 0; i < kGridHues; ++i) {
    const MunGridPoint* pk = Find(k);
    MunColor next = NeighbourHueUp(k);
    const MunGridPoint* pn = Find(next);
    if (!pk || !pn) return start;  // a gap in the ring
    const Offset a{pk->x - p0->x, pk->y - p0->y}, b{pn->x - p0->x, pn->y - p0->y};
    // True when d lies in the sector that runs counter-clockwise from a to b.
    if (Cross(a, d) >= 0.0 && Cross(d, b) >= 0.0) {
      const double la = a.Length(), lb = b.Length();
      if (la == 0.0 || lb == 0.0) return start;
      const Offset ua{a.x / la, a.y / la}, ub{b.x / lb, b.y / lb};
      // With unit directions the two cross products are proportional to the sines of the angles
      // from d to each hue, so t runs from 0 on a to 1 on b.
      const double toA = Cross(ua, d), toB = Cross(d, ub);
      const double t = toA + toB != 0.0 ? toA / (toA + toB) : 0.0;
      const MunsellHue hue = MunsellHueMeanNear(k.family, k.step, 1.0 - t, next.family, next.step, t);
      // The length r is measured in chroma-2 steps of the two hues. With la = lb = 0.02 and r =
      // 0.01 the chroma is 2 x 0.01 x 50 = 1.
      return MunColor(hue.family, hue.step, start.value, 2.0 * r * ((1.0 - t) / la + t / lb));
    }
    k = next;
  }
  return start;  // no pair of hues brackets the direction
}

// The caller must hold the mutex. A start that is not a grid point comes back unchanged, as there
// is no position to measure from.
MunColor MunGrid::RefineAtValueLocked(const MunColor& start, double x, double y) const {
  const MunGridPoint* p0 = Find(start);
  if (!p0) return start;
  const Offset d{x - p0->x, y - p0->y};
  const double r = d.Length();
  if (r < 0.0001) return start;
  if (start.family == MunColor::kNeutral) return RefineNeutral(start, d.x, d.y, r);

  auto offsetTo = [&](const MunColor& key) {
    const MunGridPoint* p = Find(key);
    return p ? Offset{p->x - p0->x, p->y - p0->y} : Offset{0.0, 0.0};
  };
  const MunColor hueUp = NeighbourHueUp(start), hueDown = NeighbourHueDown(start);
  const MunColor chromaUp = ChromaUp(start), chromaDown = ChromaDown(start);
  Offset up = offsetTo(hueUp), down = offsetTo(hueDown);
  Offset outward = offsetTo(chromaUp);
  const Offset inward = offsetTo(chromaDown);
  bool upSynthetic = false, downSynthetic = false, outwardSynthetic = false;
  // A missing neighbour is mirrored from the opposite one, so that colours
  // just beyond the edge of the data can still be placed.
  if (up.IsZero() && !down.IsZero()) {
    up = {-down.x, -down.y};
    upSynthetic = true;
  } else if (down.IsZero() && !up.IsZero()) {
    down = {-up.x, -up.y};
    downSynthetic = true;
  }
  // If the inward neighbour is missing too, outward stays zero and the zero cross product below
  // rules out its quadrants.
  if (outward.IsZero()) {
    outward = {-inward.x, -inward.y};
    outwardSynthetic = true;
  }

  struct Quadrant {
    const Offset& h;
    const Offset& c;
    const MunColor& hueKey;
    const MunColor& chromaKey;
    bool hueSynthetic, chromaSynthetic;
  };
  // The synthetic flags are copied here, so the table must be built after the mirroring above.
  const Quadrant quadrants[4] = {
      {down, outward, hueDown, chromaUp, downSynthetic, outwardSynthetic},
      {up, outward, hueUp, chromaUp, upSynthetic, false},
      {up, inward, hueUp, chromaDown, upSynthetic, false},
      {down, inward, hueDown, chromaDown, downSynthetic, false},
  };
  for (const Quadrant& q : quadrants) {
    // The sign of sense tells which way the pair turns; multiplying by it makes the sector test
    // work for either orientation.
    const double sense = Cross(q.h, q.c);
    if (!(sense != 0.0 && Cross(q.h, d) * sense > 0.0 && Cross(d, q.c) * sense > 0.0)) continue;
    // Solves d = alpha h + beta c by Cramer's rule. For h = (0.02, 0), c = (0, 0.04) and d =
    // (0.005, 0.01), sense is 0.0008 and both alpha and beta are 0.25; between chroma 4 and 6 that
    // gives 4.5.
    const double alpha = Cross(d, q.c) / sense;
    const double beta = Cross(d, q.h) / -sense;
    // A mirrored neighbour is an extrapolation, so it is followed for less than half a grid step;
    // farther out the unrefined start is returned.
    if (q.hueSynthetic && alpha >= 0.5) return start;
    if (q.chromaSynthetic && beta >= 0.5) return start;
    const MunsellHue hue =
        MunsellHueMeanNear(start.family, start.step, 1.0 - alpha, q.hueKey.family, q.hueKey.step, alpha);
    return MunColor(hue.family, hue.step, start.value, (1.0 - beta) * start.chroma + beta * q.chromaKey.chroma);
  }
  return start;
}

// The caller must hold the mutex through both steps. A ring without points yields the invalid
// colour, which callers test for.
MunColor MunGrid::NearestRefined(double x, double y, int value) const {
  const MunColor nearest = FindNearestAtValue(x, y, value);
  if (nearest.family == MunColor::kInvalid) return nearest;
  return RefineAtValueLocked(nearest, x, y);
}

// Above value 9 the grid has no ring of its own: the hue and chroma of
// value 9 are kept, and the value is limited by how far the colour lies
// from the neutral point compared with the outermost chroma of its hue.
MunColor MunGrid::AboveNine(const MunColor& r9, double x, double y, double v) const {
  if (r9.family == MunColor::kNeutral) return WithValue(r9, v);
  int family = r9.family;
  // Rounds the hue down to a grid hue, whose edge can be looked up: 6.3 becomes 5, while 1.7
  // becomes 0 and so step 10 of the family before.
  double step = std::floor(r9.step / 2.5) * 2.5;
  if (step < 2.5) {
    family = MunsellPrevFamily(family);
    step = 10.0;
  }
  MunColor edge(family, step, 9.0, 2.0);
  // Walks outward until the next chroma is missing. If even chroma 2 is absent the edge stays
  // there and the lookup below finds nothing.
  while (MoveTo(&edge, ChromaUp(edge))) {
  }
  const MunGridPoint* neutral = Find(NeutralAt(9.0));
  const MunGridPoint* outer = Find(edge);
  if (!neutral || !outer) return WithValue(r9, v);
  const double y9 = MunsellValueToY(9.0);
  const double d1 = (neutral->x - x) * (neutral->x - x) + (neutral->y - y) * (neutral->y - y) +
                    (neutral->Y - y9) * (neutral->Y - y9);
  const double d2 = (neutral->x - outer->x) * (neutral->x - outer->x) +
                    (neutral->y - outer->y) * (neutral->y - outer->y) +
                    (neutral->Y - outer->Y) * (neutral->Y - outer->Y);
  const double t = d2 > 0.0 ? 1.0 - std::sqrt(d1) / std::sqrt(d2) : 0.0;
  // A colour halfway to the edge has t = 0.5, so v = 9.3 is kept and v = 9.8 is cut to 9.5.
  return WithValue(r9, v - 9.0 >= t ? 9.0 + t : v);
}

MunColor MunGrid::XYZToMunsell(double X, double Y, double Z, std::vector<MunColor>* trace) const {
  if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) return Invalid();
  const Tristimulus c = ClipToMgO(X, Y, Z);
  const double s = c.x + c.y + c.z;
  // Almost no light leaves no usable chromaticity, and the division by s below needs a sum away
  // from zero.
  if (s < 1e-6) return NeutralAt(0.0);
  const double x = c.x / s, y = c.y / s;
  const double v = YToMunsellValue(c.y);
  const MunsellValueRange range = MunsellValueBracket(v);
  if (!range.notBelow || !range.notAbove) return Invalid();

  const Lock lock(mutex_);
  if (range.upper == 10) {
    const MunColor r9 = NearestRefined(x, y, 9);
    // The trace is filled before the validity check, so a failed lookup shows up as its last
    // entry.
    if (trace) trace->push_back(r9);
    if (r9.family == MunColor::kInvalid) return Invalid();
    return AboveNine(r9, x, y, v);
  }
  const MunColor upper = NearestRefined(x, y, range.upper);
  if (trace) trace->push_back(upper);
  if (upper.family == MunColor::kInvalid) return Invalid();
  // A whole value needs one ring only; returning here also keeps the divisor of t below from being
  // zero.
  if (range.lower == range.upper) return upper;
  MunColor lower = NearestRefined(x, y, range.lower);
  // Value 0 is black, neutral by definition, whether or not the data has it.
  if (lower.family == MunColor::kInvalid && range.lower == 0) lower = NeutralAt(0.0);
  if (trace) trace->push_back(lower);
  if (lower.family == MunColor::kInvalid) return Invalid();

  // The weight of the upper ring: v = 5.3 between 5 and 6 gives 0.3, so chroma 6 above and 4 below
  // blend to 4.6.
  const double t = (v - range.lower) / (range.upper - range.lower);
  const MunsellHue hue = MunsellHueMean(upper.family, upper.step, t, lower.family, lower.step, 1.0 - t);
  MunColor result(hue.family, hue.step, v, t * upper.chroma + (1.0 - t) * lower.chroma);
  // So close to the neutral point a hue carries no meaning, so the colour is reported as neutral.
  if (result.chroma < 0.02) {
    result.family = MunColor::kNeutral;
    result.step = 0.0;
  }
  return result;
}

MunsellHue MunGrid::SnapHue(const MunColor& c) const {
  const Lock lock(mutex_);
  if (Find(MunColor(c.family, c.step, 1.0, 2.0))) return {c.family, c.step};
  const double lo = std::floor(c.step / 2.5) * 2.5, hi = std::ceil(c.step / 2.5) * 2.5;
  // Step 6.5 is 1.0 below 7.5 and goes up; step 6 is 1.5 below and tries 5 instead. A tie such as
  // 6.25 also goes down.
  if (hi == lo || hi - c.step < 1.25) return {c.family, hi};
  MunColor key(c.family, hi, 1.0, 2.0);
  // Going down through the neighbour lets step 1 wrap to step 10 of the family before. If either
  // ring point is missing, the upper hue is the answer.
  if (MoveTo(&key, NeighbourHueDown(key))) return {key.family, key.step};
  return {c.family, hi};
}

MunGrid& TheMunGrid() {
  // Built on the first call, which the language makes safe between threads, so static initialisers
  // elsewhere may call this in any order.
  static MunGrid grid;
  return grid;
}

namespace {
// Forces that first call during static initialisation instead of leaving it to the first user.
[[maybe_unused]] MunGrid& kGridAtStartUp = TheMunGrid();
}  // namespace

}  // namespace gem
