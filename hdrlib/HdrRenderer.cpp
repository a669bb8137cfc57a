#include "hdrlib/HdrRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>

#include "optics/hdr/IOVSceneDoc.h"
#include "geometry/SceneConverters.h"
#include "hdrlib/HdrLibraryObject.h"
#include "hdrlib/HdrSceneObject.h"
#include "hdrlib/RenderWorkers.h"
#include "hdrlib/SampleGroups.h"
#include "optics/Eyes.h"
#include "optics/SpectralMatching.h"
#include "optics/SpectralSampling.h"
#include "platform/Dcheck.h"

namespace gem::hdr {
namespace {

// A pass traces its pixels in bands of this many rows: the workers finish
// within about a row of each other.
constexpr int kRowsPerPiece = 1;
// Sub-pixel positions of the refined passes: the plastic number's
// low-discrepancy sequence.
constexpr double kJitterX = 0.7548776662466927, kJitterY = 0.5698402909980532;
constexpr double kDefaultHalfExtent = 5.0;

double Fraction(double v) { return v - std::floor(v); }

}  // namespace

// The samples split into groups, each of every groups-th sample (from the
// g-th on), so that every group spans the spectrum and white light stays
// nearly white whichever group a pixel traces. Every group has the same
// factor, so that the mean over the groups is the sum over every sample
// whatever the spectrum.
void HdrRendererImpl::MakeGroups() {
  const int groups = SampleGroupCount(samples_);
  GEM_DCHECK(samples_ >= 1 && samples_ <= kMaxSamples);
  groups_.assign(static_cast<std::size_t>(groups), SampleGroup{});
  for (int g = 0; g < groups; ++g) {
    for (int s = 0; s < samples_; ++s) groups_[g].traced[s] = s % groups == g;
    groups_[g].scale = static_cast<double>(groups);
  }
}

const HdrRendererImpl::SampleGroup& HdrRendererImpl::GroupAt(int x, int y, int turn) const {
  const int group = SampleGroupAt(x, y, turn, static_cast<int>(groups_.size()));
  GEM_DCHECK_LT(group, groups_.size());
  return groups_[static_cast<std::size_t>(group)];
}

// --- the camera ---

Vec3 PictureCamera::PlanePoint(double x, double y) const {
  return {-halfWidth + x * 2.0 * halfWidth / width, -halfHeight + y * 2.0 * halfHeight / height, 0.0};
}

void PictureCamera::Ray(const Vec3& q, Vec3& origin, Vec3& direction) const {
  if (eye.z <= 0.0) {
    origin = {q.x, q.y, 1e6};
    direction = {0.0, 0.0, -1.0};
    return;
  }
  origin = eye;
  direction = q - eye;
  direction.SetLength(1.0);
}

bool PictureCamera::Project(const Vec3& p, double& x, double& y) const {
  Vec3 q = p;
  if (eye.z > 0.0) {
    if (p.z >= eye.z) return false;
    const double s = eye.z / (eye.z - p.z);
    q = {eye.x + s * (p.x - eye.x), s * p.y, 0.0};
  }
  x = (q.x + halfWidth) * width / (2.0 * halfWidth);
  y = (q.y + halfHeight) * height / (2.0 * halfHeight);
  return std::isfinite(x) && std::isfinite(y);
}

// --- the frame sequence ---

int HdrRendererImpl::Begin(int width, int height) {
  JoinEarlyFirstPass();
  if (width < 1 || height < 1 || static_cast<long long>(width) * height > kMaxPixels) return kHdrRenderOutOfMemory;
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  try {
    sums_.assign(3 * pixels, 0.0f);
    firstSums_.assign(3 * pixels, 0.0f);
    weights_.assign(pixels, 0.0f);
    edges_.assign(pixels, 0);
    rowsChanged_.assign(static_cast<std::size_t>(height), 0);
  } catch (const std::bad_alloc&) {
    sums_.clear(), firstSums_.clear(), weights_.clear(), edges_.clear(), rowsChanged_.clear();
    begun_ = false;
    return kHdrRenderOutOfMemory;
  }
  camera_.width = width;
  camera_.height = height;
  writtenInto_ = nullptr;
  begun_ = true;
  passesDone_ = 0;
  bandsTraced_.clear();
  return kHdrRenderDone;
}

int HdrRendererImpl::Command(int code, int value, int) {
  switch (code) {
    case kHdrCommandStartFrame:
      JoinEarlyFirstPass();
      if (!begun_) return 1;
      frameOpen_ = true;
      gridsReceived_ = 0;
      ForgetKeptOutlines();
      std::fill(edges_.begin(), edges_.end(), 0);
      return 0;
    case kHdrCommandSpectralMode:
      spectralMode_ = value;
      if (frameOpen_) ReadEarlyFrame();
      return 0;
    case kHdrCommandSamplesDone: return 0;
    case kHdrCommandEndFrame:
      if (frameOpen_) frameToTrace_ = true;
      frameOpen_ = false;
      return 0;
    case kHdrCommandRenderSlice: sliceMilliseconds_ = std::max(value, 0); return 0;
    case kHdrCommandPassesMade: return passesDone_;
    case kHdrCommandPassesToMake: return settings_.passes;
    default: return 1;
  }
}

void HdrRendererImpl::ReceiveSamples(int, SampleGrid* grid, int, std::uint32_t) {
  if (!grid || !frameOpen_) return;
  ++gridsReceived_;
  if (earlySource_) BeginEarlyFirstPass();
  KeepOutline(*grid);
}

// --- the region edges of the facet-image pass ---

// The outline is only kept here: it is drawn into the edges once the frame
// has placed its camera, and only before the first pass that reads the
// edges (the refining ones), so the pass's thread, which hands over the
// grids one by one, spends no time on it before the first picture. A stone
// of many facets has many regions: a slice marks what its time allows.
void HdrRendererImpl::KeepOutline(const SampleGrid& grid) {
  // The outline's array holds the grid's width of points.
  if (!grid.vertices || grid.vertexCount < 3 || grid.width < 0 ||
      grid.vertexCount > static_cast<std::uint32_t>(grid.width))
    return;
  outlineVertices_.insert(outlineVertices_.end(), grid.vertices, grid.vertices + grid.vertexCount);
  outlineEnds_.push_back(outlineVertices_.size());
}

bool HdrRendererImpl::MarkKeptOutlines(SliceClock::time_point deadline) {
  const bool timed = deadline != SliceClock::time_point::max();
  while (outlinesMarked_ < outlineEnds_.size()) {
    const std::size_t first = outlinesMarked_ == 0 ? 0 : outlineEnds_[outlinesMarked_ - 1];
    const std::size_t end = outlineEnds_[outlinesMarked_];
    GEM_DCHECK(first <= end && end <= outlineVertices_.size());
    MarkOutline(std::span<const Vec3>(outlineVertices_).subspan(first, end - first));
    ++outlinesMarked_;
    if (timed && SliceNow() >= deadline) break;
  }
  if (outlinesMarked_ < outlineEnds_.size()) return false;
  ForgetKeptOutlines();
  return true;
}

void HdrRendererImpl::ForgetKeptOutlines() {
  outlineVertices_.clear(), outlineEnds_.clear();
  outlinesMarked_ = 0;
}

void HdrRendererImpl::MarkOutline(std::span<const Vec3> outline) {
  double px = 0.0, py = 0.0;
  for (std::size_t i = 0; i <= outline.size(); ++i) {
    double x = 0.0, y = 0.0;
    if (!camera_.Project(outline[i % outline.size()], x, y)) return;
    if (i > 0) MarkLine(px, py, x, y);
    px = x, py = y;
  }
}

void HdrRendererImpl::MarkLine(double x0, double y0, double x1, double y1) {
  const double length = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
  const int steps = static_cast<int>(std::min(length * 2.0, 1e5)) + 1;
  for (int k = 0; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    // Compared before it is made a pixel's number: a point of the outline
    // may project far beyond what an int holds.
    const double x = std::floor(x0 + t * (x1 - x0)), y = std::floor(y0 + t * (y1 - y0));
    if (x >= 0.0 && y >= 0.0 && x < camera_.width && y < camera_.height)
      edges_[Index(static_cast<int>(x), static_cast<int>(y))] = 1;
  }
}

// --- rendering ---

int HdrRendererImpl::Render(double factor, std::uint8_t* pixels) {
  if (!pixels || !begun_) return kHdrRenderNotReady;
  int result = kHdrRenderFailed;
  // A band or a slice that throws on any worker fails the whole picture,
  // rather than leaving its part of it as it was.
  try {
    result = RenderFrame(factor, pixels);
  } catch (const std::bad_alloc&) {
    AbandonFrame();
    result = kHdrRenderOutOfMemory;
  } catch (...) {
    AbandonFrame();
  }
  // The host shows a failure in the bitmap.
  if (result != kHdrRenderDone && result != kHdrRenderRefining) writtenInto_ = nullptr;
  return result;
}

int HdrRendererImpl::RenderFrame(double factor, std::uint8_t* pixels) {
  const bool earlyTraced = JoinEarlyFirstPass();
  firstPassBegunEarly_ = earlyTraced;
  int result = kHdrRenderDone;
  int passesMade = 0;
  IHDRData* data = HdrLibraryObject::Instance().DataOf(this);
  // The document's lighting as it is now (it may have been replaced since
  // the last Render), asked where the map cannot stand for it.
  if (data && document_) environment_.AnswerExactlyFrom(document_->GetLighting());
  if (!data || !document_) {
    result = kHdrRenderNotReady;
  } else if (earlyTraced) {
    frameToTrace_ = false;
    FinishFrame();
    passesMade = 1;
  } else if (frameToTrace_ || (passesDone_ == 0 && !tracer_)) {
    frameToTrace_ = false;
    if (!PrepareFrame(*data)) result = kHdrRenderOutOfMemory;
  }
  if (result == kHdrRenderDone) Refine(factor, pixels, passesMade);
  if (result == kHdrRenderDone && IsSliced() && passesDone_ < settings_.passes) result = kHdrRenderRefining;
  return result;
}

// The sums of a frame that failed hold part of a pass: nothing refines
// them further, and the next Render makes the frame anew.
void HdrRendererImpl::AbandonFrame() {
  frameToTrace_ = false;
  tracer_.reset();
  passesDone_ = 0;
  bandsTraced_.clear();
}

// A new picture: the camera and the stone from the HDR data, the sampling of
// the frame, the environment (made anew only when the lighting or the
// settings changed), and empty sums.
bool HdrRendererImpl::PrepareFrame(IHDRData& data) {
  FrameSource source;
  if (!ReadFrame(data, source) || !ReadLighting(source) || !MakeFrame(source)) return false;
  FinishFrame();
  return true;
}

bool HdrRendererImpl::ReadFrame(IHDRData& data, FrameSource& source) {
  const HdrSceneObject* scene = HdrSceneObject::FromInterface(data.GetSceneObject());
  settings_ = scene ? scene->Settings() : HdrSettings{};
  workers_ = WorkerCount(settings_.threads);

  // The view's box: the shorter side spans the half extent each way.
  const double half = data.GetValueA() > 0.0 ? data.GetValueA() : kDefaultHalfExtent;
  const double w = camera_.width, h = camera_.height;
  camera_.halfWidth = w >= h ? half * w / h : half;
  camera_.halfHeight = w >= h ? half : half * h / w;
  const double distance = data.GetViewingDistance() > 0.0 ? data.GetViewingDistance() : viewingDistance_;
  const int eyeMode = data.GetEyeMode();
  const double side = eyeMode == kLeftEye ? -0.5 : eyeMode == kRightEye ? 0.5 : 0.0;
  camera_.eye = {side * data.GetEyeSeparation(), 0.0, distance};

  samples_ = std::clamp(SpectralSampleCount(spectralMode_), 1, kMaxSamples);
  wavelengths_ = SpectralWavelengths(spectralMode_);
  GEM_DCHECK(!wavelengths_ || samples_ <= SpectralSampleCount(spectralMode_));
  matching_.assign(static_cast<std::size_t>(samples_), Vec3{1.0, 1.0, 1.0});
  const double(*table)[3] = MatchingTable(spectralMode_);
  if (table) {
    const Vec3 sums = MatchingSums(spectralMode_);
    for (int s = 0; s < samples_; ++s)
      matching_[s] = {table[s][0] / sums.x, table[s][1] / sums.y, table[s][2] / sums.z};
  }
  MakeGroups();
  source.environment = EnvironmentRequestFor(scene);
  source.environmentGeneration = scene ? scene->Generation() : 0;

  const POLYHEDRON* polyhedron = data.GetPolyhedron();
  if (polyhedron && polyhedron->facetCount > 0) {
    try {
      source.polyhedron = std::make_unique<POLYHEDRON>(*polyhedron);
    } catch (const std::bad_alloc&) {
      return false;
    }
    source.placement = ToFrame(data.GetCameraA());
    source.indices = ShiftedDiamondIndices(data.GetRefractiveIndex(), wavelengths_, samples_);
    source.tracing = {settings_.bounces, settings_.energyCutoff, scene ? scene->EnvironmentRadius() : 0.0,
                      AbsorptionOf(data)};
  }
  return true;
}

// The document's lighting, as the frame's environment is to show it.
bool HdrRendererImpl::ReadLighting(FrameSource& source) {
  source.lighting = document_ ? document_->GetLighting() : nullptr;
  if (!source.lighting) return false;
  // The lighting's answers in a few directions, and what else the map was
  // made from: the same key, the same map.
  source.environmentKey = EnvironmentMap::Fingerprint(*source.lighting, source.environment);
  source.environmentKey.push_back(source.environment.faceSize);
  source.environmentKey.push_back(source.environment.spectralMode);
  source.environmentKey.push_back(source.environment.observerAngle);
  source.environmentKey.push_back(
      static_cast<double>(reinterpret_cast<std::uintptr_t>(source.environment.observer)));
  return true;
}

bool HdrRendererImpl::MakeFrame(const FrameSource& source) {
  if (!PrepareEnvironment(source)) return false;
  tracer_.reset();
  if (source.polyhedron) {
    try {
      tracer_ = std::make_unique<StoneTracer>(*source.polyhedron, source.placement, source.indices, environment_,
                                              source.tracing);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  std::fill(sums_.begin(), sums_.end(), 0.0f);
  std::fill(firstSums_.begin(), firstSums_.end(), 0.0f);
  std::fill(weights_.begin(), weights_.end(), 0.0f);
  passesDone_ = 0;
  bandsTraced_.clear();
  writtenInto_ = nullptr;
  return true;
}

// The refinement of the new frame stops at the next change of the document.
void HdrRendererImpl::FinishFrame() {
  if (document_ && document_->IsModified()) document_->ClearModified();
}

// The frame's first pass begins with the ray pass's first region. What it
// is made of is read from the HDR data here, when the spectral mode is
// known: the ray pass changes the host's stone (its facets' order) but
// leaves the frame's copy. The lighting is read only once the first region
// comes: the ray pass turns the lights to its view before it traces, and
// afterwards nobody changes them until the frame ends.
void HdrRendererImpl::ReadEarlyFrame() {
  JoinEarlyFirstPass();
  IHDRData* data = HdrLibraryObject::Instance().DataOf(this);
  if (!data || !document_) return;
  auto source = std::make_unique<FrameSource>();
  if (ReadFrame(*data, *source)) earlySource_ = std::move(source);
}

// The lighting is asked once here, on the calling thread (a lighting
// prepares itself on its first query), so that the threads that share it
// only read it. Without a thread to run it on, the Render traces the pass.
void HdrRendererImpl::BeginEarlyFirstPass() {
  std::shared_ptr<FrameSource> source = std::move(earlySource_);
  if (!document_) return;
  environment_.AnswerExactlyFrom(document_->GetLighting());
  if (!ReadLighting(*source)) return;
  earlyPass_.Begin([this, source] {
    try {
      earlyPassTraced_ = MakeFrame(*source) && RunPass(0);
      if (earlyPassTraced_) passesDone_ = 1;
    } catch (...) {
      earlyPassTraced_ = false;
    }
  });
}

bool HdrRendererImpl::JoinEarlyFirstPass() {
  earlySource_.reset();
  if (!earlyPass_.Wait()) return false;
  const bool traced = earlyPassTraced_;
  earlyPassTraced_ = false;
  return traced;
}

// The material's absorption at every sample of the frame.
std::vector<double> HdrRendererImpl::AbsorptionOf(IHDRData& data) const {
  std::vector<double> absorption;
  absorption.reserve(static_cast<std::size_t>(samples_));
  for (int s = 0; s < samples_; ++s)
    absorption.push_back(data.GetAbsorption(wavelengths_ ? wavelengths_[s] : kMeanWavelength, spectralMode_));
  return absorption;
}

EnvironmentRequest HdrRendererImpl::EnvironmentRequestFor(const HdrSceneObject* scene) const {
  EnvironmentRequest request;
  request.faceSize = settings_.environmentSize;
  request.spectralMode = spectralMode_;
  request.sampleCount = samples_;
  request.wavelengths = wavelengths_;
  request.observer = scene && settings_.observerImage ? scene->Observer() : nullptr;
  request.observerAngle = settings_.observerAngle;
  request.workers = workers_;
  return request;
}

bool HdrRendererImpl::PrepareEnvironment(const FrameSource& source) {
  if (!environment_.Empty() && source.environmentKey == environmentKey_ &&
      source.environmentGeneration == environmentGeneration_)
    return true;
  // A map whose making failed half-way serves nobody: it is known by its
  // key only once it is whole.
  environmentKey_.clear();
  if (!environment_.Build(*source.lighting, source.environment)) return false;
  environmentKey_ = source.environmentKey;
  environmentGeneration_ = source.environmentGeneration;
  return true;
}

// One pass over the picture, on the workers, a band of rows at a time. The
// clock is read after every pixel: once the deadline has passed, every
// worker ends at the pixel in hand, so that a slice outlasts its time by a
// pixel's trace however long a band takes (a band of a stone of many
// facets, whose pixels are on region edges and take several samples, may
// take far longer than a slice). What a stopped pass traced is kept, to
// the pixel, and the next call traces the rest.
bool HdrRendererImpl::RunPass(int pass, SliceClock::time_point deadline) {
  if (pass > 0 && !MarkKeptOutlines(deadline)) return false;
  const int pieces = Bands();
  bandsTraced_.resize(static_cast<std::size_t>(pieces), 0);
  std::atomic<bool> stopped{false};
  RunOnWorkers(pieces, workers_, [&](int piece) {
    GEM_DCHECK_LT(piece, bandsTraced_.size());
    int& traced = bandsTraced_[static_cast<std::size_t>(piece)];
    if (traced >= BandPixels(piece) || stopped.load(std::memory_order_relaxed)) return;
    traced = TraceBandUntil(pass, piece, traced, deadline);
    if (traced < BandPixels(piece)) stopped.store(true, std::memory_order_relaxed);
  });
  if (stopped.load()) return false;
  bandsTraced_.clear();
  return true;
}

// The band's pixels from the one given on, in row order, until the band is
// done or the deadline has passed (at least one pixel, so that every slice
// gets on); the pixels of the band traced then.
int HdrRendererImpl::TraceBandUntil(int pass, int band, int traced, SliceClock::time_point deadline) {
  const int firstRow = band * kRowsPerPiece;
  const int pixels = BandPixels(band);
  GEM_DCHECK(traced >= 0 && traced <= pixels);
  const bool timed = deadline != SliceClock::time_point::max();
  while (traced < pixels) {
    const int y = firstRow + traced / camera_.width;
    TracePixel(pass, traced % camera_.width, y);
    GEM_DCHECK_LT(y, rowsChanged_.size());
    rowsChanged_[static_cast<std::size_t>(y)] = 1;
    ++traced;
    if (timed && SliceNow() >= deadline) break;
  }
  return traced;
}

int HdrRendererImpl::BandPixels(int band) const {
  GEM_DCHECK(band >= 0 && band < Bands());
  const int firstRow = band * kRowsPerPiece;
  return (std::min(camera_.height, firstRow + kRowsPerPiece) - firstRow) * camera_.width;
}

long long HdrRendererImpl::PixelsLeftInPass() const {
  long long traced = 0;
  for (const int band : bandsTraced_) traced += band;
  return static_cast<long long>(camera_.width) * camera_.height - traced;
}

int HdrRendererImpl::Bands() const { return (camera_.height + kRowsPerPiece - 1) / kRowsPerPiece; }

// A whole pass and the picture written after it, in one job: a band is
// written as soon as it and the bands beside it (whose pixels its blend
// reads) are traced, by the worker that traced the last of them. So the
// writing fills the time the workers would wait for the last bands, and no
// worker waits for another.
void HdrRendererImpl::RunPassAndWrite(int pass, double factor, std::uint8_t* pixels) {
  if (pass > 0) MarkKeptOutlines(SliceClock::time_point::max());
  const int pieces = Bands();
  const PictureWriting writing = WritingAfter(passesDone_ + 1, factor);
  // Per band, how many of it and its neighbours are traced.
  const std::unique_ptr<std::atomic<int>[]> traced(new std::atomic<int>[static_cast<std::size_t>(pieces)]);
  for (int b = 0; b < pieces; ++b) traced[b].store(0, std::memory_order_relaxed);
  const auto bandRows = [&](int band, int& first, int& end) {
    first = band * kRowsPerPiece;
    end = std::min(camera_.height, (band + 1) * kRowsPerPiece);
  };
  RunOnWorkers(pieces, workers_, [&](int piece) {
    int first = 0, end = 0;
    bandRows(piece, first, end);
    TraceRows(pass, first, end);
    for (int b = std::max(piece - 1, 0); b <= std::min(piece + 1, pieces - 1); ++b) {
      const int around = std::min(b + 1, pieces - 1) - std::max(b - 1, 0) + 1;
      // The last to count a band writes it, seeing what the others traced.
      if (traced[b].fetch_add(1, std::memory_order_acq_rel) + 1 != around) continue;
      bandRows(b, first, end);
      WriteRows(writing, first, end, pixels);
    }
  });
  bandsTraced_.clear();
  WrittenWhole(writing, pixels);
}

void HdrRendererImpl::TraceRows(int pass, int firstRow, int endRow) {
  for (int y = firstRow; y < endRow; ++y)
    for (int x = 0; x < camera_.width; ++x) TracePixel(pass, x, y);
}

void HdrRendererImpl::TracePixel(int pass, int x, int y) {
  float radiance[kMaxSamples];
  // The facets the previous pixel's paths met: the shared one, and the
  // samples' own (one hint for them all). Each worker keeps its hints from
  // band to band and frame to frame: they are guesses that the tracer
  // checks, so whatever they hold leaves the picture as it is.
  thread_local PathHint shared;
  thread_local PathHint own;
  const std::size_t pixel = Index(x, y);
  Vec3 origin, direction;
  if (pass == 0) {
    // The first picture: the pixel's centre, one group of samples on one
    // path (neighbours take the other groups).
    const SampleGroup& group = GroupAt(x, y, 0);
    camera_.Ray(camera_.PlanePoint(x + 0.5, y + 0.5), origin, direction);
    const bool metStone = tracer_ && tracer_->TraceShared(origin, direction, radiance, &shared, group.traced);
    AddRay(pixel, direction, group, metStone, radiance, true);
    return;
  }
  GEM_DCHECK_LT(pixel, edges_.size());
  const int subsamples = edges_[pixel] ? settings_.edgeSamples : 1;
  for (int k = 0; k < subsamples; ++k) {
    const int n = (pass - 1) * subsamples + k + 1;
    camera_.Ray(camera_.PlanePoint(x + Fraction(0.5 + n * kJitterX), y + Fraction(0.5 + n * kJitterY)), origin,
                direction);
    // Neighbouring pixels take other groups, so that each pass already
    // spreads every sample over the picture.
    const SampleGroup& group = GroupAt(x, y, pass + k);
    const bool metStone = tracer_ && tracer_->TraceOwn(origin, direction, group.traced, radiance, &own);
    AddRay(pixel, direction, group, metStone, radiance, false);
  }
}

// A ray that met the stone adds its group of samples; what lies behind the
// stone is looked up at every sample at once (a background of the colour
// of all the samples in every pass).
void HdrRendererImpl::AddRay(std::size_t pixel, const Vec3& direction, const SampleGroup& group, bool metStone,
                             float* radiance, bool first) {
  if (metStone) return AddSample(pixel, radiance, group.traced, group.scale, first);
  if (!tracer_) environment_.LookupAll(direction, radiance);
  AddSample(pixel, radiance, nullptr, 1.0, first);
}

void HdrRendererImpl::AddSample(std::size_t pixel, const float* radiance, const std::uint8_t* traced, double scale,
                                bool first) {
  GEM_DCHECK_LT(pixel, weights_.size());
  GEM_DCHECK(3 * weights_.size() == sums_.size() && sums_.size() == firstSums_.size());
  GEM_DCHECK_LE(samples_, matching_.size());
  Vec3 xyz{0.0, 0.0, 0.0};
  for (int s = 0; s < samples_; ++s)
    if (!traced || traced[s]) xyz = xyz + static_cast<double>(radiance[s]) * matching_[s];
  xyz = scale * xyz;
  if (first) {
    firstSums_[3 * pixel] = static_cast<float>(xyz.x);
    firstSums_[3 * pixel + 1] = static_cast<float>(xyz.y);
    firstSums_[3 * pixel + 2] = static_cast<float>(xyz.z);
    return;
  }
  sums_[3 * pixel] += static_cast<float>(xyz.x);
  sums_[3 * pixel + 1] += static_cast<float>(xyz.y);
  sums_[3 * pixel + 2] += static_cast<float>(xyz.z);
  weights_[pixel] += 1.0f;
}

bool HdrRendererImpl::LeavesTheFirstPassOut(int passes) const {
  return passes - 1 >= static_cast<int>(groups_.size());
}

Vec3 HdrRendererImpl::PixelXyz(int x, int y) const { return PixelXyz(x, y, LeavesTheFirstPassOut(passesDone_)); }

Vec3 HdrRendererImpl::PixelXyz(int x, int y, bool withoutFirst) const {
  const std::size_t pixel = Index(x, y);
  GEM_DCHECK_LT(pixel, weights_.size());
  const double w = static_cast<double>(weights_[pixel]);
  const auto sum = [&](const std::vector<float>& sums) {
    return Vec3{static_cast<double>(sums[3 * pixel]), static_cast<double>(sums[3 * pixel + 1]),
                static_cast<double>(sums[3 * pixel + 2])};
  };
  if (withoutFirst && w > 0.0) return sum(sums_) / w;
  // The first pass gives every pixel one sample (none where it has not yet
  // traced the pixel: 0 then).
  if (w <= 0.0) return sum(firstSums_);
  return (sum(firstSums_) + sum(sums_)) / (w + 1.0);
}

// Until every pixel has traced every group of samples, a pixel alone shows
// the colour of its groups: the picture is striped along the pattern of the
// groups, tinted where the display clips. The pixel and its four
// neighbours trace every group between them (SampleGroupAt), so
// their mean has the colour of all the samples; it softens the picture by
// a pixel until the refined passes have made each pixel whole.
Vec3 HdrRendererImpl::GroupBlendXyz(int x, int y) const {
  Vec3 sum = PixelXyz(x, y, false);
  double pixels = 1.0;
  const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
  for (const auto& [nx, ny] : neighbours) {
    if (nx < 0 || ny < 0 || nx >= camera_.width || ny >= camera_.height) continue;
    sum = sum + PixelXyz(nx, ny, false);
    pixels += 1.0;
  }
  return sum / pixels;
}

// The passes still to make, up to the Render's limit, in one slice: until
// the slice's time is up when the Renders are sliced, else all of them. A
// sliced Render shows a new frame's first pass alone, so that its picture
// is shown at once. The picture is written as it stands.
void HdrRendererImpl::Refine(double factor, std::uint8_t* pixels, int passesMade) {
  const bool sliced = IsSliced();
  // The first pass, traced before this Render, is shown at once.
  if (sliced && passesMade > 0) return WritePicture(factor, pixels);
  const int total = settings_.passes;
  const int limit = passesPerRender_ > 0 ? std::min(total, passesDone_ - passesMade + passesPerRender_) : total;
  if (passesDone_ == 0 && passesDone_ < limit) {
    RunPassAndWrite(passesDone_, factor, pixels);
    ++passesDone_;
    if (sliced || passesDone_ == limit) return;
  }
  const SliceClock::time_point deadline = sliced ? SliceNow() + TracingTime() : SliceClock::time_point::max();
  while (passesDone_ < limit) {
    // Without a deadline the last pass is written band by band as it is
    // traced, as a first pass is, rather than after its slowest band.
    if (!sliced && passesDone_ + 1 == limit && bandsTraced_.empty()) {
      RunPassAndWrite(passesDone_, factor, pixels);
      ++passesDone_;
      return;
    }
    if (!RunPass(passesDone_, deadline)) break;
    ++passesDone_;
  }
  const SliceClock::time_point writing = SliceNow();
  WriteChangedRows(factor, pixels);
  writingTime_ = SliceNow() - writing;
}

// The picture is written within the slice, after the tracing: the tracing
// leaves the time the last slice's writing took (the picture's size sets
// it, not the stone). However long that was, a quarter of the slice is
// traced, so that the picture is refined.
HdrRendererImpl::SliceClock::duration HdrRendererImpl::TracingTime() const {
  const SliceClock::duration slice = std::chrono::milliseconds(sliceMilliseconds_);
  return std::max(slice - writingTime_, slice / 4);
}

// XYZ to the display as the scene shows its zones: the document's display
// transform, scaled down to a largest component of 1, then the gamma; blue,
// green, red, rows bottom-up.
void HdrRendererImpl::WritePicture(double factor, std::uint8_t* pixels) {
  const PictureWriting writing = WritingAfter(passesDone_, factor);
  RunOnWorkers(Bands(), workers_, [&](int band) {
    WriteRows(writing, band * kRowsPerPiece, std::min(camera_.height, (band + 1) * kRowsPerPiece), pixels);
  });
  WrittenWhole(writing, pixels);
}

void HdrRendererImpl::WrittenWhole(const PictureWriting& writing, const std::uint8_t* pixels) {
  writtenInto_ = pixels;
  writtenAs_ = writing;
  rowsWritten_ = camera_.height;
  std::fill(rowsChanged_.begin(), rowsChanged_.end(), 0);
}

// What a slice changed, written: the rows it traced and the rows beside
// them (a pixel's blend reads its neighbours), when the rest of the bitmap
// holds the picture as the same writing wrote it; otherwise the whole
// picture. So a slice's writing takes the time of what it traced, not of
// the window's size, but at the few passes where the writing changes.
void HdrRendererImpl::WriteChangedRows(double factor, std::uint8_t* pixels) {
  const PictureWriting writing = WritingAfter(passesDone_, factor);
  if (pixels != writtenInto_ || !writing.WritesAs(writtenAs_)) return WritePicture(factor, pixels);
  GEM_DCHECK_EQ(rowsChanged_.size(), camera_.height);
  std::vector<int> rows;
  for (int y = 0; y < camera_.height; ++y)
    if (RowChanged(y - 1) || RowChanged(y) || RowChanged(y + 1)) rows.push_back(y);
  RunOnWorkers(static_cast<int>(rows.size()), workers_, [&](int i) {
    const int y = rows[static_cast<std::size_t>(i)];
    WriteRows(writing, y, y + 1, pixels);
  });
  rowsWritten_ = static_cast<int>(rows.size());
  std::fill(rowsChanged_.begin(), rowsChanged_.end(), 0);
}

// How the picture is written once this many passes are made: until every
// pixel has traced every group, each shows its neighbourhood's blend.
HdrRendererImpl::PictureWriting HdrRendererImpl::WritingAfter(int passes, double factor) const {
  PictureWriting writing;
  writing.transform = document_ ? document_->GetDisplayTransform() : nullptr;
  writing.gamma = kDefaultDisplayGamma;
  if (document_) document_->GetGamma(writing.gamma);
  writing.bytes = GammaBytes(writing.gamma);
  writing.scale = factor * settings_.exposure;
  writing.blend = groups_.size() > 1 && passes < static_cast<int>(groups_.size());
  writing.withoutFirst = LeavesTheFirstPassOut(passes);
  return writing;
}

void HdrRendererImpl::WriteRows(const PictureWriting& writing, int firstRow, int endRow,
                                std::uint8_t* pixels) const {
  GEM_DCHECK(firstRow >= 0 && firstRow <= endRow && endRow <= camera_.height);
  const std::size_t rowBytes = static_cast<std::size_t>(camera_.width) * 3;
  for (int y = firstRow; y < endRow; ++y) {
    std::uint8_t* row = pixels + y * rowBytes;
    for (int x = 0; x < camera_.width; ++x) {
      const Vec3 xyz =
          writing.scale * (writing.blend ? GroupBlendXyz(x, y) : PixelXyz(x, y, writing.withoutFirst));
      double in[3] = {xyz.x, xyz.y, xyz.z}, out[3] = {xyz.y, xyz.y, xyz.y};
      if (writing.transform) writing.transform->Transform(out, in);
      const double largest = std::max({out[0], out[1], out[2]});
      const double down = largest > 1.0 ? 1.0 / largest : 1.0;
      row[3 * x] = writing.bytes(out[2] * down);
      row[3 * x + 1] = writing.bytes(out[1] * down);
      row[3 * x + 2] = writing.bytes(out[0] * down);
    }
  }
}

}  // namespace gem::hdr
