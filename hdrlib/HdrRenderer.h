#pragma once
// The renderer of one picture view. A frame of the view (begin, start,
// spectral mode, the ray pass delivering its sample grids, end) asks for a
// new picture; the next Render traces it and later Renders show it again.
//
// The picture is made per pixel by the spectral tracer (StoneTracer) under
// the environment image of the document's lighting, and refined
// progressively: the first pass traces each pixel's centre along one
// shared path for one group of the samples, neighbouring pixels the other
// groups (a complete picture at once); every further pass traces each
// pixel at another point inside it, a group of samples along their own
// paths, and is averaged in. The edges of the regions the
// facet-image pass delivers are where the light's path changes, so pixels
// on them take several samples per pass. Passes run on the workers; a
// Render makes the passes still to make and then writes the picture out.
//
// Sliced (kHdrCommandRenderSlice): the Render after a new frame makes the
// first pass alone, and each later Render refines until its time is up,
// which it sees after every pixel (a row of a stone of many facets takes
// far longer than a slice); the next Render goes on from that pixel. It
// writes the rows it changed into the bitmap, which holds the rest from
// the Renders before. Such Renders return within the slice, and the
// program handles its messages between them.
//
// The first pass needs nothing of the regions: once the first of them has
// come, it is traced on a thread of its own while the facet-image pass,
// which leaves most cores idle, delivers the others; the Render that
// follows waits for it and writes its picture.

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "hdrlib/EnvironmentMap.h"
#include "hdrlib/GammaBytes.h"
#include "hdrlib/HdrSettings.h"
#include "hdrlib/RefCounted.h"
#include "hdrlib/StoneTracer.h"
#include "optics/hdr/HdrInterfaces.h"
#include "platform/Dcheck.h"
#include "platform/OneThreadExecutor.h"

namespace gem::hdr {

class HdrSceneObject;

// How the picture plane is seen: the view's orthographic box and the eye.
struct PictureCamera {
  int width = 0, height = 0;
  double halfWidth = 5.0, halfHeight = 5.0;  // the picture plane's half extents
  Vec3 eye{0.0, 0.0, 1000.0};                // eye.z <= 0: parallel rays along -z
  // The picture-plane point of a position in the bitmap (x to the right,
  // y upwards from the bottom row, in pixels).
  Vec3 PlanePoint(double x, double y) const;
  // The viewing ray through a plane point.
  void Ray(const Vec3& q, Vec3& origin, Vec3& direction) const;
  // The bitmap position of a point of the stone (central projection).
  bool Project(const Vec3& p, double& x, double& y) const;
};

class HdrRendererImpl final : public RefCounted<IHdrRenderer>, public IHdrRendererInner {
public:
  static constexpr long long kMaxPixels = 1LL << 26;
  static constexpr int kMaxSamples = 77;

  HdrRendererImpl() = default;

  bool IsReady() override { return true; }
  void Bind(IOVSceneDoc* document) override {
    JoinEarlyFirstPass();
    document_ = document;
  }
  // kHdrRenderOutOfMemory when the buffers cannot be had.
  int Begin(int width, int height) override;
  void BeginSamples() override { receiving_ = true; }
  int Render(double factor, std::uint8_t* pixels) override;
  void ReceiveSamples(int reserved, SampleGrid* grid, int spectralMode, std::uint32_t sampleIndex) override;
  int Command(int code, int value, int reserved) override;
  void EndSamples() override { receiving_ = false; }
  IHdrRendererInner* GetInner() override { return this; }
  void SetViewingDistance(double distance) override { viewingDistance_ = distance; }

  // What tests and the benchmark look at.
  int PassesDone() const { return passesDone_; }
  std::uint32_t GridsReceived() const { return gridsReceived_; }
  const PictureCamera& Camera() const { return camera_; }
  // The mean CIE XYZ of pixel (x, y) (bottom row 0) so far.
  Vec3 PixelXyz(int x, int y) const;
  bool IsEdgePixel(int x, int y) const { return edges_[Index(x, y)] != 0; }
  const StoneTracer* Tracer() const { return tracer_.get(); }
  // Whether the last Render's first pass was traced before it, from the
  // frame's first region on.
  bool FirstPassBegunEarly() const { return firstPassBegunEarly_; }
  // The passes each Render makes at most (the settings' count when 0).
  void LimitPassesPerRender(int passes) { passesPerRender_ = passes; }
  // The clock a slice of refinement keeps its time by (read from the
  // workers as well).
  using SliceClock = std::chrono::steady_clock;
  void SetSliceClock(SliceClock::time_point (*now)()) { sliceClock_ = now; }
  // The pixels of the pass in hand still to trace, and the region outlines
  // still to mark before the first refining pass.
  long long PixelsLeftInPass() const;
  std::size_t OutlinesLeftToMark() const { return outlineEnds_.size() - outlinesMarked_; }
  // The rows of the bitmap the last writing of the picture wrote.
  int RowsWrittenLast() const { return rowsWritten_; }

private:
  ~HdrRendererImpl() override { JoinEarlyFirstPass(); }
  std::size_t Index(int x, int y) const {
    GEM_DCHECK(x >= 0 && x < camera_.width && y >= 0 && y < camera_.height);
    return static_cast<std::size_t>(y) * camera_.width + x;
  }
  // What a new frame is made of besides what ReadFrame sets: read from the
  // HDR data and the document on the calling thread, so that the rest may
  // be made on another (the host's stone may change meanwhile).
  struct FrameSource {
    IOVLighting* lighting = nullptr;
    EnvironmentRequest environment;
    std::vector<double> environmentKey;  // what tells whether the map still serves
    std::uint64_t environmentGeneration = 0;
    std::unique_ptr<POLYHEDRON> polyhedron;  // a copy, or none
    Frame placement;
    std::vector<double> indices;
    TracerSettings tracing;
  };
  // Render's work; it throws what a worker threw.
  int RenderFrame(double factor, std::uint8_t* pixels);
  void AbandonFrame();
  bool PrepareFrame(IHDRData& data);
  bool ReadFrame(IHDRData& data, FrameSource& source);
  bool ReadLighting(FrameSource& source);
  // The environment, the tracer and empty sums: on any thread.
  bool MakeFrame(const FrameSource& source);
  void FinishFrame();
  std::vector<double> AbsorptionOf(IHDRData& data) const;
  EnvironmentRequest EnvironmentRequestFor(const HdrSceneObject* scene) const;
  bool PrepareEnvironment(const FrameSource& source);
  // The new frame's first pass, on a thread of its own: read at the spectral
  // mode, begun at the first region. The wait for it (which drops a frame
  // read but not begun) is true when it traced the pass (false: none was
  // begun, or it failed).
  void ReadEarlyFrame();
  void BeginEarlyFirstPass();
  bool JoinEarlyFirstPass();
  SliceClock::time_point SliceNow() const { return sliceClock_(); }
  // True when the pass is complete; false when it stopped at the deadline.
  bool RunPass(int pass, SliceClock::time_point deadline = SliceClock::time_point::max());
  int TraceBandUntil(int pass, int band, int traced, SliceClock::time_point deadline);
  void RunPassAndWrite(int pass, double factor, std::uint8_t* pixels);
  int Bands() const;
  int BandPixels(int band) const;
  void TraceRows(int pass, int firstRow, int endRow);
  void TracePixel(int pass, int x, int y);
  // The samples one pixel traces in a pass, and the factor that makes
  // their sum stand for every sample.
  struct SampleGroup {
    std::uint8_t traced[kMaxSamples];
    double scale;
  };
  void MakeGroups();
  // The group pixel (x, y) traces at that turn (see SampleGroupAt).
  const SampleGroup& GroupAt(int x, int y, int turn) const;
  // The light of one ray: of its group when it met the stone, else the
  // environment behind it (`radiance` holds the tracer's answer).
  // first: the ray of the first pass, kept apart from the refined ones.
  void AddRay(std::size_t pixel, const Vec3& direction, const SampleGroup& group, bool metStone, float* radiance,
              bool first);
  void AddSample(std::size_t pixel, const float* radiance, const std::uint8_t* traced, double scale, bool first);
  // Once the refined passes have traced every group in every pixel, the
  // picture is theirs alone: the first pass, which traced one group per
  // pixel along a shared path, would leave its pattern of groups in it.
  bool LeavesTheFirstPassOut(int passes) const;
  Vec3 PixelXyz(int x, int y, bool withoutFirst) const;
  void WritePicture(double factor, std::uint8_t* pixels);
  // What writing the picture takes from the document and the settings.
  struct PictureWriting {
    const NonLinTrans3d* transform = nullptr;
    double gamma = 1.0;
    GammaBytes bytes{1.0};
    double scale = 1.0;
    bool blend = false;
    bool withoutFirst = false;
    bool WritesAs(const PictureWriting& other) const {
      return transform == other.transform && gamma == other.gamma && scale == other.scale &&
             blend == other.blend && withoutFirst == other.withoutFirst;
    }
  };
  PictureWriting WritingAfter(int passes, double factor) const;
  // The whole picture written into pixels so: what a slice writes after
  // it is the rows it changed.
  void WrittenWhole(const PictureWriting& writing, const std::uint8_t* pixels);
  void WriteChangedRows(double factor, std::uint8_t* pixels);
  bool RowChanged(int y) const { return y >= 0 && y < camera_.height && rowsChanged_[y] != 0; }
  void WriteRows(const PictureWriting& writing, int firstRow, int endRow, std::uint8_t* pixels) const;
  // The mean XYZ of the pixel and its four neighbours.
  Vec3 GroupBlendXyz(int x, int y) const;
  // passesMade: the passes already made for this Render (the early one).
  void Refine(double factor, std::uint8_t* pixels, int passesMade);
  SliceClock::duration TracingTime() const;
  bool IsSliced() const { return sliceMilliseconds_ > 0; }
  void KeepOutline(const SampleGrid& grid);
  // The outlines kept since the frame started, drawn into the edges through
  // the frame's camera, until the deadline; true once all are.
  bool MarkKeptOutlines(SliceClock::time_point deadline);
  void ForgetKeptOutlines();
  void MarkOutline(std::span<const Vec3> outline);
  void MarkLine(double x0, double y0, double x1, double y1);

  IOVSceneDoc* document_ = nullptr;
  double viewingDistance_ = 0.0;
  PictureCamera camera_;
  bool begun_ = false;
  bool frameOpen_ = false;     // between the start and the end of a frame
  bool frameToTrace_ = false;  // a frame ended since the last trace
  bool receiving_ = false;
  int spectralMode_ = 2;
  std::uint32_t gridsReceived_ = 0;
  int passesDone_ = 0;
  int passesPerRender_ = 0;
  int sliceMilliseconds_ = 0;
  SliceClock::time_point (*sliceClock_)() = &SliceClock::now;
  SliceClock::duration writingTime_{};  // of the picture, at the last slice's end
  // The bitmap the whole picture was last written into, and how; none when
  // its pixels may have changed since (a new frame, a failed Render).
  const std::uint8_t* writtenInto_ = nullptr;
  PictureWriting writtenAs_;
  std::vector<std::uint8_t> rowsChanged_;  // traced since the picture was last written
  int rowsWritten_ = 0;
  // Per band of the pass in hand, when it stopped at a slice's end: the
  // pixels traced.
  std::vector<int> bandsTraced_;
  HdrSettings settings_;
  int workers_ = 1;

  // The spectral sampling of the frame.
  int samples_ = 1;
  const std::uint32_t* wavelengths_ = nullptr;
  std::vector<Vec3> matching_;  // per sample its (x, y, z) weight, divided by the sums
  std::vector<SampleGroup> groups_;
  EnvironmentMap environment_;
  std::vector<double> environmentKey_;
  std::uint64_t environmentGeneration_ = 0;
  std::unique_ptr<StoneTracer> tracer_;
  std::unique_ptr<FrameSource> earlySource_;
  OneThreadExecutor earlyPass_;
  bool earlyPassTraced_ = false;  // written by the job, read after the wait for it
  bool firstPassBegunEarly_ = false;

  std::vector<float> sums_;          // XYZ sums of the refined passes, three per pixel
  std::vector<float> firstSums_;     // the first pass's XYZ, three per pixel
  std::vector<float> weights_;       // refined samples per pixel
  std::vector<std::uint8_t> edges_;  // pixels on a region's outline: refined with more samples
  // The outlines of the frame's regions not yet marked in the edges, one
  // after another; where each ends.
  std::vector<Vec3> outlineVertices_;
  std::vector<std::size_t> outlineEnds_;
  std::size_t outlinesMarked_ = 0;
};

}  // namespace gem::hdr
